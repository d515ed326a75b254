// The processor as a host drives it: the output fade-in after a state load and the host's bypass,
// at the block sizes hosts use.
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 44100.0;
constexpr int rampBlock = 512; // the ramps last their step count times this many samples

/** A processor at one block size, fed a long signal block by block; the blocks that start inside
    [bypassFrom, bypassTo) go through the host's bypass. */
struct HostRig : katest::TestProcessor
{
    explicit HostRig (int blockSizeToUse, std::initializer_list<std::pair<const char*, float>> settings = {})
        : blockSize (blockSizeToUse)
    {
        for (const auto& [id, value] : settings)
            processor.parameterState->getParameter (id)->setValueNotifyingHost (value);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    /** Whole blocks that last at least `seconds`. */
    [[nodiscard]] int length (double seconds) const { return (int) std::ceil (seconds * rate / blockSize) * blockSize; }

    void run (juce::AudioBuffer<float>& signal, int bypassFrom = -1, int bypassTo = -1)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start, n);
            if (start >= bypassFrom && start < bypassTo)
                processor.processBlockBypassed (view, midi);
            else
                processor.processBlock (view, midi);
        }
    }

    const int blockSize;
};

/** The first sample of `faded` from which it stays within 1 dB of `steady` (the same material at
    its steady level), judged where the steady level is large enough to tell. */
int reachedWithinOneDb (const juce::AudioBuffer<float>& faded, const juce::AudioBuffer<float>& steady)
{
    const float lowest = std::pow (10.0f, -1.0f / 20.0f);
    const float peak = steady.getMagnitude (0, 0, steady.getNumSamples());
    int reached = faded.getNumSamples();
    for (; reached > 0; --reached)
    {
        const float reference = steady.getSample (0, reached - 1);
        if (std::abs (reference) > 0.5f * peak && faded.getSample (0, reached - 1) / reference < lowest)
            break;
    }
    return reached;
}

// A linear fade over floor(0.0015 x rate) x 512 samples is within 1 dB of full level from its
// sample 10^(-1/20) x N on.
int outputFadeWithinOneDb()
{
    const int fadeSamples = (int) (0.0015 * rate) * rampBlock;
    return (int) std::ceil (std::pow (10.0, -1.0 / 20.0) * fadeSamples) - 1;
}

TEST (HostFadeTest, FadeInAfterAStateLoadLastsTheSameTimeAtEveryBlockSize)
{
    const int expected = outputFadeWithinOneDb();

    for (const int blockSize : { 32, 512, 4096, 8192 })
    {
        // The same tone through a copy that loads nothing gives the steady level at every sample.
        HostRig loading (blockSize), steady (blockSize);
        auto a = katest::Signals::make (2, loading.length (3.5));
        katest::Signals::sine (a, 441.0, rate, 0.25f);
        juce::AudioBuffer<float> b (a);
        const int at = loading.length (2.0);
        juce::AudioBuffer<float> before (a.getArrayOfWritePointers(), 2, 0, at), after (a.getArrayOfWritePointers(), 2, at, a.getNumSamples() - at);
        loading.run (before);
        juce::MemoryBlock state;
        loading.processor.getStateInformation (state);
        loading.processor.setStateInformation (state.getData(), (int) state.getSize());
        loading.run (after);
        steady.run (b);

        const juce::AudioBuffer<float> steadyAfter (b.getArrayOfWritePointers(), 2, at, after.getNumSamples());
        const int reached = reachedWithinOneDb (after, steadyAfter);
        EXPECT_NEAR (reached, expected, rampBlock) << blockSize << "-sample blocks: " << reached / rate << " s";
    }
}

// Inserted in a host, with both effect slots off, the output used to stay low for seconds at large
// blocks: the slots' own type fade after preparation counted its steps in blocks. Every fade the
// path holds at defaults is shorter than the output fade-in, so that alone sets the time.
TEST (HostFadeTest, AfterInsertionTheOutputReachesItsSteadyLevelInTheSameTimeAtEveryBlockSize)
{
    const int expected = outputFadeWithinOneDb();

    for (const int blockSize : { 32, 512, 4096, 8192 })
    {
        // The steady copy has played for a while before the same stretch of the tone.
        HostRig inserted (blockSize), steady (blockSize);
        const int earlier = steady.length (2.0), stretch = inserted.length (1.5);
        auto a = katest::Signals::make (2, stretch), b = katest::Signals::make (2, earlier + stretch);
        katest::Signals::sine (a, 441.0, rate, 0.25f, earlier);
        katest::Signals::sine (b, 441.0, rate, 0.25f);
        inserted.run (a);
        steady.run (b);

        const juce::AudioBuffer<float> steadyStretch (b.getArrayOfWritePointers(), 2, earlier, stretch);
        const int reached = reachedWithinOneDb (a, steadyStretch);
        EXPECT_NEAR (reached, expected, rampBlock) << blockSize << "-sample blocks: " << reached / rate << " s";
    }
}

