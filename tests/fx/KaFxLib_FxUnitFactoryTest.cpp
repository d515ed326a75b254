#include "fx/KaFxLib_FxUnitFactory.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Each unit on its own, at the knobs a slot starts with, so that no bound in front of it hides
// what a huge input does to its loops: 0.2 s of a 1 kHz sine far beyond full scale, then the sine
// at -12 dBFS. Two seconds on (plus the unit's own feedback tail) it must sound like a clean run.
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr float cleanLevel = 0.25118864f; // -12 dBFS

double tailSeconds (int type)
{
    if (type <= 3 || type == 11) // delays, reverb
        return 3.0;
    if (type == 5 || type == 6 || type == 10) // flanger, comb, frequency shifter
        return 0.5;
    return 0.0;
}

struct Outcome
{
    float low = 0.0f, high = 0.0f;
    double rms[2] = { 0.0, 0.0 };
};

Outcome render (int type, float overloadLevel)
{
    auto unit = KaFxLib_FxUnitFactory::createUnit (type);
    for (const char* id : { "param1", "param2", "param3", "param4" })
        unit->setParameter (id, 0.5f);
    katest::FxUnitRig rig (rate, blockSize);
    rig.prepare (*unit);

    const int overloadEnd = (int) (0.2 * rate);
    const int windowStart = overloadEnd + (int) ((2.0 + tailSeconds (type)) * rate);
    const int windowEnd = windowStart + (int) (0.25 * rate);

    Outcome outcome;
    outcome.low = std::numeric_limits<float>::max();
    outcome.high = std::numeric_limits<float>::lowest();
    double sums[2] = { 0.0, 0.0 };
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < windowEnd; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const int n = start + i;
            const double s = std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate);
            const float value = (float) (s * (n < overloadEnd ? overloadLevel : cleanLevel));
            block.setSample (0, i, value);
            block.setSample (1, i, value);
        }
        rig.processBlock (*unit, block);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                // During the overload and its echoes the output may overflow; only the window counts.
                const float y = block.getSample (ch, i);
                const int n = start + i;
                if (n >= windowStart && n < windowEnd)
                {
                    sums[ch] += (double) y * y;
                    outcome.low = juce::jmin (outcome.low, y);
                    outcome.high = juce::jmax (outcome.high, y);
                }
            }
    }

    for (int ch = 0; ch < 2; ++ch)
        outcome.rms[ch] = std::sqrt (sums[ch] / (windowEnd - windowStart));
    return outcome;
}
} // namespace

TEST (KaFxLib_FxUnitFactory, EveryUnitRecoversFromAHugeInput)
{
    for (int type = 0; type < KaFxLib_FxUnitFactory::numTypes; ++type)
    {
        const auto clean = render (type, cleanLevel);
        for (const float level : { 1.0e5f, 1.0e10f, std::numeric_limits<float>::max() })
        {
            const auto hot = render (type, level);
            const std::string what = "type " + std::to_string (type) + ", overload " + std::to_string (level);

            EXPECT_GT (hot.high - hot.low, 0.01f) << what << ": constant output";
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (katest::Measure::toDb (hot.rms[ch] / juce::jmax (clean.rms[ch], 1.0e-12)), 0.0, 1.0)
                    << what << ", channel " << ch << ", clean rms " << clean.rms[ch] << ", after overload " << hot.rms[ch];
        }
    }
}

TEST (KaFxLib_FxUnitFactory, NonFiniteSampleLeavesNoEchoInTheLineUnits)
{
    // An infinity or NaN that reaches a delay line must not come back with every pass of the
    // feedback: after the block that carried it, the output stays finite.
    for (int type = 0; type <= 6; ++type)
    {
        auto unit = KaFxLib_FxUnitFactory::createUnit (type);
        for (const char* id : { "param1", "param2", "param3", "param4" })
            unit->setParameter (id, 0.5f);
        katest::FxUnitRig rig (rate, blockSize);
        rig.prepare (*unit);

        juce::AudioBuffer<float> block (2, blockSize);
        int firstNonFinite = -1;
        for (int b = 0; b < (int) (3.0 * rate) / blockSize && firstNonFinite < 0; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const int n = b * blockSize + i;
                const float value = cleanLevel * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate);
                block.setSample (0, i, value);
                block.setSample (1, i, value);
            }
            if (b == 2)
            {
                block.setSample (0, 100, std::numeric_limits<float>::infinity());
                block.setSample (1, 200, std::numeric_limits<float>::quiet_NaN());
            }
            rig.processBlock (*unit, block);

            for (int ch = 0; ch < 2 && b != 2; ++ch)
                for (int i = 0; i < blockSize && firstNonFinite < 0; ++i)
                    if (!std::isfinite (block.getSample (ch, i)))
                        firstNonFinite = b * blockSize + i;
        }
        EXPECT_EQ (firstNonFinite, -1) << "type " << type << ": non-finite again " << (firstNonFinite - 2 * blockSize) / rate << " s later";
    }
}
