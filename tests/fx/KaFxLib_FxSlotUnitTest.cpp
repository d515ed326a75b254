#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/kaFxLib_MultiTypeDelay.h"
#include "fx/kaFx_PassThroughUnit.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
std::unique_ptr<kaFx_FxUnitBase> passThroughFactory (int)
{
    return std::make_unique<kaFx_PassThroughUnit>();
}

// A slot as the engine drives it, around units that pass audio and record what they hear: every ID receives its default first, then preparation.
struct SlotFixture : ::testing::Test
{
    static constexpr double rate = 44100.0;
    static constexpr int block = 64;

    // The fades last their step count times 512 samples, whatever the block size.
    static constexpr int typeFadeSamples = 44 * 512;  // floor(0.001 x 44100) steps
    static constexpr int onOffFadeSamples = 13 * 512; // floor(0.0003 x 44100) steps
    static constexpr int returnSamples = 512;         // the input's return after a switch-off, and a swap's fade-out

    KaFxLib_FxSlotUnit slot{ 0, &passThroughFactory };
    juce::AudioBuffer<float> buffer{ 2, block };

    void SetUp() override
    {
        sendDefaults (slot);
    }

    static void sendDefaults (KaFxLib_FxSlotUnit& s)
    {
        const auto& ids = s.getParamIds();
        const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            s.parameterChanged (ids[i], defaults[i]);
    }

    void set (const char* suffix, float value) { slot.parameterChanged (juce::String ("fx1_") + suffix, value); }

    // One block of DC 1.0 through the slot; returns its last sample, the fades' value for the block,
    // and checks that the block ramps from the last block's value to it without overshoot.
    float runDcBlock (int numSamples = block)
    {
        buffer.setSize (2, numSamples, false, false, true);
        katest::Signals::dc (buffer, 1.0f);
        juce::dsp::AudioBlock<float> audio (buffer);
        slot.process (juce::dsp::ProcessContextReplacing<float> (audio), numSamples);
        const float last = buffer.getSample (0, numSamples - 1);
        const float low = juce::jmin (previousEnd, last) - 1.0e-6f, high = juce::jmax (previousEnd, last) + 1.0e-6f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                const float sample = buffer.getSample (ch, i);
                EXPECT_TRUE (sample >= low && sample <= high) << "channel " << ch << " sample " << i << ": " << sample << " outside " << low << ".." << high;
            }
        previousEnd = last;
        return last;
    }

    float previousEnd = 0.0f;

    void runBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            runDcBlock();
    }

    // Whole blocks that last at least `numSamples`.
    void runSamples (int numSamples) { runBlocks ((numSamples + block - 1) / block); }

    kaFx_PassThroughUnit& unit (int type) { return *dynamic_cast<kaFx_PassThroughUnit*> (slot.getUnit (type)); }

    // Prepared, on and every fade finished.
    void runningSlot()
    {
        slot.prepare (rate, block);
        set ("on", 1.0f);
        runSamples (typeFadeSamples + block);
    }
};

TEST_F (SlotFixture, BuildsItsElevenIdsPerSlot)
{
    const juce::StringArray expected{ "fx1_on", "fx1_typ", "fx1_mix", "fx1_k1", "fx1_k2", "fx1_k3", "fx1_k4", "fx1_b1", "fx1_b2", "fx1_b3", "fx1_b4" };
    EXPECT_EQ (slot.getParamIds(), expected);

    KaFxLib_FxSlotUnit second{ 1 };
    EXPECT_EQ (second.getParamIds()[0], "fx2_on");
    EXPECT_EQ (second.getParamIds()[10], "fx2_b4");
}

TEST_F (SlotFixture, IgnoresUnknownAndWrongCaseIds)
{
    slot.parameterChanged ("fx2_on", 1.0f);
    slot.parameterChanged ("FX1_ON", 1.0f);
    slot.parameterChanged ("fx1_typ ", 5.0f);
    EXPECT_FALSE (slot.getIsOn());
    EXPECT_EQ (slot.getCurrentType(), 0);
}

