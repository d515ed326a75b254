/*
 * Checks kaFx_FilterChain and kaFx_ChannelFilter against JUCE's IIR filter by running the same
 * noise through both and requiring every output sample to be identical. The chain test covers
 * first-order and biquad stages in each pairing and rewrites the coefficients mid-stream, so a
 * stage can change order between blocks. The channel-filter test also drives a
 * kaFx_ChannelFilter::Run over successive pieces and checks snapToZero.
 */
#include "fx/kaFx_ChannelFilter.h"
#include "fx/kaFx_FilterChain.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

// The slot's filters stand in for JUCE's IIR filters in fused, register-held loops: they must give
// JUCE's results bit for bit, or every effect that uses them would change its sound.
namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;
using JuceChain = juce::dsp::ProcessorChain<juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, Coefficients>,
                                            juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, Coefficients>>;
using Array = juce::dsp::IIR::ArrayCoefficients<float>;

constexpr double rate = 48000.0;

// JUCE's array makers give 4 values for a first-order section and 6 for a biquad; assigning an
// array to Coefficients sets the order from its size.
std::array<float, 4> firstOrderHighPass() { return Array::makeFirstOrderHighPass (rate, 40.0f); }
std::array<float, 4> firstOrderLowPass() { return Array::makeFirstOrderLowPass (rate, 9000.0f); }
std::array<float, 6> lowShelf() { return Array::makeLowShelf (rate, 800.0f, 0.71f, 2.0f); }
std::array<float, 6> highShelf() { return Array::makeHighShelf (rate, 660.0f, 0.71f, 0.5f); }

void expectSameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& what)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << what << ", channel " << ch << ", sample " << i;
}
} // namespace

TEST (kaFx_FilterChain, MatchesJucesChainOfDuplicatorsForEveryOrderPairAndAnOrderChange)
{
    struct Case
    {
        const char* name;
        bool firstIsBiquad, secondIsBiquad;
    };
    const Case cases[] = {
        { "first-order pair", false, false },
        { "biquad pair", true, true },
        { "first order, then biquad", false, true },
        { "biquad, then first order", true, false },
    };

    for (const auto& c : cases)
    {
        kaFx_FilterChain ours;
        JuceChain theirs;
        // The identity first-order set gives JUCE's duplicators a state before prepare.
        theirs.get<0>().state = new Coefficients (1.0f, 0.0f, 1.0f, 0.0f);
        theirs.get<1>().state = new Coefficients (1.0f, 0.0f, 1.0f, 0.0f);
        const juce::dsp::ProcessSpec spec{ rate, 256, 2 };
        ours.prepare (spec);
        theirs.prepare (spec);

        const auto write = [&] (bool biquadFirst, bool biquadSecond)
        {
            // Takes the address of each chain's Ptr, and the double dereference rewrites the
            // shared Coefficients object in place, so both sides see identical values.
            for (auto* chain : { &ours.get<0>().state, &theirs.get<0>().state })
                if (biquadFirst)
                    **chain = lowShelf();
                else
                    **chain = firstOrderHighPass();
            for (auto* chain : { &ours.get<1>().state, &theirs.get<1>().state })
                if (biquadSecond)
                    **chain = highShelf();
                else
                    **chain = firstOrderLowPass();
        };

        // The first order sets, then the case's sets: a stage whose order changes starts from silence.
        write (false, false);
        // Three blocks run with the first-order pair, then three with the case's sets; in the
        // first-order pair case the rewrite changes nothing.
        for (int block = 0; block < 6; ++block)
        {
            if (block == 3)
                write (c.firstIsBiquad, c.secondIsBiquad);

            auto signal = katest::Signals::make (2, 256);
            // A different seed in each block; the copy carries the same samples into JUCE's chain.
            katest::Signals::noise (signal, 0.5f, (juce::int64) (11 + block));
            auto copy = signal;
            juce::dsp::AudioBlock<float> a (signal), b (copy);
            ours.process (juce::dsp::ProcessContextReplacing<float> (a));
            theirs.process (juce::dsp::ProcessContextReplacing<float> (b));
            expectSameBits (signal, copy, std::string (c.name) + ", block " + std::to_string (block));
        }
    }
}

TEST (kaFx_ChannelFilter, SampleBySampleAndItsRunMatchJucesFilter)
{
    // One coefficient set is shared by all three filters.
    Coefficients::Ptr set = new Coefficients (firstOrderHighPass());
    kaFx_ChannelFilter ours (set), ourRun (set);
    juce::dsp::IIR::Filter<float> theirs (set);

    auto signal = katest::Signals::make (1, 512);
    katest::Signals::noise (signal, 0.5f, 5);
    for (int piece = 0; piece < 4; ++piece)
    {
        // A new Run is built for each 128-sample piece, yet its output must match continuously.
        // Whatever the Run keeps between samples must therefore be back in ourRun before the next
        // piece starts.
        kaFx_ChannelFilter::Run run (ourRun);
        for (int i = piece * 128; i < (piece + 1) * 128; ++i)
        {
            const float x = signal.getSample (0, i);
            const float expected = theirs.processSample (x);
            ASSERT_EQ (ours.processSample (x), expected) << i;
            ASSERT_EQ (run.processSample (x), expected) << i;
        }
    }

    theirs.snapToZero();
    ours.snapToZero();
    ourRun.snapToZero();
    // After the snap, the per-sample filter and the Run-driven filter must hold equal state.
    EXPECT_EQ (ours.state, ourRun.state);
    EXPECT_EQ (ours.processSample (0.25f), theirs.processSample (0.25f));
}
