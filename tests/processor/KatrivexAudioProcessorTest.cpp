/*
 * Tests for the plugin processor, run through a shared `TestProcessor` fixture. The parameter
 * tests check four things: the parameter list the host sees, the state after construction, how
 * `setParameterByIndex` snaps and clamps values, and how parameter changes become undo steps. The
 * preparation tests check that `prepareToPlay` ignores invalid arguments and only ever grows its
 * buffers. A parameterised suite pins which bus layouts are accepted. The `processBlock` tests
 * cover clipping, copying mono input, clearing outputs, empty blocks, the meter snapshot
 * handshake, restoring the floating point mode and not allocating after preparation.
 */
#include "processor/KatrivexAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "support/BlockRunner.h"
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

namespace
{
// Fixture shared by the parameter tests; `rangeValue` reads a parameter through the fixture in the
// same units the expected values use.
class KatrivexAudioProcessorTest : public testing::Test
{
protected:
    [[nodiscard]] float rangeValue (const char* paramId) const { return fixture.rangeValue (paramId); }

    katest::TestProcessor fixture;
    // Members are initialised in declaration order, so `fixture` exists before this reference
    // binds to its processor.
    KatrivexAudioProcessor& processor = fixture.processor;
};

TEST_F (KatrivexAudioProcessorTest, HostSeesTheTableInOrder)
{
    const auto& params = processor.getParameters();
    // The test stops here on a size mismatch, so the loop below never indexes the table arrays
    // past their end.
    ASSERT_EQ (params.size(), ParamDefTable::numParams);

    int automatable = 0, meta = 0;
    for (int i = 0; i < params.size(); ++i)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        // Each failure inside the loop is labelled with the id of the parameter being checked.
        SCOPED_TRACE (param->getParameterID().toStdString());
        EXPECT_EQ (param->getParameterID(), processor.paramDefTable->paramIds[i]);
        EXPECT_EQ (param->getName (100), processor.paramDefTable->displayNames[i]);
        EXPECT_TRUE (param->getLabel().isEmpty());
        // The normalised default must equal the table default divided by the range end, which
        // matches only for ranges that start at zero: a default of 2 in 0..4 gives 0.5.
        EXPECT_FLOAT_EQ (param->getDefaultValue(),
                         processor.paramDefTable->defaultValues[i] / processor.paramDefTable->ranges[i].end);
        EXPECT_EQ (processor.paramIds[i], processor.paramDefTable->paramIds[i]);
        EXPECT_EQ (processor.rangeEnds.at (i), processor.paramDefTable->ranges[i].end);
        automatable += param->isAutomatable() ? 1 : 0;
        meta += param->isMetaParameter() ? 1 : 0;
    }

    // Fixed totals for the whole table; adding or reclassifying a parameter must update these
    // counts.
    EXPECT_EQ (automatable, 536);
    EXPECT_EQ (meta, 6);
    EXPECT_EQ (processor.allParamIds, processor.paramIds);
}

