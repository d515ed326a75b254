/*
 * Checks that KaHalfBandOversampler matches JUCE's polyphase IIR half-band Oversampling bit for
 * bit, for mono and stereo, at 2x and 4x, and with and without maximum quality. The factor field
 * counts 2x stages, as the case names show. For each case, both objects get identical noise blocks
 * of changing lengths. Their upsampled streams are compared sample by sample, then scaled the same
 * way, downsampled back into the input buffers and compared again. A reset at pass 30 and a
 * near-silent block at pass 20 check that clearing and tiny values behave the same too.
 */
#include "filters/KaHalfBandOversampler.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
TEST (KaHalfBandOversampler, MatchesJucesHalfBandOversamplingBitForBit)
{
    struct Case
    {
        const char* name;
        size_t channels, factor;
        bool maxQuality;
    };
    const Case cases[] = {
        { "stereo 2x", 2, 1, false },
        { "stereo 2x, maximum quality", 2, 1, true },
        { "mono 2x", 1, 1, false },
        { "stereo 4x (JUCE's own path)", 2, 2, false },
    };
    // Lengths of 1, 13 and 37 force filter state to carry across odd block sizes, and none exceeds
    // the 64 passed to initProcessing.
    const int blockLengths[] = { 64, 1, 37, 64, 13 };

    for (const auto& c : cases)
    {
        KaHalfBandOversampler ours (c.channels, c.factor, c.maxQuality);
        juce::dsp::Oversampling<float> juces (c.channels, c.factor, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, c.maxQuality);
        ours.initProcessing (64);
        juces.initProcessing (64);
        EXPECT_EQ (ours.getLatencyInSamples(), juces.getLatencyInSamples()) << c.name;
        EXPECT_EQ (ours.getOversamplingFactor(), juces.getOversamplingFactor()) << c.name;

        auto input = katest::Signals::make ((int) c.channels, 64);
        // Forty passes cycle the five block lengths eight times, so every length runs both before
        // and after the reset at pass 30.
        for (int pass = 0; pass < 40; ++pass)
        {
            if (pass == 30)
            {
                ours.reset();
                juces.reset();
            }
            const int n = blockLengths[pass % 5];
            // The seed 100 + pass gives each pass different noise, while both oversamplers still
            // see the same samples.
            katest::Signals::noise (input, pass == 20 ? 1.0e-9f : 0.8f, 100 + pass); // one block near the snap threshold
            // Separate copies are needed because processSamplesDown writes its result back into
            // each buffer's first n samples.
            auto a = juce::AudioBuffer<float> (input), b = juce::AudioBuffer<float> (input);
            auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) n);
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) n);

            auto upA = ours.processSamplesUp (blockA);
            auto upB = juces.processSamplesUp (blockB);
            ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples()) << c.name;
            for (size_t ch = 0; ch < c.channels; ++ch)
                for (size_t i = 0; i < upA.getNumSamples(); ++i)
                    ASSERT_EQ (upA.getSample ((int) ch, (int) i), upB.getSample ((int) ch, (int) i)) << c.name << ", up, pass " << pass << ", channel " << ch << ", sample " << i;

            // Both sides get the same scaling, so the downsampled outputs must still agree
            // exactly.
            upA.multiplyBy (0.7f); // as a filter would change it
            upB.multiplyBy (0.7f);
            ours.processSamplesDown (blockA);
            juces.processSamplesDown (blockB);
            for (size_t ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a.getSample ((int) ch, i), b.getSample ((int) ch, i)) << c.name << ", down, pass " << pass << ", channel " << ch << ", sample " << i;
        }
    }
}
} // namespace