// The processor hands on IDs from the global string pool, which the slot finds by address, not by text.
TEST_F (SlotFixture, PooledIdsReachTheSamePositionsAsLiterals)
{
    slot.parameterChanged (KaParamIdIndex::pooled ("fx1_on"), 1.0f);
    slot.parameterChanged (KaParamIdIndex::pooled ("fx1_typ"), 4.0f);
    slot.parameterChanged (KaParamIdIndex::pooled ("fx1_mix"), 0.25f);

    const char* controls[] = { "fx1_k1", "fx1_k2", "fx1_k3", "fx1_k4", "fx1_b1", "fx1_b2", "fx1_b3", "fx1_b4" };
    for (int k = 0; k < 8; ++k)
        slot.parameterChanged (KaParamIdIndex::pooled (controls[k]), 0.1f * (float) (k + 1));

    EXPECT_TRUE (slot.getIsOn());
    EXPECT_EQ (slot.getCurrentType(), 4);
    EXPECT_FLOAT_EQ (slot.paramValues[4][8], 0.25f);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_FLOAT_EQ (unit (4).getControlValue (k), 0.1f * (float) (k + 1)) << controls[k];
        EXPECT_FLOAT_EQ (slot.paramValues[4][(size_t) k], 0.1f * (float) (k + 1)) << controls[k];
    }

    slot.parameterChanged (KaParamIdIndex::pooled ("fx2_k1"), 0.9f);
    EXPECT_FLOAT_EQ (unit (4).getControlValue (0), 0.1f) << "the other slot's ID is ignored";
}

TEST_F (SlotFixture, UnpreparedSlotPassesAudioBitIdenticalEvenWhenOn)
{
    set ("on", 1.0f);
    set ("mix", 0.3f);
    juce::AudioBuffer<float> noise (2, 512);
    katest::Signals::noise (noise);
    juce::AudioBuffer<float> copy (noise);
    juce::dsp::AudioBlock<float> audio (noise);
    slot.process (juce::dsp::ProcessContextReplacing<float> (audio), 512);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (noise.getReadPointer (ch), copy.getReadPointer (ch), 512 * sizeof (float)), 0);
}

TEST_F (SlotFixture, AfterPreparationEvenAnOffSlotFadesInOverFortyFourStepsOf512Samples)
{
    slot.prepare (rate, block);
    for (int k = 1; k <= typeFadeSamples / block; ++k)
        EXPECT_NEAR (runDcBlock(), (float) (k * block) / (float) typeFadeSamples, 1.0e-4f) << "block " << k;
    EXPECT_EQ (runDcBlock(), 1.0f);
}

TEST_F (SlotFixture, SwitchingOnFadesInOverThirteenStepsOf512Samples)
{
    slot.prepare (rate, block);
    runSamples (typeFadeSamples);

    set ("on", 1.0f);
    for (int k = 1; k <= onOffFadeSamples / block; ++k)
        EXPECT_NEAR (runDcBlock(), (float) (k * block) / (float) onOffFadeSamples, 1.0e-4f) << "block " << k;
    EXPECT_FLOAT_EQ (runDcBlock(), 1.0f);
}

TEST_F (SlotFixture, SwitchingOffFadesOutThenPassesAndResetsTheUnitOnce)
{
    runningSlot();
    const int resetsBefore = unit (0).getResetCount();

    set ("on", 0.0f);
    const int fadeBlocks = onOffFadeSamples / block;
    for (int k = fadeBlocks - 1; k >= 1; --k)
        EXPECT_NEAR (runDcBlock(), (float) (k * block) / (float) onOffFadeSamples, 1.0e-4f) << "fading block " << fadeBlocks - k;
    EXPECT_EQ (runDcBlock(), 0.0f) << "the fade ends in silence";
    EXPECT_EQ (unit (0).getResetCount(), resetsBefore);

    // The input comes back over 512 samples from the silence.
    for (int k = 1; k <= returnSamples / block; ++k)
    {
        EXPECT_NEAR (runDcBlock(), (float) (k * block) / (float) returnSamples, 1.0e-6f) << "returning block " << k;
        EXPECT_EQ (unit (0).getResetCount(), resetsBefore + 1);
    }
    EXPECT_EQ (runDcBlock(), 1.0f);
    runBlocks (5);
    EXPECT_EQ (unit (0).getResetCount(), resetsBefore + 1);
}

TEST_F (SlotFixture, TypeChangeWhileOnFadesOutThenFadesInBeforeAndAfterTheUnitAtTwoStepsPerFiveHundredTwelveSamples)
{
    runningSlot();
    set ("typ", 12.0f);
    // The running unit first fades out over 512 samples, so that the swap happens in silence.
    for (int k = returnSamples / block - 1; k >= 0; --k)
        EXPECT_NEAR (runDcBlock(), (float) (k * block) / (float) returnSamples, 1.0e-6f) << "fading out, block " << returnSamples / block - k;
    // The fade f scales the unit's input (not the dry copy) and the whole output: (0.5 f + 0.5) f.
    // It takes two steps per 512 samples while the slot runs.
    for (int k = 1; k <= typeFadeSamples / 2 / block; ++k)
    {
        const float f = (float) (k * block) / (float) (typeFadeSamples / 2);
        EXPECT_NEAR (runDcBlock(), (0.5f * f + 0.5f) * f, 1.0e-4f) << "block " << k;
    }
    EXPECT_FLOAT_EQ (runDcBlock(), 1.0f);
}