TEST_F (KatrivexAudioProcessorTest, ConstructionState)
{
    EXPECT_TRUE (processor.initialised);
    for (float range : processor.randomRanges)
        EXPECT_EQ (range, 1.0f);
    EXPECT_FALSE (processor.rndOptModKnobs);
    EXPECT_FALSE (processor.rndOptFxType);
    EXPECT_FALSE (processor.inputLocked);
    EXPECT_FALSE (processor.outputLocked);
    EXPECT_EQ (processor.parameterState->state.getType().toString(), "KA-Trivex");
    // Both mod units start as equal, empty trees of type "parent".
    EXPECT_EQ (processor.getModUnitState (0), processor.getModUnitState (1));
    EXPECT_EQ (processor.getModUnitState (0).getType().toString(), "parent");
    EXPECT_EQ (processor.getModUnitState (0).getNumChildren(), 0);
    // The meter snapshot is requested from construction on, so the first processed block fills it.
    EXPECT_TRUE (processor.meterSnapshotRequested.load());

    EXPECT_EQ (processor.getName(), "KA-Trivex");
    EXPECT_EQ (processor.getTailLengthSeconds(), 1.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Preset") << "hosts list the one program by the initial preset name";
    // Only one program exists, so asking for program 3 leaves the current program at 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (KatrivexAudioProcessorTest, SetParameterByIndexWritesTheSnappedRangeValue)
{
    struct Case
    {
        int index;
        float normalised;
        const char* paramId;
        float expected;
    };
    // Each case sets a normalised value by index and expects the range value. For example, 1.0 on
    // `reso_mode` gives the top of its range, 2, and a NaN lands on the range start, 0.
    const Case cases[] = {
        { 20, 1.0f, "reso_mode", 2.0f },
        { 202, 0.5f, "m1_slfo_spd", 12.0f },
        { 1, 0.25f, "filt_dw", 0.25f },
        { 0, 0.6f, "filt_mode", 2.0f }, // 2.4 held as 2
        { 1, 1.7f, "filt_dw", 1.0f },   // beyond the range is held at its end
        { 1, std::numeric_limits<float>::quiet_NaN(), "filt_dw", 0.0f },
    };

    for (const auto& c : cases)
    {
        processor.setParameterByIndex (c.index, c.normalised);
        EXPECT_FLOAT_EQ (rangeValue (c.paramId), c.expected) << c.paramId << " from " << c.normalised;
        // The state tree must hold the same value at once, not only the parameter object.
        EXPECT_FLOAT_EQ ((float) processor.parameterState->getParameterAsValue (c.paramId).getValue(), c.expected)
            << "tree of " << c.paramId;
    }
}

TEST_F (KatrivexAudioProcessorTest, OneUndoStepUndoesOneChange)
{
    struct Recorder : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float v) override { values.push_back (v); }
        std::vector<float> values;
    } recorder;
    // The recorder logs every value the parameter state announces for `filt_mode`, including those
    // produced by undo and redo.
    processor.parameterState->addParameterListener ("filt_mode", &recorder);

    // Pending work from construction is pumped through before the history is cleared, so none of
    // it can appear as an undo step below.
    fixture.pumpPastHistoryClearing();
    processor.undoManager.clearUndoHistory();
    // The parameter state writes its parameters back to the tree on a timer, possibly after the
    // next transaction has begun; that write-back must not become an undo step of its own.
    for (float normalised : { 0.6f, 1.0f })
    {
        // Each change gets its own transaction, and the second `beginNewTransaction` closes it
        // before the 250 ms dispatch loop lets the timed write-back run. Setting 0.6 gives 2, and
        // setting 1.0 gives 4.
        processor.undoManager.beginNewTransaction();
        processor.setParameterByIndex (0, normalised);
        processor.undoManager.beginNewTransaction();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    }
    EXPECT_FLOAT_EQ (rangeValue ("filt_mode"), 4.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (rangeValue ("filt_mode"), 2.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (rangeValue ("filt_mode"), 0.0f);
    // Exactly two undo steps exist: one per change, with no extra step from the write-back.
    EXPECT_FALSE (processor.undoManager.canUndo());
    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_FLOAT_EQ (rangeValue ("filt_mode"), 2.0f);

    // The announced values are the two changes (2, 4), the two undos (2, 0) and the redo (2).
    EXPECT_EQ (recorder.values, (std::vector<float>{ 2.0f, 4.0f, 2.0f, 0.0f, 2.0f }));
    processor.parameterState->removeParameterListener ("filt_mode", &recorder);
}

TEST_F (KatrivexAudioProcessorTest, UndoKeepsAtLeastThirtyTransactions)
{
    processor.undoManager.clearUndoHistory();
    // Thirty transactions set `filt_dw` to 0.01, 0.02 … 0.30, one step per transaction.
    for (int step = 1; step <= 30; ++step)
    {
        processor.undoManager.beginNewTransaction();
        processor.setParameterByIndex (1, (float) step / 100.0f);
    }

    int undone = 0;
    while (processor.undoManager.undo())
        ++undone;

    // All 30 undo steps are still available. Having undone them all, `filt_dw` is back at the
    // value it held before the loop.
    EXPECT_EQ (undone, 30);
    EXPECT_FLOAT_EQ (rangeValue ("filt_dw"), 1.0f);
}

TEST_F (KatrivexAudioProcessorTest, InvalidPreparationChangesNothing)
{
    // Each call has exactly one bad argument: zero rate, zero block size, NaN rate or negative
    // rate.
    processor.prepareToPlay (0.0, 512);
    processor.prepareToPlay (48000.0, 0);
    processor.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 512);
    processor.prepareToPlay (-44100.0, 512);

    // None of the calls prepared anything: no block size recorded, no analysis channels allocated,
    // engine not prepared.
    EXPECT_EQ (processor.maxPreparedBlockSize, 0u);
    EXPECT_EQ (processor.analysisBuffer.getNumChannels(), 0u);
    EXPECT_FALSE (processor.engine->prepared);
}

TEST_F (KatrivexAudioProcessorTest, BuffersOnlyGrow)
{
    // A valid preparation sizes the 4-channel analysis buffer and the meter snapshot to the block
    // size.
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.maxPreparedBlockSize, 512u);
    EXPECT_EQ (processor.analysisBuffer.getNumChannels(), 4u);
    EXPECT_EQ (processor.meterSnapshot.getNumSamples(), 512u);
    EXPECT_TRUE (processor.engine->prepared);

    // A smaller block keeps the 512-sample buffers and the engine's 512 maximum; buffers never
    // shrink.
    processor.prepareToPlay (48000.0, 128);
    EXPECT_EQ (processor.analysisBuffer.getNumSamples(), 512u);
    EXPECT_EQ (processor.engine->spec.maximumBlockSize, 512u);

    // A larger block grows the buffers to 1024, and the new sample rate reaches the engine.
    processor.prepareToPlay (96000.0, 1024);
    EXPECT_EQ (processor.analysisBuffer.getNumSamples(), 1024u);
    EXPECT_EQ (processor.engine->spec.sampleRate, 96000.0);
}

