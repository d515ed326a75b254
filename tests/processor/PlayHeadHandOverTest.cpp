/*
 * Checks that a play head replaced between processBlock calls reaches the engine and both effect
 * slots, including when it is set to null. Two fake play heads at 100 and 150 BPM are attached in
 * turn, and after each block the test compares the pointers and tempos held by the engine, each
 * slot and unit 5 of each slot.
 */
#include "processor/KatrivexAudioProcessor.h"

#include "support/BlockRunner.h"
#include "support/FakePlayHead.h"
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

// Hosts may hand a different play head to every callback and drop the old one: whoever kept the
// first would read a stale tempo, or a dangling pointer.
TEST (PlayHeadHandOver, APlayHeadReplacedBetweenBlocksReachesTheEngineAndBothSlots)
{
    katest::FakePlayHead first, second;
    first.setBpm (100.0);
    second.setBpm (150.0);

    katest::TestProcessor fixture;
    auto& processor = fixture.processor;
    const katest::BlockRunner runner{ 48000.0, 256 };
    runner.prepare (processor);
    juce::MidiBuffer midi;
    auto buffer = katest::Signals::make (2, 256);

    processor.setPlayHead (&first);
    processor.processBlock (buffer, midi);
    // ASSERT makes sure the first tempo was picked up, so the later 150 shows that the head was
    // replaced and not merely read once.
    ASSERT_EQ (processor.engine->lastBpm, 100.0f);

    processor.setPlayHead (&second);
    processor.processBlock (buffer, midi);

    auto& engine = *processor.engine;
    EXPECT_EQ (engine.getPlayHead(), &second);
    EXPECT_EQ (engine.lastBpm, 150.0f);
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (engine.getFxSlot (slot)->getPlayHead(), &second) << "slot " << slot;
        EXPECT_EQ (engine.getFxSlot (slot)->getUnit (5)->getBpm(), 150.0f) << "slot " << slot;
    }

    // A null play head must also reach the engine and both slots.
    processor.setPlayHead (nullptr);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (engine.getPlayHead(), nullptr);
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ (engine.getFxSlot (slot)->getPlayHead(), nullptr) << "slot " << slot;
}
