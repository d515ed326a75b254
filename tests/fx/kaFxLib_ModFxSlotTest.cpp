/*
 * Checks that the chorus, flanger and comb in an effect slot return to their usual level after an
 * overload. windowRms builds a slot with all defaults, full mix and on, then feeds 0.2 s of a 1
 * kHz sine at overloadLevel followed by −12 dBFS. It returns the left channel's RMS between 2.7 s
 * and 2.95 s, and the test compares that with a run at −12 dBFS throughout.
 */
#include "fx/KaFxLib_FxSlotUnit.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The chorus, flanger and comb (types 4, 5, 6) in a running slot, whose saturation their feedback
// goes through: 0.2 s of a 1 kHz sine at 1e10, then at -12 dBFS.
double windowRms (int type, float overloadLevel)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    KaFxLib_FxSlotUnit slot{ 0 };
    const auto& ids = slot.getParamIds();
    const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < ids.size(); ++i)
        slot.parameterChanged (ids[i], defaults[i]);
    slot.parameterChanged ("fx1_typ", (float) type);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (rate, block);

    // In samples, the window runs from 119070 to 130095; blocks past it are processed but not
    // summed.
    const int overloadEnd = (int) (0.2 * rate), windowStart = (int) (2.7 * rate), windowEnd = (int) (2.95 * rate);
    juce::AudioBuffer<float> buffer (2, block);
    double sum = 0.0;
    for (int start = 0; start < windowEnd; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const int n = start + i;
            const double s = std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate);
            // 0.25118864 is 10^(−12 / 20), the −12 dBFS level.
            buffer.setSample (0, i, (float) (s * (n < overloadEnd ? overloadLevel : 0.25118864f)));
            buffer.setSample (1, i, buffer.getSample (0, i));
        }
        juce::dsp::AudioBlock<float> all (buffer);
        slot.process (juce::dsp::ProcessContextReplacing<float> (all), block);

        for (int i = 0; i < block; ++i)
            if (start + i >= windowStart && start + i < windowEnd)
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    // Divides by the window's 11025 samples.
    return std::sqrt (sum / (windowEnd - windowStart));
}
} // namespace

TEST (kaFxLib_ModFxSlot, FeedbackThroughTheSlotSaturationRecoversFromAHugeInput)
{
    for (const int type : { 4, 5, 6 })
    {
        const double clean = windowRms (type, 0.25118864f);
        const double hot = windowRms (type, 1.0e10f);
        EXPECT_NEAR (katest::Measure::toDb (hot / clean), 0.0, 1.0) << "type " << type << ", clean " << clean << ", after overload " << hot;
    }
}