// `hasInputBus` and `hasOutputBus` separate a bus missing from the layout from a bus present with
// an empty or disabled channel set.
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input;
    bool hasInputBus;
    juce::AudioChannelSet output;
    bool hasOutputBus;
    bool accepted;
};

// Lets googletest print a case by its name rather than as raw bytes.
void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BusLayoutTest : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (BusLayoutTest, AcceptsAtMostStereoInAndExactlyStereoOut)
{
    const auto& c = GetParam();
    // Each case builds its own fixture, because this suite does not derive from
    // `KatrivexAudioProcessorTest`.
    katest::TestProcessor fixture;
    auto& processor = fixture.processor;
    juce::AudioProcessor::BusesLayout layout;
    if (c.hasInputBus)
        layout.inputBuses.add (c.input);
    if (c.hasOutputBus)
        layout.outputBuses.add (c.output);

    EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.name;
}

// Accepted: stereo, mono, disabled or absent input, each with stereo output. Rejected: LCR input,
// mono or LCR output, and no output bus. The lambda names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P (
    Layouts,
    BusLayoutTest,
    testing::Values (LayoutCase{ "stereoIn", juce::AudioChannelSet::stereo(), true, juce::AudioChannelSet::stereo(), true, true },
                     LayoutCase{ "monoIn", juce::AudioChannelSet::mono(), true, juce::AudioChannelSet::stereo(), true, true },
                     LayoutCase{ "disabledIn", juce::AudioChannelSet::disabled(), true, juce::AudioChannelSet::stereo(), true, true },
                     LayoutCase{ "noInputBus", {}, false, juce::AudioChannelSet::stereo(), true, true },
                     LayoutCase{ "lcrIn", juce::AudioChannelSet::createLCR(), true, juce::AudioChannelSet::stereo(), true, false },
                     LayoutCase{ "monoOut", juce::AudioChannelSet::stereo(), true, juce::AudioChannelSet::mono(), true, false },
                     LayoutCase{ "lcrOut", juce::AudioChannelSet::stereo(), true, juce::AudioChannelSet::createLCR(), true, false },
                     LayoutCase{ "noOutputBus", juce::AudioChannelSet::stereo(), true, {}, false, false }),
    [] (const auto& p)
    { return std::string (p.param.name); });

