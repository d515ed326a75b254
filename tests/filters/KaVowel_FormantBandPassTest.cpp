/*
 * Checks the formant band-pass on its own: its centre gain against the damping, the half-life
 * glide of its centre frequency from zero, and its recovery from non-finite input. Each test
 * prepares a filter, optionally sets halfLife, then feeds signals through run in blocks.
 */
#include "filters/KaVowel_FormantBandPass.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void run (KaVowel_FormantBandPass& bandPass, juce::AudioBuffer<float>& signal, float targetHz, float damping, int blockSize = 256)
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block is shortened to the samples left; for example, 44100 samples in
        // 256-sample blocks ends with a block of 68.
        const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
        // A mono buffer passes a null second pointer together with a channel count of 1.
        float* channels[2] = { signal.getWritePointer (0, start), signal.getNumChannels() > 1 ? signal.getWritePointer (1, start) : nullptr };
        bandPass.process (channels, signal.getNumChannels(), n, targetHz, damping);
    }
}

TEST (KaVowel_FormantBandPass, CentreGainIsOneOverTheDamping)
{
    // Resonance 1 (damping 0.091) and resonance 0 (damping 0.5): centre gains 11 and 2.
    struct Case
    {
        float damping;
        double gain;
    };
    for (const auto& c : { Case{ 0.091f, 1.0 / 0.091 }, Case{ 0.5f, 2.0 } })
        for (double rate : { 44100.0, 96000.0 })
        {
            KaVowel_FormantBandPass bandPass;
            bandPass.prepare (rate);
            // A 2.4 ms half-life lets the glide to 1000 Hz settle long before the measured final
            // quarter second.
            bandPass.halfLife = 0.0024f;

            auto signal = katest::Signals::make (2, (int) rate);
            katest::Signals::sine (signal, 1000.0, rate, 0.01f);
            run (bandPass, signal, 1000.0f, c.damping);

            const int length = (int) (0.25 * rate);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (katest::Measure::goertzel (signal, ch, 1000.0, rate, signal.getNumSamples() - length, length) / 0.01, c.gain, c.gain * 0.01)
                    << "damping " << c.damping << " at " << rate << " Hz, channel " << ch;
        }
}

TEST (KaVowel_FormantBandPass, FrequencyGlidesHalfWayInOneHalfLifeAndRestartsFromZero)
{
    for (float halfLife : { 0.0024f, 0.03f, 0.48f })
    {
        const double rate = 44100.0;
        KaVowel_FormantBandPass bandPass;
        bandPass.prepare (rate);
        bandPass.halfLife = halfLife;
        EXPECT_EQ (bandPass.getFrequency(), 0.0f);

        // One half-life of samples, for example 0.03 x 44100 = 1323, runs in 100-sample blocks.
        // Starting from 0 Hz toward 2000 Hz, this leaves the frequency near 1000 Hz.
        auto signal = katest::Signals::make (2, (int) std::lround (halfLife * rate));
        run (bandPass, signal, 2000.0f, 0.2f, 100);
        EXPECT_NEAR (bandPass.getFrequency(), 1000.0f, 5.0f) << "half-life " << halfLife;

        bandPass.reset();
        EXPECT_EQ (bandPass.getFrequency(), 0.0f);
    }
}

TEST (KaVowel_FormantBandPass, NonFiniteInputDoesNotStayInTheState)
{
    KaVowel_FormantBandPass bandPass;
    bandPass.prepare (48000.0);

    auto signal = katest::Signals::make (2, 256);
    katest::Signals::sine (signal, 500.0, 48000.0);
    signal.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 20, std::numeric_limits<float>::infinity());
    run (bandPass, signal, 500.0f, 0.2f);

    // A second, clean pass must come out finite everywhere, so the NaN and infinity fed earlier
    // cannot be held in the filter state.
    katest::Signals::sine (signal, 500.0, 48000.0);
    run (bandPass, signal, 500.0f, 0.2f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "channel " << ch << ", sample " << i;
}
} // namespace
