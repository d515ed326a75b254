/*
 * Drives the processor with a 1 kHz sine far above full scale for 0.2 s, then the same sine at -12
 * dBFS, for each filter mode and each of the 18 effect types, and compares the late output with a
 * run that had the quiet sine from the start. render builds a new processor on each call, turns on
 * the first effect slot at full mix, streams stereo blocks through processBlock and measures one
 * window that opens after the recovery time plus the effect's tail. Finiteness is tracked over
 * every sample of the run, while peak, range and RMS come only from that window.
 */
#include "support/Measure.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// 0.2 s of a 1 kHz sine far beyond full scale, then the same sine at -12 dBFS, through one filter
// mode and one effect type at mix 1. Feedback saturations that overflow, or loops that keep a
// non-finite value, leave the output pinned or wrong long after the overload.
constexpr double rate = 44100.0;
// render only processes whole blocks, so the last block usually runs past windowEnd, and the
// window test skips those extra samples.
constexpr int blockSize = 1024;
constexpr int numFilterModes = 5;
constexpr int numFxTypes = 18;
constexpr double overloadSeconds = 0.2, recoverySeconds = 2.0, windowSeconds = 0.25;
constexpr float cleanLevel = 0.25118864f; // -12 dBFS
// The pinned check allows 99 % of this, so a window peak must stay below 23.76.
constexpr float outputClip = 24.0f;       // the processor's output clip

/** The effect's own feedback tail at its default knobs, on top of the 2 s recovery. */
double tailSeconds (int type)
{
    if (type <= 3 || type == 11) // delays, reverb
        return 3.0;
    if (type == 5 || type == 6 || type == 10) // flanger, comb, frequency shifter
        return 0.5;
    return 0.0;
}

// finite covers the whole run, including the overload. The other fields cover only the window, and
// render seeds windowLow and windowHigh with the float extremes so that the first window sample
// replaces both.
struct Outcome
{
    bool finite = true;
    float windowPeak = 0.0f, windowLow = 0.0f, windowHigh = 0.0f;
    double windowRms[2] = { 0.0, 0.0 };
};

// Each call builds its own fixture, so the clean and overloaded runs start from separately
// constructed processors. The parameters are set before prepareToPlay.
Outcome render (int filterMode, int fxType, float overloadLevel)
{
    katest::TestProcessor fixture;
    auto& processor = fixture.processor;
    const auto set = [&processor] (const juce::String& id, float rangeValue)
    {
        auto* param = processor.parameterState->getParameter (id);
        // Values are given in the parameter's own range, and convertTo0to1 maps them to the
        // normalized value that setValueNotifyingHost takes.
        param->setValueNotifyingHost (param->convertTo0to1 (rangeValue));
    };
    set ("filt_mode", (float) filterMode);
    set ("fx1_on", 1.0f);
    set ("fx1_typ", (float) fxType);
    set ("fx1_mix", 1.0f);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    // 0.2 × 44100 gives 8820 samples of overload. This ends partway through the ninth block, since
    // 8820 / 1024 ≈ 8.6.
    const int overloadEnd = (int) (overloadSeconds * rate);
    // For type 0, with its 3 s tail, windowStart = 8820 + 5 × 44100 = 229320 and windowEnd =
    // 229320 + 11025 = 240345. Types with no tail open the window at 8820 + 88200 = 97020.
    const int windowStart = overloadEnd + (int) ((recoverySeconds + tailSeconds (fxType)) * rate);
    const int windowEnd = windowStart + (int) (windowSeconds * rate);

    Outcome outcome;
    outcome.windowLow = std::numeric_limits<float>::max();
    outcome.windowHigh = std::numeric_limits<float>::lowest();
    double sums[2] = { 0.0, 0.0 };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // With windowEnd 240345, this runs 235 blocks, which is 240640 samples.
    for (int start = 0; start < windowEnd; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const int n = start + i;
            // The phase comes from the absolute sample index, so the sine stays continuous across
            // block boundaries and switches level without a phase jump. Both channels get the same
            // value.
            const double s = std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate);
            const float value = n < overloadEnd ? (float) (s * overloadLevel) : (float) (s * cleanLevel);
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
        }
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                // The check uses && so that one non-finite sample anywhere, even during the
                // overload, fails the run.
                outcome.finite = outcome.finite && std::isfinite (y);
                const int n = start + i;
                if (n < windowStart || n >= windowEnd)
                    continue;
                sums[ch] += (double) y * y;
                outcome.windowPeak = juce::jmax (outcome.windowPeak, std::abs (y));
                outcome.windowLow = juce::jmin (outcome.windowLow, y);
                outcome.windowHigh = juce::jmax (outcome.windowHigh, y);
            }
    }

    for (int ch = 0; ch < 2; ++ch)
        outcome.windowRms[ch] = std::sqrt (sums[ch] / (windowEnd - windowStart));
    return outcome;
}

// The test parameter is the filter mode.
class OverloadRecovery : public ::testing::TestWithParam<int>
{
};

TEST_P (OverloadRecovery, EveryEffectRecoversToTheCleanRun)
{
    const int filterMode = GetParam();
    for (int type = 0; type < numFxTypes; ++type)
    {
        // The clean run has the -12 dBFS sine from the start.
        const auto clean = render (filterMode, type, cleanLevel);
        for (const float level : { 1.0e5f, 1.0e10f, std::numeric_limits<float>::max() })
        {
            const auto hot = render (filterMode, type, level);
            const std::string what = "mode " + std::to_string (filterMode) + ", type " + std::to_string (type) + ", overload " + std::to_string (level);

            EXPECT_TRUE (hot.finite) << what;
            // A peak at or above 23.76 means the output is still held at the clip.
            EXPECT_LT (hot.windowPeak, 0.99f * outputClip) << what << ": pinned at the clip";
            // The output must swing by more than 0.01, so a stuck value fails even when it is
            // below the clip.
            EXPECT_GT (hot.windowHigh - hot.windowLow, 0.01f) << what << ": constant output";
            // The RMS of the overloaded run must be within 1 dB of the clean run on each channel.
            // The 1e-12 floor keeps the ratio finite if the clean window is silent.
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (katest::Measure::toDb (hot.windowRms[ch] / juce::jmax (clean.windowRms[ch], 1.0e-12)), 0.0, 1.0)
                    << what << ", channel " << ch << ", clean rms " << clean.windowRms[ch] << ", after overload " << hot.windowRms[ch];
        }
    }
}

// Range (0, numFilterModes) gives one instance for each filter mode, 0 to 4.
INSTANTIATE_TEST_SUITE_P (EveryFilterMode, OverloadRecovery, ::testing::Range (0, numFilterModes));
} // namespace