class ProcessBlockTest : public KatrivexAudioProcessorTest
{
protected:
    // Every processing test starts from a processor prepared with the runner's sample rate and
    // block size.
    void SetUp() override { runner.prepare (processor); }

    katest::BlockRunner runner{ 48000.0, 256 };
    juce::MidiBuffer midi;
};

TEST_F (ProcessBlockTest, ClipsEveryChannelToTwentyFour)
{
    // Limiter off and both levels at +12 dB: a loud input would leave the engine far above 24.
    for (const char* id : { "in_lev", "out_lev" })
        processor.parameterState->getParameter (id)->setValueNotifyingHost (1.0f);
    processor.parameterState->getParameter ("out_lim")->setValueNotifyingHost (0.0f);

    // Blocks alternate between +30 and −100 DC. A peak of exactly 24 over 200 blocks shows every
    // sample of either sign is held at magnitude 24.
    auto buffer = katest::Signals::make (2, 256);
    float largest = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        katest::Signals::dc (buffer, block % 2 == 0 ? 30.0f : -100.0f);
        processor.processBlock (buffer, midi);
        largest = std::max (largest, buffer.getMagnitude (0, 256));
    }

    EXPECT_EQ (largest, 24.0f);
}

TEST_F (ProcessBlockTest, MonoInputIsCopiedToTheSecondChannel)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The processor is prepared again after the layout change so processing uses the mono input
    // layout.
    ASSERT_TRUE (processor.setBusesLayout (layout));
    runner.prepare (processor);

    // Whatever the host left in the second channel, both sides come out the same.
    auto buffer = katest::Signals::make (2, 256);
    for (int block = 0; block < 20; ++block)
    {
        katest::Signals::sine (buffer, 440.0, 48000.0, 0.5f, block * 256);
        // The second channel is filled with 0.9, so equal channels afterwards show the processor
        // overwrote it with the first.
        for (int i = 0; i < 256; ++i)
            buffer.setSample (1, i, 0.9f);
        processor.processBlock (buffer, midi);
    }

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
    // A non-silent output rules out both channels matching only because both are zero.
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
}

TEST_F (ProcessBlockTest, SurplusOutputsAreClearedWithoutInput)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    runner.prepare (processor);

    auto buffer = katest::Signals::make (2, 64);
    // Although the buffer arrives holding 0.7, with no active input the output must be fully
    // silent.
    katest::Signals::dc (buffer, 0.7f);

    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST_F (ProcessBlockTest, ZeroLengthAndSingleChannelBlocksAreSafe)
{
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    // The request flag stays set after an empty block, so the snapshot is taken from the next
    // block with samples.
    EXPECT_TRUE (processor.meterSnapshotRequested.load()) << "no snapshot from an empty block";

    // A buffer narrower than the layout cannot go through the stereo engine; it is only clipped.
    auto single = katest::Signals::make (1, 64);
    // A lone sample of 40 must come back as 24, the same limit the stereo path uses.
    single.setSample (0, 3, 40.0f);
    processor.processBlock (single, midi);
    EXPECT_EQ (single.getSample (0, 3), 24.0f);
}

