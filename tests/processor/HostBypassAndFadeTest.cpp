// The processor as a host drives it: the output fade-in after a state load and the host's bypass,
// at the block sizes hosts use.
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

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

    /** `beforeBlock`, when given, gets each block's first sample before the block runs. */
    void run (juce::AudioBuffer<float>& signal, int bypassFrom = -1, int bypassTo = -1, const std::function<void (int)>& beforeBlock = {})
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            if (beforeBlock)
                beforeBlock (start);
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

/** What a host or a user does to a bypassed plug-in: a load of another document by one of its
    paths, an undo of a load, a preparation, a mode change. */
struct BypassedEvent
{
    const char* name;
    std::function<void (HostRig&, const juce::MemoryBlock& document)> before; // ahead of the stream
    std::function<void (HostRig&, const juce::MemoryBlock& document)> during;
    bool startsTheStreamAnew = false; // the input before it no longer reaches the output
};

/** A document that sounds unlike the defaults, in the same filter mode and with the limiter on,
    so the latency stays. */
juce::MemoryBlock otherDocument()
{
    katest::TestProcessor source;
    for (const auto& [id, value] : { std::pair{ "svf_cf", 0.3f }, { "svf_reso", 0.6f }, { "filt_dw", 0.7f }, { "out_lev", 0.6f } })
        source.processor.parameterState->getParameter (id)->setValueNotifyingHost (value);
    juce::MemoryBlock document;
    source.processor.getStateInformation (document);
    return document;
}

const BypassedEvent bypassedEvents[] = {
    { "host state load", {}, [] (HostRig& rig, const juce::MemoryBlock& document)
      { rig.processor.setStateInformation (document.getData(), (int) document.getSize()); } },
    // The message thread does not answer (it waits here): the restore goes on without it.
    { "host state load on a host thread", {}, [] (HostRig& rig, const juce::MemoryBlock& document)
      { std::thread ([&]
                     { rig.processor.setStateInformation (document.getData(), (int) document.getSize()); })
            .join(); } },
    { "preset load", {}, [] (HostRig& rig, const juce::MemoryBlock& document)
      { rig.processor.readStateXml (juce::AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize()).get()); } },
    { "undo of a load",
      [] (HostRig& rig, const juce::MemoryBlock& document)
      {
    rig.processor.undoManager.beginNewTransaction();
    rig.processor.setStateInformation (document.getData(), (int) document.getSize());
    rig.processor.undoManager.beginNewTransaction();
     },
      [] (HostRig& rig, const juce::MemoryBlock&)
      { ASSERT_TRUE (rig.processor.undoManager.undo()); } },
    { "preparation", {}, [] (HostRig& rig, const juce::MemoryBlock&)
      { rig.processor.prepareToPlay (rate, rig.blockSize); } },
    { "preparation for larger blocks", {}, [] (HostRig& rig, const juce::MemoryBlock&)
      { rig.processor.prepareToPlay (rate, 2 * rig.blockSize); },
      true },
    { "filter mode change", {}, [] (HostRig& rig, const juce::MemoryBlock&)
      { rig.processor.parameterState->getParameter ("filt_mode")->setValueNotifyingHost (0.5f); } },
};