struct SwitchCase
{
    const char* name;
    std::initializer_list<std::pair<const char*, float>> settings;
};

const SwitchCase switchCases[] = { { "defaults", {} }, { "resonant SVF", { { "svf_cf", 0.4f }, { "svf_reso", 0.7f } } } };

TEST (HostBypassTest, SwitchingTheHostBypassCrossfadesWithoutAStep)
{
    // Bypassed, the host hears the input delayed by the latency; the steady step is the larger of the
    // processed and the bypassed signal's largest sample-to-sample step.
    for (const int blockSize : { 32, 512, 4096 })
        for (const auto& c : switchCases)
        {
            HostRig rig (blockSize, c.settings);
            const int on = rig.length (1.5), off = rig.length (2.75), crossfade = (int) (0.0004 * rate) * rampBlock;
            auto signal = katest::Signals::make (2, rig.length (4.0));
            katest::Signals::sine (signal, 220.0, rate, 0.5f);
            rig.run (signal, on, off);

            const float steady = std::max ({ katest::Measure::largestStep (signal, rig.length (1.0), on),
                                             katest::Measure::largestStep (signal, on + crossfade + rampBlock, off),
                                             katest::Measure::largestStep (signal, off + crossfade + rampBlock, signal.getNumSamples()) });
            const float onStep = katest::Measure::largestStep (signal, on - 1, on + crossfade + rampBlock);
            const float offStep = katest::Measure::largestStep (signal, off - 1, off + crossfade + rampBlock);
            EXPECT_LE (onStep, 1.5f * steady) << c.name << ", " << blockSize << "-sample blocks: " << onStep / steady << " x the steady step";
            EXPECT_LE (offStep, 1.5f * steady) << c.name << ", " << blockSize << "-sample blocks: " << offStep / steady << " x the steady step";
        }
}

TEST (HostBypassTest, LeavingTheHostBypassPlaysWhatANeverBypassedCopyPlays)
{
    for (const int blockSize : { 32, 512, 4096 })
    {
        const std::initializer_list<std::pair<const char*, float>> resonant{ { "svf_cf", 0.4f }, { "svf_reso", 0.7f } };
        HostRig bypassed (blockSize, resonant), never (blockSize, resonant);
        const int on = bypassed.length (1.0), off = bypassed.length (1.5), crossfade = (int) (0.0004 * rate) * rampBlock;
        const int total = bypassed.length (2.5);

        // Noise up to the bypass and silence from there: nothing from before the bypass may follow it.
        auto a = katest::Signals::make (2, total);
        katest::Signals::noise (a, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clear (a.getWritePointer (ch) + on, total - on);
        juce::AudioBuffer<float> b (a);
        bypassed.run (a, on, off);
        never.run (b);
        EXPECT_LT (b.getMagnitude (off, total - off), 1.0e-4f) << "the never-bypassed copy has died away";
        EXPECT_LT (a.getMagnitude (off, total - off), 1.0e-4f) << blockSize << "-sample blocks: audio from before the bypass";

        // Noise throughout: once the crossfade has ended, the two match.
        HostRig bypassed2 (blockSize, resonant), never2 (blockSize, resonant);
        auto c = katest::Signals::make (2, total);
        katest::Signals::noise (c, 0.5f, 7);
        juce::AudioBuffer<float> d (c);
        bypassed2.run (c, on, off);
        never2.run (d);
        float difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = off + crossfade; i < total; ++i)
                difference = std::max (difference, std::abs (c.getSample (ch, i) - d.getSample (ch, i)));
        EXPECT_LT (difference, 1.0e-6f) << blockSize << "-sample blocks";
    }
}

TEST (HostBypassTest, BypassedOutputIsTheInputDelayedByTheReportedLatency)
{
    HostRig rig (256);
    const int on = rig.length (1.0), crossfade = (int) (0.0004 * rate) * rampBlock; // after the fade-in
    auto signal = katest::Signals::make (2, rig.length (1.5));
    katest::Signals::noise (signal, 0.5f);
    const juce::AudioBuffer<float> input (signal);
    {
        const katest::AllocationCounter allocations;
        rig.run (signal, on, signal.getNumSamples());
        EXPECT_EQ (allocations.count(), 0u);
    }

    const int latency = rig.processor.getLatencySamples();
    ASSERT_GT (latency, 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = on + crossfade; i < signal.getNumSamples(); ++i)
            ASSERT_EQ (signal.getSample (ch, i), input.getSample (ch, i - latency)) << "sample " << i;

    // A block longer than the prepared size, in order all the same.
    auto huge = katest::Signals::make (2, 20000);
    huge.setSample (0, 15000, 1.0f);
    juce::MidiBuffer midi;
    rig.processor.processBlockBypassed (huge, midi);
    EXPECT_EQ (huge.getSample (0, 15000 + latency), 1.0f);
}
} // namespace