TEST_F (ProcessBlockTest, MeterSnapshotFollowsTheHandshake)
{
    // Compares the first `samples` samples of all four snapshot channels with the analysis buffer.
    const auto snapshotMatchesAnalysis = [this] (int samples)
    {
        for (size_t ch = 0; ch < 4; ++ch)
            for (int i = 0; i < samples; ++i)
                if (processor.meterSnapshot.getSample ((int) ch, i) != processor.analysisBuffer.getSample ((int) ch, i))
                    return false;
        return true;
    };

    auto buffer = katest::Signals::make (2, 100);
    katest::Signals::dc (buffer, 0.25f);
    processor.processBlock (buffer, midi);
    // Processing a block consumes the request: the flag clears and the snapshot records the
    // block's 100 samples.
    EXPECT_FALSE (processor.meterSnapshotRequested.load());
    EXPECT_EQ (processor.meterSnapshotSamples, 100);
    EXPECT_TRUE (snapshotMatchesAnalysis (100));
    // The last sample of channel 2 is kept to show later blocks do not overwrite the snapshot.
    const float kept = processor.meterSnapshot.getSample (2, 99);

    // Until the editor asks again the snapshot stays as it is.
    for (int block = 0; block < 10; ++block)
    {
        katest::Signals::dc (buffer, -0.5f);
        processor.processBlock (buffer, midi);
    }
    EXPECT_EQ (processor.meterSnapshot.getSample (2, 99), kept);

    // Setting the flag here plays the editor's part; the next 40-sample block then yields a
    // 40-sample snapshot.
    processor.meterSnapshotRequested = true;
    auto shorter = katest::Signals::make (2, 40);
    katest::Signals::dc (shorter, -0.5f);
    processor.processBlock (shorter, midi);
    EXPECT_EQ (processor.meterSnapshotSamples, 40);
    EXPECT_TRUE (snapshotMatchesAnalysis (40));
}

TEST_F (ProcessBlockTest, RestoresTheFloatingPointMode)
{
    // `_mm_getcsr` reads the SSE control and status register, which holds the rounding and
    // denormal handling bits; `processBlock` must leave it exactly as found.
    const auto before = _mm_getcsr();
    auto buffer = katest::Signals::make (2, 256);
    katest::Signals::sine (buffer, 1000.0, 48000.0, 0.8f);

    processor.processBlock (buffer, midi);

    EXPECT_EQ (_mm_getcsr(), before);
}

TEST_F (ProcessBlockTest, AllocatesNothingAfterPreparation)
{
    auto buffer = katest::Signals::make (2, 256);
    katest::Signals::noise (buffer, 0.5f);
    auto shorter = katest::Signals::make (2, 17);
    juce::AudioBuffer<float> empty (2, 0);

    processor.processBlock (buffer, midi); // the first block hands over the play head

    // Allocations are counted only from here on, after the first block has run.
    const katest::AllocationCounter allocations;
    // Full, shorter and empty blocks run with a snapshot request each time, so the snapshot copy
    // is covered too.
    for (int i = 0; i < 20; ++i)
    {
        processor.meterSnapshotRequested = true;
        processor.processBlock (buffer, midi);
        processor.processBlock (shorter, midi);
        processor.processBlock (empty, midi);
    }
    EXPECT_EQ (allocations.count(), 0u);
}
} // namespace

namespace
{
// Setting by index must win even when the tree still holds the old value. Undo must then return to
// the host's 0.3, not to the earlier tree value.
TEST_F (KatrivexAudioProcessorTest, SetByIndexRightAfterAHostChangeIsNotLost)
{
    // The host moves the parameter; before the parameter state copies it into its tree, the
    // parameter is set back to the old tree value by index.
    processor.parameterState->getParameter ("filt_dw")->setValueNotifyingHost (0.3f);
    // Normalised 1.0 is the top of the `filt_dw` range.
    processor.setParameterByIndex (1, 1.0f);
    EXPECT_FLOAT_EQ (rangeValue ("filt_dw"), 1.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (rangeValue ("filt_dw"), 0.3f) << "undo returns to the value the parameter had";
}
} // namespace