TEST (HostBypassTest, BypassedOutputStaysTheDelayedInputThroughALoadAPreparationAndAModeChange)
{
    const auto document = otherDocument();
    for (const auto& event : bypassedEvents)
        for (const int blockSize : { 512, 4096 })
        {
            // Well past the fade-in of the stream's start and of a load before it, and the crossfade.
            HostRig rig (blockSize);
            if (event.before)
                event.before (rig, document);
            const int on = rig.length (1.5), at = rig.length (2.0), checkFrom = on + (int) (0.0004 * rate) * rampBlock + blockSize;
            auto signal = katest::Signals::make (2, rig.length (3.0));
            katest::Signals::sine (signal, 440.0, rate, juce::Decibels::decibelsToGain (-12.0f));
            const juce::AudioBuffer<float> input (signal);

            // The delay each block used, and where the stream started anew: from there on, what came
            // before it is silence.
            std::vector<int> latencies;
            int historyFrom = std::numeric_limits<int>::max();
            rig.run (signal, on, signal.getNumSamples(), [&] (int start)
                     {
                         if (start > 0)
                             latencies.push_back (rig.processor.engine->getLatencySamples());
                         if (start == at)
                         {
                             event.during (rig, document);
                             if (event.startsTheStreamAnew)
                                 historyFrom = at;
                         } });
            latencies.push_back (rig.processor.engine->getLatencySamples());
            ASSERT_GT (latencies[(size_t) (on / blockSize)], 0) << "a delay the output must keep";

            float difference = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = checkFrom; i < signal.getNumSamples(); ++i)
                {
                    const int from = i - latencies[(size_t) (i / blockSize)];
                    const float expected = i >= historyFrom && from < historyFrom ? 0.0f : input.getSample (ch, from);
                    difference = std::max (difference, std::abs (signal.getSample (ch, i) - expected));
                }
            EXPECT_LE (difference, 1.0e-6f) << event.name << ", " << blockSize << "-sample blocks";
        }
}

TEST (HostBypassTest, APluginOpenedBypassedPassesTheDelayedInputFromItsFirstBlock)
{
    // A project saved with the plug-in bypassed: the host restores the state, prepares and runs
    // every block bypassed. Nothing played before, so there is nothing to crossfade from.
    const auto document = otherDocument();
    for (const int blockSize : { 512, 4096 })
    {
        HostRig rig (blockSize);
        rig.processor.setStateInformation (document.getData(), (int) document.getSize());
        rig.processor.prepareToPlay (rate, blockSize);
        auto signal = katest::Signals::make (2, rig.length (1.0));
        katest::Signals::sine (signal, 440.0, rate, juce::Decibels::decibelsToGain (-12.0f));
        const juce::AudioBuffer<float> input (signal);
        rig.run (signal, 0, signal.getNumSamples());

        const int latency = rig.processor.getLatencySamples();
        ASSERT_GT (latency, 0);
        float difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                difference = std::max (difference, std::abs (signal.getSample (ch, i) - (i >= latency ? input.getSample (ch, i - latency) : 0.0f)));
        EXPECT_LE (difference, 1.0e-6f) << blockSize << "-sample blocks";
    }
}

TEST (HostBypassTest, LeavingTheBypassAfterALoadCrossfadesToWhatANeverBypassedCopyPlays)
{
    // Left while the load's fade-in still runs: the processed side rises as the never-bypassed
    // copy's does, and the crossfade to it makes no step.
    const auto document = otherDocument();
    for (const int blockSize : { 32, 512, 4096 })
    {
        HostRig bypassed (blockSize), never (blockSize);
        const int on = bypassed.length (1.0), at = bypassed.length (1.5), off = bypassed.length (1.7), crossfade = (int) (0.0004 * rate) * rampBlock;
        auto a = katest::Signals::make (2, bypassed.length (3.0));
        katest::Signals::sine (a, 440.0, rate, juce::Decibels::decibelsToGain (-12.0f));
        juce::AudioBuffer<float> b (a);
        const auto loadAt = [&] (HostRig& rig)
        {
            return [&rig, &document, at] (int start)
            {
                if (start == at)
                    rig.processor.setStateInformation (document.getData(), (int) document.getSize());
                };
        };
        bypassed.run (a, on, off, loadAt (bypassed));
        never.run (b, -1, -1, loadAt (never));

        const float steady = std::max (katest::Measure::largestStep (a, at - blockSize, at), katest::Measure::largestStep (b, off, off + crossfade));
        const float step = katest::Measure::largestStep (a, off - 1, off + crossfade + blockSize);
        EXPECT_LE (step, 1.5f * steady) << blockSize << "-sample blocks: " << step / steady << " x the steady step";

        float difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = off + crossfade; i < a.getNumSamples(); ++i)
                difference = std::max (difference, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        EXPECT_LT (difference, 1.0e-6f) << blockSize << "-sample blocks";
    }
}
} // namespace
