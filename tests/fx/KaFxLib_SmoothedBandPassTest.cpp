/*
 * Tests a band-pass filter whose centre frequency glides toward a target over each block and whose
 * damping sets the centre gain to 1/damping. filtered() runs the signal through process() in
 * blocks of up to 256 samples, with the same target and damping each time, and returns the result.
 * Filter state carries over between calls, so tests use earlier calls on the same filter to let
 * the glide settle. Goertzel and peak measurements check gain, glide, clamping, channel handling
 * and recovery from bad input.
 */
#include "fx/KaFxLib_SmoothedBandPass.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> filtered (KaFxLib_SmoothedBandPass& filter, juce::AudioBuffer<float> signal, float target, float damping, int blockSize = 256)
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block is shorter when the length is not a multiple of blockSize.
        const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (signal);
        auto sub = block.getSubBlock ((size_t) start, (size_t) n);
        filter.process (juce::dsp::ProcessContextReplacing<float> (sub), n, target, damping);
    }
    return signal;
}

TEST (KaFxLib_SmoothedBandPass, CentreGainIsOneOverDamping)
{
    for (float damping : { 1.0f, 0.5f, 0.25f })
    {
        KaFxLib_SmoothedBandPass filter;
        filter.prepare (rate);
        auto sine = katest::Signals::make (2, 48000);
        katest::Signals::sine (sine, 1000.0, rate);
        auto out = filtered (filter, sine, 1000.0f, damping);
        // Measured from sample 36000 on, after the glide from 0 Hz has settled; damping 0.25 must
        // give a centre gain of 4.
        EXPECT_NEAR (katest::Measure::goertzel (out, 1, 1000.0, rate, 36000), 1.0 / damping, 0.02 / damping) << "k = " << damping;
        // An 8 kHz tone, three octaves above the 1 kHz centre, must come out below half the centre
        // gain.
        EXPECT_LT (katest::Measure::goertzel (filtered (
                                                  filter,
                                                  []
                                                  { auto s = katest::Signals::make (2, 48000); katest::Signals::sine (s, 8000.0, rate); return s; }(),
                                                  1000.0f,
                                                  damping),
                                              0,
                                              8000.0,
                                              rate,
                                              36000),
                   0.5 / damping);
    }
}

TEST (KaFxLib_SmoothedBandPass, FrequencyGlidesHalfwayInSixtyMilliseconds)
{
    KaFxLib_SmoothedBandPass filter;
    filter.prepare (rate);
    // The smoothed frequency starts at 0, so every glide after prepare begins there.
    EXPECT_EQ (filter.getSmoothedFrequency(), 0.0f);
    filtered (filter, katest::Signals::make (2, (int) (0.06 * rate)), 2000.0f, 0.5f);
    // After 60 ms toward 2000 Hz the frequency has covered half the way, about 1000 Hz.
    EXPECT_NEAR (filter.getSmoothedFrequency(), 1000.0f, 10.0f);

    // reset puts the glide back at 0.
    filter.reset();
    EXPECT_EQ (filter.getSmoothedFrequency(), 0.0f);
}

TEST (KaFxLib_SmoothedBandPass, DampingAndTargetAreClamped)
{
    auto noise = katest::Signals::make (2, 4096);
    katest::Signals::noise (noise);

    struct Case
    {
        float targetA, dampingA, targetB, dampingB;
        const char* what;
    };
    // rate / pi is about 15279 Hz at 48 kHz, the highest target the filter uses.
    const float limit = (float) rate / juce::MathConstants<float>::pi;
    for (const auto& c : { Case{ 1000.0f, 0.0f, 1000.0f, 0.005f, "damping 0 acts as 0.005" },
                           Case{ 1000.0f, -1.0f, 1000.0f, 0.005f, "negative damping acts as 0.005" },
                           Case{ 20000.0f, 0.5f, limit, 0.5f, "a target above rate / pi acts as rate / pi" } })
    {
        KaFxLib_SmoothedBandPass a, b;
        a.prepare (rate);
        b.prepare (rate);
        // Long enough for both glides to sit at their (clamped) targets.
        filtered (a, katest::Signals::make (2, 48000), c.targetA, c.dampingA);
        filtered (b, katest::Signals::make (2, 48000), c.targetB, c.dampingB);
        // Both filters now see the same noise, so matching outputs show that the out-of-range
        // setting and the explicit limit act alike.
        auto outA = filtered (a, noise, c.targetA, c.dampingA);
        auto outB = filtered (b, noise, c.targetB, c.dampingB);
        for (int i = 0; i < 4096; i += 97)
            EXPECT_NEAR (outA.getSample (0, i), outB.getSample (0, i), 1.0e-3f * (1.0f + std::abs (outB.getSample (0, i)))) << c.what << " at " << i;
    }
}

TEST (KaFxLib_SmoothedBandPass, OneChannelBlockLeavesChannelOneAlone)
{
    KaFxLib_SmoothedBandPass filter;
    filter.prepare (rate);
    auto mono = katest::Signals::make (1, 256);
    katest::Signals::impulse (mono);
    // A one-channel impulse sets only channel 0 ringing.
    filtered (filter, mono, 1000.0f, 0.5f);

    auto silence = katest::Signals::make (2, 256);
    auto out = filtered (filter, silence, 1000.0f, 0.5f);
    EXPECT_GT (katest::Measure::peak (out, 0), 0.0f) << "channel 0 still rings";
    // The one-channel block never wrote channel 1's state, so channel 1 stays silent.
    EXPECT_EQ (katest::Measure::peak (out, 1), 0.0f);
}

TEST (KaFxLib_SmoothedBandPass, RecoversFromNonFiniteInput)
{
    KaFxLib_SmoothedBandPass filter;
    filter.prepare (rate);
    auto bad = katest::Signals::make (2, 64);
    bad.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    bad.setSample (1, 10, std::numeric_limits<float>::infinity());
    filtered (filter, bad, 1000.0f, 0.5f);

    auto silence = katest::Signals::make (2, 256);
    auto out = filtered (filter, silence, 1000.0f, 0.5f);
    // After a NaN and an infinity, silence must give exact zeros, so no non-finite value or
    // leftover ringing stays in the state.
    EXPECT_EQ (katest::Measure::peak (out, 0), 0.0f);
    EXPECT_EQ (katest::Measure::peak (out, 1), 0.0f);
}
} // namespace
