/*
 * Checks what the processor does when its parameters change: its own random-range, option and lock
 * parameters; the delayed asterisk on the preset name; quick changes merged into one undo
 * transaction; no marking while state is loading; changes made on another thread; and undo history
 * cleared soon after construction. SetUp first pumps messages past the processor's initial history
 * clearing. The tests then set values through the normalized host path and pump the message loop
 * so that timers can fire.
 */
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
class ParameterHandlingTest : public testing::Test
{
protected:
    // Without this, the clearing that UndoHistoryIsClearedShortlyAfterConstruction shows could
    // wipe undo steps recorded by a test.
    void SetUp() override { fixture.pumpPastHistoryClearing(); }

    void set (const char* paramId, float rangeValue) const
    {
        auto* param = processor.parameterState->getParameter (paramId);
        param->setValueNotifyingHost (param->convertTo0to1 (rangeValue));
    }

    /** Runs `change`, then checks the preset name is still `before` while less than 300 ms have
        passed, and reads `after` once the timer has had time to fire (a loaded machine may be late). */
    void expectNameAfterChange (const std::function<void()>& change, const juce::String& before, const juce::String& after)
    {
        const auto start = juce::Time::getMillisecondCounter();
        change();
        katest::TestProcessor::pumpMessages (150);
        // The "before" check runs only if less than 280 ms have passed. A late message loop skips
        // it instead of failing, and 280 leaves a margin below the 300 ms delay.
        if (juce::Time::getMillisecondCounter() - start < 280)
        {
            EXPECT_EQ (processor.presetName.toString(), before) << "not before 300 ms";
        }

        // The loop waits at least 450 ms even when the name already matches, so an unchanged
        // expected name such as "my*preset" is checked after the timer could have changed it. It
        // gives up after 3 s.
        while (juce::Time::getMillisecondCounter() - start < 3000
               && (processor.presetName.toString() != after || juce::Time::getMillisecondCounter() - start < 450))
            katest::TestProcessor::pumpMessages (20);
        EXPECT_EQ (processor.presetName.toString(), after);
    }

    katest::TestProcessor fixture;
    KatrivexAudioProcessor& processor = fixture.processor;
};

TEST_F (ParameterHandlingTest, OwnIdsSetRangesOptionsAndLocks)
{
    set ("rndrg_a", 0.5f);
    // Each expected value is the square of the value set: 0.5 gives 0.25, 1 gives 1, and 0.2 gives
    // 0.04.
    EXPECT_FLOAT_EQ (processor.randomRanges[1], 0.25f);
    set ("rndrg_f2", 1.0f);
    EXPECT_FLOAT_EQ (processor.randomRanges[5], 1.0f);
    set ("rndrg_m1", 0.2f);
    EXPECT_FLOAT_EQ (processor.randomRanges[2], 0.04f);

    set ("rndopt_m", 1.0f);
    EXPECT_TRUE (processor.rndOptModKnobs);
    set ("rndopt_m", 0.0f);
    EXPECT_FALSE (processor.rndOptModKnobs);
    set ("rndopt_f", 1.0f);
    EXPECT_TRUE (processor.rndOptFxType);
    set ("in_lock", 1.0f);
    set ("out_lock", 1.0f);
    EXPECT_TRUE (processor.inputLocked);
    EXPECT_TRUE (processor.outputLocked);
}

TEST_F (ParameterHandlingTest, PresetNameGetsOneAsteriskAfterChangesSettle)
{
    struct Case
    {
        const char* before;
        const char* after;
    };
    // A plain name gains one asterisk. A name that already holds an asterisk, whether at the end
    // or in the middle, is left as it is.
    for (const auto& c : { Case{ "init", "init*" }, Case{ "my*preset", "my*preset" }, Case{ "init*", "init*" } })
    {
        processor.presetName = c.before;
        expectNameAfterChange ([this]
                               { set ("svf_cf", 0.3f); },
                               c.before,
                               c.after);
    }
}

TEST_F (ParameterHandlingTest, ChangesCloseTogetherFormOneUndoTransaction)
{
    processor.undoManager.clearUndoHistory();
    // The transaction closes 60 ms after the last change, however late a loaded machine turns the
    // message loop.
    const auto closed = [this]
    { return processor.undoManager.getNumActionsInCurrentTransaction() == 0; };
    // Index 1 is filt_dw, as the checks after the undo calls read back.
    for (float v : { 0.1f, 0.2f, 0.3f })
        processor.setParameterByIndex (1, v);
    fixture.flushParameterTree(); // the changes reach the undo manager with the tree
    ASSERT_TRUE (katest::TestProcessor::pumpMessagesUntil (closed));
    processor.setParameterByIndex (1, 0.9f);
    fixture.flushParameterTree();
    ASSERT_TRUE (katest::TestProcessor::pumpMessagesUntil (closed));

    // The first undo reverts only 0.9, giving 0.3. The second reverts 0.1, 0.2 and 0.3 together
    // back to 1.0, which shows the three changes formed one transaction.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (fixture.rangeValue ("filt_dw"), 0.3f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (fixture.rangeValue ("filt_dw"), 1.0f);
}

TEST_F (ParameterHandlingTest, StateLoadingMarksNothing)
{
    processor.presetName = "loaded";
    // The flag is raised only around the change. After 400 ms of pumping, well past the 300 ms
    // delay, the name must still be unmarked.
    processor.stateLoading = true;
    set ("svf_cf", 0.2f);
    processor.stateLoading = false;
    katest::TestProcessor::pumpMessages (400);
    EXPECT_EQ (processor.presetName.toString(), "loaded");
}

TEST_F (ParameterHandlingTest, ChangesFromAnotherThreadRestartTheTimersOnTheMessageThread)
{
    processor.presetName = "init";
    expectNameAfterChange ([this]
                           {
                               // The thread is joined inside change, so the change is complete
                               // before expectNameAfterChange starts pumping.
                               std::thread automation ([this] { set ("svf_cf", 0.7f); });
                               automation.join(); },
                           "init",
                           "init*");
}

TEST_F (ParameterHandlingTest, UndoHistoryIsClearedShortlyAfterConstruction)
{
    // This fixture skips SetUp's pumping, so the clearing after construction has not happened yet
    // and the change can still be undone.
    katest::TestProcessor fresh;
    fresh.processor.setParameterByIndex (1, 0.5f);
    EXPECT_TRUE (fresh.processor.undoManager.canUndo());
    katest::TestProcessor::pumpMessagesUntil ([&fresh]
                                              { return !fresh.processor.undoManager.canUndo(); });
    EXPECT_FALSE (fresh.processor.undoManager.canUndo());
}
} // namespace