TEST_F (SlotFixture, TypeChangeWhileOffFadesThePassingInputAndWaitsForSwitchOn)
{
    slot.prepare (rate, block);
    runSamples (typeFadeSamples);
    const int resetsBefore = unit (3).getResetCount();

    set ("typ", 3.0f);
    for (int k = 1; k <= typeFadeSamples / block; ++k)
        EXPECT_NEAR (runDcBlock(), (float) (k * block) / (float) typeFadeSamples, 1.0e-4f) << "block " << k;
    EXPECT_EQ (unit (3).getResetCount(), resetsBefore);

    set ("on", 1.0f);
    runDcBlock();
    EXPECT_EQ (unit (3).getResetCount(), resetsBefore + 1);
}

// The newly selected unit used to keep whatever it heard last (or its constructed values).
TEST_F (SlotFixture, NewlySelectedUnitReceivesTheSlotsCurrentControls)
{
    set ("k1", 0.3f);
    set ("k4", 0.9f);
    set ("b2", 1.0f);
    EXPECT_FLOAT_EQ (unit (13).getControlValue (0), -1.0f) << "only the selected unit hears knob changes";

    set ("typ", 13.0f);
    const float expected[] = { 0.3f, 0.5f, 0.5f, 0.9f, 0.0f, 1.0f, 0.0f, 0.0f };
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ (unit (13).getControlValue (k), expected[k]) << kaFx_UnitParamIds()[(size_t) k];
}

TEST_F (SlotFixture, ControlAndMixChangesLandInTheSelectedTypesRow)
{
    EXPECT_FLOAT_EQ (slot.paramValues[3][1], 0.0f);
    EXPECT_FLOAT_EQ (slot.paramValues[8][8], 1.0f);
    EXPECT_FLOAT_EQ (slot.paramValues[16][1], 1.0f);
    EXPECT_FLOAT_EQ (slot.paramValues[15][2], 1.0f);
    EXPECT_FLOAT_EQ (slot.paramValues[7][3], 0.0f);

    set ("typ", 7.0f);
    set ("k2", 0.25f);
    set ("b3", 1.0f);
    set ("mix", 0.75f);
    EXPECT_FLOAT_EQ (slot.paramValues[7][1], 0.25f);
    EXPECT_FLOAT_EQ (slot.paramValues[7][6], 1.0f);
    EXPECT_FLOAT_EQ (slot.paramValues[7][8], 0.75f);
    EXPECT_FLOAT_EQ (slot.paramValues[0][1], 0.5f) << "other types keep their row";
}

TEST_F (SlotFixture, FollowsThePlayHeadTempoAndIgnoresMissingOrInvalidOnes)
{
    runningSlot();
    katest::FakePlayHead head;
    slot.setPlayHead (&head);

    head.setBpm (90.0);
    runDcBlock();
    for (int type = 0; type < 18; ++type)
        EXPECT_FLOAT_EQ (slot.getUnit (type)->getBpm(), 90.0f) << "type " << type;

    for (double bad : { 0.0, -30.0 })
    {
        head.setBpm (bad);
        runDcBlock();
        EXPECT_FLOAT_EQ (slot.getUnit (5)->getBpm(), 90.0f) << bad;
    }

    head.info = {}; // no tempo reported
    runDcBlock();
    slot.setPlayHead (nullptr);
    runDcBlock();
    EXPECT_FLOAT_EQ (slot.getUnit (5)->getBpm(), 90.0f);

    // Each slot keeps its own tempo: nothing process-wide is written.
    KaFxLib_FxSlotUnit other{ 1, &passThroughFactory };
    EXPECT_FLOAT_EQ (other.getUnit (0)->getBpm(), 120.0f);
}

