/*
 * Exercises a smoothing filter in low-pass and high-pass modes by running constant, sine and
 * cosine signals through it in place and checking the settled level or peak. The low-pass must
 * reach unity at DC, sit 3 dB down at its cutoff and recover from NaN and infinity. The high-pass
 * must block DC and pass the band, and resetTo must let a matching constant through from the very
 * first sample.
 */
#include "engine/KaSmoothingFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (KaSmoothingFilter, SettlesToUnityDcAtLowCutoffs)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (double cutoff : { 2.0, 8.22, 20.0 })
        {
            KaSmoothingFilter filter;
            filter.setLowPass (rate, cutoff);
            std::vector<float> block (4096, 1.0f);
            // Counts 4096-sample blocks covering three seconds, plus one more: at 48 kHz, 144000 /
            // 4096 = 35, so 36 blocks. The block is refilled with ones each time because
            // processing overwrites it.
            for (int seconds = 0; seconds < (int) (rate * 3.0) / 4096 + 1; ++seconds)
            {
                std::fill (block.begin(), block.end(), 1.0f);
                filter.processSamples (block.data(), (int) block.size());
            }
            EXPECT_NEAR (block.back(), 1.0f, 1.0e-5f) << rate << " Hz rate, " << cutoff << " Hz cutoff";
        }
}

TEST (KaSmoothingFilter, AttenuatesAboveTheCutoffLikeAButterworth)
{
    const double rate = 48000.0, cutoff = 100.0;
    KaSmoothingFilter filter;
    filter.setLowPass (rate, cutoff);

    // At the cutoff a Butterworth low-pass is 3 dB down.
    std::vector<float> sine (48000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) std::sin (juce::MathConstants<double>::twoPi * cutoff * (double) i / rate);
    filter.processSamples (sine.data(), (int) sine.size());

    float peak = 0.0f;
    // Only the second half second is measured, after the start transient.
    for (size_t i = 24000; i < sine.size(); ++i)
        peak = std::max (peak, std::abs (sine[i]));
    EXPECT_NEAR (peak, 1.0f / std::sqrt (2.0f), 0.01f);
}

TEST (KaSmoothingFilter, RecoversFromNonFiniteInput)
{
    KaSmoothingFilter filter;
    filter.setLowPass (48000.0, 20.0);
    float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    // After one NaN and one infinity, a second of 0.5 must settle back to 0.5, so neither value
    // may stay in the filter state.
    filter.processSamples (bad, 2);

    std::vector<float> block (48000, 0.5f);
    filter.processSamples (block.data(), (int) block.size());
    EXPECT_NEAR (block.back(), 0.5f, 1.0e-4f);
}
} // namespace

namespace
{
TEST (KaSmoothingFilter, HighPassBlocksDcAndPassesTheBand)
{
    const double rate = 192000.0;
    // A cosine at 0 Hz is a constant 1, the DC case. 20 Hz sits at the cutoff (0.7071 is −3 dB),
    // and 1 kHz is well inside the passband.
    for (const auto& [frequency, expectedPeak] : { std::pair{ 0.0, 0.0f }, std::pair{ 20.0, 0.70710677f }, std::pair{ 1000.0, 1.0f } })
    {
        KaSmoothingFilter filter;
        filter.setHighPass (rate, 20.0);
        std::vector<float> signal ((size_t) rate * 2);
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] = (float) std::cos (juce::MathConstants<double>::twoPi * frequency * (double) i / rate);
        filter.processSamples (signal.data(), (int) signal.size());

        float peak = 0.0f;
        // The second of the two seconds is measured, once the start transient has passed.
        for (size_t i = signal.size() / 2; i < signal.size(); ++i)
            peak = std::max (peak, std::abs (signal[i]));
        EXPECT_NEAR (peak, expectedPeak, 2.0e-3f) << frequency << " Hz through a 20 Hz high-pass at 192 kHz";
    }
}
} // namespace

namespace
{
TEST (KaSmoothingFilter, ResetToPassesThatConstantWithoutATransient)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        KaSmoothingFilter filter;
        filter.setLowPass (rate, 20.0);
        // With the state preset to 0.8, a constant 0.8 already matches the settled output, so
        // there is no ramp up from zero: every sample, the first included, stays within 1e-6.
        filter.resetTo (0.8);
        std::vector<float> block (4096, 0.8f);
        filter.processSamples (block.data(), (int) block.size());
        for (size_t i = 0; i < block.size(); ++i)
            ASSERT_NEAR (block[i], 0.8f, 1.0e-6f) << rate << " Hz, sample " << i;
    }
}
} // namespace