TEST_F (SlotFixture, BadPreparationValuesFallBack)
{
    slot.prepare (0.0, 0);
    EXPECT_EQ (slot.getBlockSize(), 1024);
    EXPECT_EQ (slot.getSharedMemory().getDelayLength(), 661500);
    EXPECT_EQ (slot.getSharedMemory().getReverseLength(), 198450);
    EXPECT_EQ (slot.getUnit (0)->processSpec.maximumBlockSize, 1024u);
    set ("on", 1.0f);
    runSamples (typeFadeSamples);
    EXPECT_FLOAT_EQ (runDcBlock (1024), 1.0f);

    slot.prepare (-1.0, 32);
    EXPECT_EQ (slot.getSharedMemory().getDelayLength(), 661500);
}

TEST_F (SlotFixture, BlocksLongerThanPreparedRunInSlotSizedPieces)
{
    runningSlot();
    EXPECT_FLOAT_EQ (runDcBlock (block * 3 + 5), 1.0f);
}

TEST_F (SlotFixture, RunsAllocationFreeAfterPreparation)
{
    katest::FakePlayHead head;
    slot.setPlayHead (&head);
    slot.prepare (48000.0, 256);
    const juce::String on ("fx1_on"), typ ("fx1_typ"), mix ("fx1_mix"), k1 ("fx1_k1"), b4 ("fx1_b4");
    juce::AudioBuffer<float> audio (2, 256);
    katest::Signals::noise (audio);
    juce::dsp::AudioBlock<float> audioBlock (audio);
    const juce::dsp::ProcessContextReplacing<float> context (audioBlock);

    katest::AllocationCounter counter;
    slot.parameterChanged (on, 1.0f);
    for (int i = 0; i < 200; ++i)
    {
        if (i % 20 == 5)
            slot.parameterChanged (typ, (float) ((i / 20 * 5) % 18));
        if (i % 30 == 7)
            slot.parameterChanged (mix, (float) i / 200.0f);
        if (i % 10 == 3)
            slot.parameterChanged (k1, 0.1f);
        slot.parameterChanged (b4, 1.0f);
        if (i == 100)
            head.setBpm (133.0);
        if (i % 50 == 0)
            slot.clearTails();
        if (i == 150)
            slot.parameterChanged (on, 0.0f);
        slot.process (context, 256);
    }
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
// Shared delay memory: what the units could have written is zero whenever a delay or modulation
// type starts in a running slot and at transport start; nothing else clears it.
struct SlotMemoryFixture : SlotFixture
{
    // Writes `value` over the views of the selected type, as its unit would while running.
    void fill (float value)
    {
        const int type = slot.getCurrentType();
        juce::AudioBuffer<float> view;
        slot.getSharedMemory().makeDelayView (view, KaFxLib_SharedDelayMemory::delayUse (type, (float) rate));
        for (int ch = 0; ch < view.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (view.getWritePointer (ch), value, view.getNumSamples());
        slot.getSharedMemory().makeReverseView (view, KaFxLib_SharedDelayMemory::reverseUse (type, (float) rate));
        for (int ch = 0; ch < view.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (view.getWritePointer (ch), value, view.getNumSamples());
    }

    // Zero wherever the unit of `type` reads.
    bool readableIsZero (int type)
    {
        juce::AudioBuffer<float> views[2];
        slot.getSharedMemory().makeDelayView (views[0], KaFxLib_SharedDelayMemory::delayUse (type, (float) rate));
        slot.getSharedMemory().makeReverseView (views[1], KaFxLib_SharedDelayMemory::reverseUse (type, (float) rate));
        for (auto& view : views)
            for (int ch = 0; ch < view.getNumChannels(); ++ch)
            {
                auto range = juce::FloatVectorOperations::findMinAndMax (view.getReadPointer (ch), view.getNumSamples());
                if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
                    return false;
            }
        return true;
    }

    bool memoryIsZero() const
    {
        auto& memory = const_cast<SlotMemoryFixture*> (this)->slot.getSharedMemory();
        for (auto* memoryBuffer : { &memory.getDelayMemory(), &memory.getReverseMemory() })
            for (int ch = 0; ch < memoryBuffer->getNumChannels(); ++ch)
            {
                auto range = juce::FloatVectorOperations::findMinAndMax (memoryBuffer->getReadPointer (ch), memoryBuffer->getNumSamples());
                if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
                    return false;
            }
        return true;
    }

    int ring() const { return KaFxLib_SharedDelayMemory::delayRingLength ((float) rate); }

    // Blocks until a new delay or modulation unit has started; returns how many were held.
    int runUntilStarted()
    {
        int held = 0;
        for (int b = 0; b < 2000; ++b)
        {
            runDcBlock();
            if (slot.isHoldingForClear())
                ++held;
            else if (held > 0)
                break;
        }
        return held;
    }
};

TEST_F (SlotMemoryFixture, SizesAndViewsFollowTheWorkingRate)
{
    slot.prepare (48000.0, 512);
    auto& memory = slot.getSharedMemory();
    EXPECT_EQ (memory.getNumChannels(), 2);
    EXPECT_EQ (memory.getDelayLength(), 720000);
    EXPECT_EQ (memory.getReverseLength(), 216000);
    EXPECT_EQ (KaFxLib_SharedDelayMemory::delayRingLength (48000.0f), 144001);
    EXPECT_EQ (KaFxLib_SharedDelayMemory::modulationLength (48000.0f), 9600);

    const int expectedDelayUse[] = { 144001, 144001, 144001, 144001, 9601, 9601, 9601, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (int type = 0; type < 18; ++type)
    {
        EXPECT_EQ (KaFxLib_SharedDelayMemory::delayUse (type, 48000.0f), expectedDelayUse[type]) << "type " << type;
        EXPECT_EQ (KaFxLib_SharedDelayMemory::reverseUse (type, 48000.0f), type == 2 ? 144001 : 0) << "type " << type;
    }

    juce::AudioBuffer<float> view;
    memory.makeDelayView (view, 144001);
    EXPECT_EQ (view.getNumSamples(), 144001);
    EXPECT_EQ (view.getReadPointer (1), memory.getDelayMemory().getReadPointer (1));

    const float* before = memory.getDelayMemory().getReadPointer (0);
    slot.prepare (48000.0, 512);
    EXPECT_EQ (memory.getDelayMemory().getReadPointer (0), before) << "the same size keeps the allocation";
}

TEST_F (SlotMemoryFixture, ChangingToADelayOrModulationTypeWhileOnClearsIt)
{
    set ("typ", 2.0f);
    runningSlot();
    for (int incoming : { 5, 0, 6 })
    {
        fill (0.25f);
        set ("typ", (float) incoming);
        runUntilStarted(); // the running unit fades out, the memory is cleared, the new one starts
        EXPECT_TRUE (readableIsZero (incoming)) << "to type " << incoming;
    }
}

TEST_F (SlotMemoryFixture, ClearsOnTheWayBackNotOnTheWayOut)
{
    runningSlot();
    fill (0.25f);
    set ("typ", 12.0f);
    runDcBlock();
    EXPECT_EQ (slot.getSharedMemory().getDelayMemory().getSample (1, ring() - 1), 0.25f);

    set ("typ", 0.0f);
    runUntilStarted();
    EXPECT_TRUE (memoryIsZero());
}

TEST_F (SlotMemoryFixture, TypeChangeWhileOffLeavesItUntilSwitchOn)
{
    runningSlot(); // type 0 runs, so its memory is in use
    set ("on", 0.0f);
    runSamples (onOffFadeSamples + block);
    fill (0.25f);
    set ("typ", 1.0f);
    runBlocks (3);
    EXPECT_FALSE (memoryIsZero());
    set ("on", 1.0f);
    runUntilStarted();
    EXPECT_TRUE (memoryIsZero());
}

TEST_F (SlotMemoryFixture, ClearTailsZeroesItOnlyWhileOnWithAMemoryType)
{
    set ("typ", 2.0f);
    runningSlot();
    fill (0.5f);
    slot.clearTails();
    EXPECT_TRUE (memoryIsZero());

    set ("on", 0.0f);
    runSamples (onOffFadeSamples + block);
    fill (0.5f);
    slot.clearTails();
    EXPECT_FALSE (memoryIsZero()) << "a slot that is off leaves it";

    set ("on", 1.0f);
    set ("typ", 9.0f);
    runBlocks (30);
    slot.clearTails();
    EXPECT_FALSE (memoryIsZero()) << "types 7 and above leave it";
}

// The slot stays silent for as long as the clearing takes (a share per sample), not for whole blocks:
// the new unit is reset once where the clearing ends and starts right there, in the same block.
TEST_F (SlotMemoryFixture, TheNewUnitIsResetOnceAndStartsWhereTheClearingEnds)
{
    runningSlot(); // type 0 runs, so its memory is in use
    set ("typ", 1.0f);
    const int before = unit (1).getResetCount();

    // The running unit's fade-out, then both channels of the ring the new delay reads.
    const int clearing = (2 * ring() + KaFxLib_FxSlotUnit::clearSamplesPerFrame - 1) / KaFxLib_FxSlotUnit::clearSamplesPerFrame;
    const int start = returnSamples + clearing;
    ASSERT_NE (start % block, 0) << "the clearing ends partway through a block";

    int elapsed = 0;
    for (; elapsed <= start; elapsed += block)
    {
        runDcBlock();
        const int resets = unit (1).getResetCount() - before;
        if (elapsed + block <= start)
        {
            EXPECT_EQ (resets, 0) << "while the clearing runs, at sample " << elapsed;
            continue;
        }

        EXPECT_EQ (resets, 1) << "where the clearing ends";
        EXPECT_FALSE (slot.isHoldingForClear());
        for (int i = 0; i < block; ++i)
            EXPECT_EQ (buffer.getSample (0, i) == 0.0f, elapsed + i < start) << "sample " << elapsed + i;
    }

    runBlocks (5);
    EXPECT_EQ (unit (1).getResetCount() - before, 1) << "not again once it runs";
}

TEST_F (SlotMemoryFixture, ClearTailsResetsTheReverbWhenOn)
{
    set ("typ", 11.0f);
    runningSlot();
    const int before = unit (11).getResetCount();
    slot.clearTails();
    EXPECT_EQ (unit (11).getResetCount(), before + 1);

    set ("on", 0.0f);
    runSamples (onOffFadeSamples + block);
    const int afterOff = unit (11).getResetCount();
    slot.clearTails();
    EXPECT_EQ (unit (11).getResetCount(), afterOff);
}
} // namespace

namespace
{
/** Whether pages holding samples from..to - 1 of any channel of `memory` are resident (`all`: whether
    every such page is). */
bool pagesResident (const juce::AudioBuffer<float>& memory, int from, int to, bool all)
{
    const auto page = (std::uintptr_t) ::sysconf (_SC_PAGESIZE);
    for (int ch = 0; ch < memory.getNumChannels(); ++ch)
    {
        const auto start = reinterpret_cast<std::uintptr_t> (memory.getReadPointer (ch) + from) & ~(page - 1);
        const auto end = reinterpret_cast<std::uintptr_t> (memory.getReadPointer (ch) + to);
        std::vector<unsigned char> resident ((end - start + page - 1) / page);
        if (::mincore (reinterpret_cast<void*> (start), end - start, resident.data()) != 0)
            return !all;
        for (auto r : resident)
            if (((r & 1) != 0) != all)
                return !all;
    }
    return all;
}

long pageFaultsOfThisThread()
{
    rusage usage{};
    ::getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A preparation leaves the shared memory zero and resident as far as any unit reaches, so the audio
// thread never takes a page's first touch there, and leaves the rest untouched (no RAM), also when
// the slot was heard before.
// A host prepares again before every offline render: the second render of the same input must be
// the first one again, not carry the gains the unit left in the slot or the reverse grain's place.
// The formant effect and the bit crusher keep state of their own across a preparation.
TEST (KaFxLib_FxSlotUnit, AFurtherPreparationRendersExactlyAsTheFirst)
{
    const int block = 512;
    for (int type = 0; type < 18; ++type)
    {
        if (type == 8 || type == 16)
            continue;

        KaFxLib_FxSlotUnit slot{ 0 };
        katest::FakePlayHead head;
        slot.setPlayHead (&head);
        const auto& ids = slot.getParamIds();
        const float values[] = { 1.0f, (float) type, 1.0f, 0.3f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            slot.parameterChanged (ids[i], values[i]);

        juce::AudioBuffer<float> renders[2];
        for (auto& render : renders)
        {
            slot.prepare (44100.0, block);
            render = katest::Signals::make (2, 44100 + 777);
            katest::Signals::noise (render, 0.5f);
            juce::dsp::AudioBlock<float> audio (render);
            for (int start = 0; start < render.getNumSamples(); start += block)
            {
                const int n = juce::jmin (block, render.getNumSamples() - start);
                auto part = audio.getSubBlock ((size_t) start, (size_t) n);
                slot.process (juce::dsp::ProcessContextReplacing<float> (part), n);
            }
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < renders[0].getNumSamples(); ++i)
                ASSERT_EQ (renders[1].getSample (ch, i), renders[0].getSample (ch, i)) << "type " << type << " channel " << ch << " sample " << i;
    }
}

TEST (SlotMemoryResidency, PreparationMakesTheReachResidentAndZeroAndLeavesTheRestUntouched)
{
    constexpr double rate = 48000.0;
    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", 2.0f);
    slot.parameterChanged ("fx1_on", 1.0f);
    auto& memory = slot.getSharedMemory();
    const int reach = KaFxLib_SharedDelayMemory::delayRingLength ((float) rate);

    const auto expectPreparedLayout = [&] (const char* when)
    {
        for (auto* m : { &memory.getDelayMemory(), &memory.getReverseMemory() })
        {
            EXPECT_TRUE (pagesResident (*m, 0, reach, true)) << when;
            EXPECT_FALSE (pagesResident (*m, reach + 1024, m->getNumSamples(), false)) << when;
            for (int ch = 0; ch < m->getNumChannels(); ++ch)
            {
                // Only the reach: reading beyond it would map pages there.
                EXPECT_EQ (juce::FloatVectorOperations::findMinAndMax (m->getReadPointer (ch), reach), juce::Range<float>())
                    << when << ", channel " << ch;
            }
        }
    };

    slot.prepare (rate, 512);
    expectPreparedLayout ("first preparation");

    juce::AudioBuffer<float> buffer (2, 512);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (int b = 0; b < 100; ++b)
    {
        katest::Signals::noise (buffer);
        slot.process (juce::dsp::ProcessContextReplacing<float> (audio), 512);
    }

    slot.prepare (rate, 512);
    expectPreparedLayout ("preparation after the delay was heard");
}

// Selecting any unit after one that never used the shared memory takes no page fault on the audio
// thread, however far a delay's rings run: what the units write was made resident in preparation.
TEST (SlotMemoryResidency, AUnitSelectedAfterAPreparationTakesNoPageFault)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory is paged in where the units write";
#endif
    constexpr double rate = 48000.0;
    constexpr int block = 512, compressor = 12;

    const auto faultsSelecting = [&] (int type)
    {
        KaFxLib_FxSlotUnit slot (0);
        slot.parameterChanged ("fx1_typ", (float) compressor);
        slot.parameterChanged ("fx1_on", 1.0f);
        slot.prepare (rate, block);

        juce::AudioBuffer<float> buffer (2, block);
        juce::dsp::AudioBlock<float> audio (buffer);
        const auto run = [&] (int blocks)
        {
            for (int b = 0; b < blocks; ++b)
            {
                katest::Signals::noise (buffer);
                slot.process (juce::dsp::ProcessContextReplacing<float> (audio), block);
            }
        };
        run (20);

        slot.parameterChanged ("fx1_typ", (float) type);
        const long before = pageFaultsOfThisThread();
        run ((int) (3.5 * rate) / block); // past the end of the longest ring
        return pageFaultsOfThisThread() - before;
    };

    // A unit's code runs for the first time in this process on a slot of its own: mapping the
    // program's pages may fault, more often while other processes map them too, and is not what
    // is measured here.
    for (int type = 0; type < KaFxLib_FxSlotUnit::numTypes; ++type)
        faultsSelecting (type);

    for (int type = 0; type < KaFxLib_FxSlotUnit::numTypes; ++type)
    {
        if (type == compressor)
            continue;
        EXPECT_EQ (faultsSelecting (type), 0) << "type " << type;
    }
}

// The reverse delay writes and reads its grain ring only up to the grain length, so a switch back to
// it clears no more of that memory than its grains reached.
TEST (SlotMemoryClearing, TheReverseMemoryIsClearedAsFarAsTheGrainsReached)
{
    constexpr double rate = 48000.0;
    constexpr int block = 16;
    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", 2.0f);
    slot.parameterChanged ("fx1_k1", 0.0f); // the shortest grain, 0.1 s
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::dsp::AudioBlock<float> audio (buffer);
    const auto runBlock = [&]
    {
        katest::Signals::noise (buffer);
        slot.process (juce::dsp::ProcessContextReplacing<float> (audio), block);
    };
    for (int b = 0; b < (int) (3.5 * rate) / block; ++b)
        runBlock();

    const int ring = KaFxLib_SharedDelayMemory::delayRingLength ((float) rate);
    const int reach = slot.getUnit (2)->getReverseMemoryReach();
    const int grain = dynamic_cast<kaFxLib_MultiTypeDelay&> (*slot.getUnit (2)).getGrainLength();
    EXPECT_NEAR (grain, (int) (0.1f * (float) rate), 5) << "0.1 s, less what the time glide stops short";
    EXPECT_EQ (reach, grain + 2) << "positions 0..G, and the read between samples one past G";
    const auto& reverse = slot.getSharedMemory().getReverseMemory();
    EXPECT_EQ (juce::FloatVectorOperations::findMinAndMax (reverse.getReadPointer (0) + reach, ring - reach), juce::Range<float>());

    slot.parameterChanged ("fx1_typ", 12.0f);
    for (int b = 0; b < 10; ++b)
        runBlock();
    slot.parameterChanged ("fx1_typ", 2.0f);
    for (int b = 0; b < 1000 && !slot.isHoldingForClear(); ++b)
        runBlock();
    ASSERT_TRUE (slot.isHoldingForClear());
    const int share = KaFxLib_FxSlotUnit::clearSamplesPerFrame * block / 2;
    EXPECT_GE (slot.getLeftToClear(), ring + reach - share);
    EXPECT_LE (slot.getLeftToClear(), ring + reach);
}

// The real delays at 192 kHz with 64-frame blocks: a reverse delay fills both memories, then the
// simple delay is selected. It must not start before everything it can read is zero, and the
// clearing has to spread over many blocks instead of landing in one.
TEST (SlotMemoryClearing, ANewDelayReadsOnlyZerosAndTheClearingIsSpread)
{
    constexpr double rate = 192000.0;
    constexpr int block = 64;
    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", 2.0f);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_k3", 0.9f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (juce::dsp::ProcessSpec{ rate, (juce::uint32) block, 2 });

    juce::AudioBuffer<float> buffer (2, block);
    juce::dsp::AudioBlock<float> audio (buffer);
    juce::Random random (5);
    const auto runBlock = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        slot.process (juce::dsp::ProcessContextReplacing<float> (audio), block);
    };

    for (int b = 0; b < (int) (3.2 * rate) / block; ++b)
        runBlock();

    auto& memory = slot.getSharedMemory();
    const int ring = KaFxLib_SharedDelayMemory::delayRingLength ((float) rate);
    // Zero as far as `length` on every channel, but for at most `allowed` samples of each.
    const auto zeroUpTo = [] (const juce::AudioBuffer<float>& m, int length, int allowed = 0)
    {
        for (int ch = 0; ch < m.getNumChannels(); ++ch)
        {
            const auto* data = m.getReadPointer (ch);
            if (std::count_if (data, data + length, [] (float x) { return x != 0.0f; }) > allowed)
                return false;
        }
        return true;
    };
    ASSERT_FALSE (zeroUpTo (memory.getDelayMemory(), ring));
    ASSERT_FALSE (zeroUpTo (memory.getReverseMemory(), ring));

    // Selects `type` and runs until its unit has started; checks the waiting blocks on the way and,
    // in the block where it starts, that `zeroAtStart` holds but for what the new unit wrote there
    // itself (a block at most). Returns the number of blocks held.
    const auto switchTo = [&] (int type, const std::function<bool (int)>& zeroAtStart)
    {
        slot.parameterChanged ("fx1_typ", (float) type);
        int held = 0, blocks = 0;
        bool checkedBeforeStart = false;
        int left = slot.getLeftToClear();
        for (; blocks < 20000; ++blocks)
        {
            runBlock();
            const int nowLeft = slot.getLeftToClear();
            if (!slot.isHoldingForClear())
            {
                if (held > 0)
                {
                    EXPECT_TRUE (zeroAtStart (block)) << "type " << type;
                    checkedBeforeStart = true;
                    break; // the new unit has run this block
                }
                left = nowLeft;
                continue;
            }

            if (held++ > 0) // one held block to the next: a share at most
            {
                EXPECT_LE (left - nowLeft, KaFxLib_FxSlotUnit::clearSamplesPerFrame * block / 2 + 1) << "block " << blocks;
            }
            left = nowLeft;
            EXPECT_EQ (buffer.getMagnitude (0, block), 0.0f) << "a waiting slot is silent";
        }

        EXPECT_TRUE (checkedBeforeStart) << "type " << type;
        EXPECT_LT (blocks, 20000) << "the unit of type " << type << " starts";
        return held;
    };

    // The simple delay reads the delay memory only; the reverse memory is left for the reverse
    // delay, which clears it when it starts.
    EXPECT_GT (switchTo (0, [&] (int written) { return zeroUpTo (memory.getDelayMemory(), ring, written) && !zeroUpTo (memory.getReverseMemory(), ring, written); }), 100)
        << "spread over many blocks";
    for (int b = 0; b < 200; ++b)
        runBlock();
    EXPECT_GT (switchTo (2, [&] (int written) { return zeroUpTo (memory.getDelayMemory(), ring, written) && zeroUpTo (memory.getReverseMemory(), ring, written); }), 100)
        << "spread over many blocks";
}
} // namespace
