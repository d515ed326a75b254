/*
 * Checks how the sixteen-column row layout is computed and how the on/off switch panel behaves on
 * it. On that panel a press or drag flips each switch it enters; switches bind to prefix + step
 * parameters; the window fades switches without disabling them; rotation moves the states inside
 * the window; and the state tree holds sixteen integer entries, with a missing one counting as on.
 * Most panel tests run without a processor, and only the binding and state tests attach one.
 */
#include "gui/step/KaStepSEQ_StepOnOffPanel.h"
#include "StepTestSupport.h"
#include "gui/step/KaStepRowLayout.h"
#include "support/BindingAudit.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Runs the message loop so that click notifications and attachment writes are delivered before the
// test checks them.
void pump (int ms = 30)
{
    katest::TestProcessor::pumpMessages (ms);
}

// Returns the 1-based step numbers whose switches are on, in ascending order.
std::vector<int> onSteps (KaStepSEQ_StepOnOffPanel& panel)
{
    std::vector<int> on;
    for (int i = 0; i < 16; ++i)
        if (panel.getSwitch (i).getToggleState())
            on.push_back (i + 1);
    return on;
}

// Sets every switch silently, so no listener or attachment sees the change.
void setAll (KaStepSEQ_StepOnOffPanel& panel, const std::vector<int>& onStepNumbers)
{
    for (int i = 0; i < 16; ++i)
        panel.getSwitch (i).setToggleState (std::find (onStepNumbers.begin(), onStepNumbers.end(), i + 1) != onStepNumbers.end(), juce::dontSendNotification);
}

/** Centre of switch `step` (1..16). */
juce::Point<float> centreOf (KaStepSEQ_StepOnOffPanel& panel, int step)
{
    return panel.getStepRect (step - 1).getCentre().toFloat();
}
} // namespace

TEST (KaStepRowLayout, CentresSixteenColumnsLessAPixelEachSide)
{
    struct Case
    {
        int width, firstX, stepWidth, column;
    };
    // For 810 px, each column is 810 / 16 = 50 and the 10 spare px give a first x of 5 + 1. Each
    // switch is 50 − 2 = 48 px wide. For 100 px, columns are 6, the first x is 2 + 1 and the width
    // is 4. A width of 16 or 0 gives zero-width switches starting at 1.
    for (const auto& c : { Case{ 810, 6, 48, 50 }, Case{ 100, 3, 4, 6 }, Case{ 16, 1, 0, 1 }, Case{ 0, 1, 0, 0 } })
    {
        const auto rects = KaStepRowLayout::compute (c.width, 30);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (rects[(size_t) i], juce::Rectangle<int> (c.firstX + i * c.column, 0, c.stepWidth, 30)) << "width " << c.width << ", step " << i + 1;
    }
}

TEST (KaStepSEQ_StepOnOffPanel, PressAndDragFlipEachSwitchTheyEnter)
{
    KaStepSEQ_StepOnOffPanel panel;
    panel.setSize (810, 20);
    katest::ClickCounter clicks;
    for (int i = 0; i < 16; ++i)
        panel.getSwitch (i).addListener (&clicks);
    katest::SyntheticMouse mouse (panel);
    const auto flips = [&] (int step)
    { return clicks.count (panel.getSwitch (step - 1)); };

    // The press alone flips the switch under it.
    mouse.press (centreOf (panel, 4));
    pump();
    EXPECT_EQ (flips (4), 1);

    // Moving within switch 4 does not flip it again, and entering switches 5, 6 and 7 flips each
    // of them once.
    mouse.drag (centreOf (panel, 4) + juce::Point<float> (10.0f, 0.0f));
    for (int step : { 5, 6, 7 })
        mouse.drag (centreOf (panel, step));
    pump();
    for (int step : { 4, 5, 6, 7 })
        EXPECT_EQ (flips (step), 1) << "step " << step;

    // Dragging back into a switch flips it again.
    mouse.drag (centreOf (panel, 6));
    pump();
    EXPECT_EQ (flips (6), 2) << "back into switch 6";

    // Out through the two-pixel gap after switch 6 and back in.
    mouse.drag ({ (float) panel.getStepRect (5).getRight(), 10.0f });
    mouse.drag (centreOf (panel, 6));
    mouse.release (centreOf (panel, 6));
    pump();
    EXPECT_EQ (flips (6), 3);
    EXPECT_EQ (clicks.clicked.size(), 6u);

    // A press in the margin left of switch 1 flips nothing.
    mouse.click ({ 3.0f, 10.0f });
    pump();
    EXPECT_EQ (clicks.clicked.size(), 6u);

    for (int i = 0; i < 16; ++i)
        panel.getSwitch (i).removeListener (&clicks);
}

TEST (KaStepSEQ_StepOnOffPanel, SwitchesCarryTheirParametersAndLineUpWithTheStepColumns)
{
    katest::TestProcessor tp;
    KaStepSEQ_StepOnOffPanel panel;
    panel.setSize (810, 20);
    // Binds switch i to prefix + (i + 1), which means m1_sseq_on1 … m1_sseq_on16 here.
    panel.attachButtons (*tp.processor.parameterState, "m1_sseq_on");
    EXPECT_EQ (onSteps (panel).size(), 16u) << "every step on by default";

    katest::SyntheticMouse mouse (panel);
    mouse.click (centreOf (panel, 4));
    pump();
    // Clicking switch 4 turns only on4 off, and its neighbour stays on.
    EXPECT_EQ (tp.rangeValue ("m1_sseq_on4"), 0.0f);
    EXPECT_EQ (tp.rangeValue ("m1_sseq_on3"), 1.0f);

    const auto columns = KaStepRowLayout::compute (810, 20);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (panel.getSwitch (i).getBounds(), columns[(size_t) i]) << "switch " << i + 1;
        EXPECT_EQ (panel.getSwitch (i).getName(), "Step OnOff");
    }
}

TEST (KaStepSEQ_StepOnOffPanel, TheWindowFadesTheOtherSwitchesWithoutDisablingThem)
{
    struct Case
    {
        int start, size;
        std::vector<int> full;
    };
    // Start 14 with size 3 covers steps 15, 16, 1 and 2. Size 15 covers all sixteen, and size 0
    // keeps only step start + 1, which is 6.
    const Case cases[] = { { 14, 3, { 15, 16, 1, 2 } }, { 0, 15, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } }, { 5, 0, { 6 } } };
    KaStepSEQ_StepOnOffPanel panel;
    for (const auto& c : cases)
    {
        panel.setWindow (c.start, c.size);
        for (int step = 1; step <= 16; ++step)
        {
            const bool inWindow = std::find (c.full.begin(), c.full.end(), step) != c.full.end();
            // The tolerance is half of one 1/255 step around 1.0 or 0.25.
            EXPECT_NEAR (panel.getSwitch (step - 1).getAlpha(), inWindow ? 1.0f : 0.25f, 0.5f / 255.0f) << "window " << c.start << "+" << c.size << ", step " << step;
            EXPECT_TRUE (panel.getSwitch (step - 1).isEnabled());
        }
    }
}

TEST (KaStepSEQ_StepOnOffPanel, RotationMovesTheWindowsStatesOneStep)
{
    struct Case
    {
        int direction, start, size;
        std::vector<int> before, after;
    };
    // Direction 1 shifts right and 0 shifts left, wrapping only inside the window. With 14+3, a
    // right shift moves step 2 to step 15, while step 5 lies outside and stays put. Size 0 leaves
    // the state unchanged.
    const Case cases[] = {
        { 1, 0, 15, { 16 }, { 1 } },
        { 1, 0, 15, { 3, 9 }, { 4, 10 } },
        { 0, 0, 15, { 1 }, { 16 } },
        { 1, 14, 3, { 2 }, { 15 } },
        { 0, 14, 3, { 15 }, { 2 } },
        { 1, 14, 3, { 5, 16 }, { 1, 5 } },
        { 0, 7, 0, { 8 }, { 8 } },
    };
    // One panel is reused for every case, so setAll resets every switch before each rotation.
    KaStepSEQ_StepOnOffPanel panel;
    for (const auto& c : cases)
    {
        setAll (panel, c.before);
        panel.rotateStates (c.direction, c.start, c.size);
        EXPECT_EQ (onSteps (panel), c.after) << "direction " << c.direction << ", window " << c.start << "+" << c.size;
    }
}

TEST (KaStepSEQ_StepOnOffPanel, StateTreeHoldsSixteenStepsAndAMissingOneMeansOn)
{
    katest::TestProcessor tp;
    KaStepSEQ_StepOnOffPanel panel;
    panel.attachButtons (*tp.processor.parameterState, "m2_slfo_on");

    // The tree type is "steponoff", with sixteen integer properties onoff_step1 … onoff_step16 in
    // order, all set to 1.
    auto& tree = panel.getState();
    EXPECT_EQ (tree.getType().toString(), "steponoff");
    ASSERT_EQ (tree.getNumProperties(), 16);
    for (int k = 1; k <= 16; ++k)
    {
        EXPECT_EQ (tree.getPropertyName (k - 1).toString(), "onoff_step" + juce::String (k));
        EXPECT_TRUE (tree.getProperty ("onoff_step" + juce::String (k)).isInt());
        EXPECT_EQ ((int) tree.getProperty ("onoff_step" + juce::String (k)), 1);
    }

    // The type name is ignored, and step 9 is left out on purpose. Switch 9 is turned off
    // beforehand, so the rule that a missing entry means on can be seen.
    juce::ValueTree loaded ("anything");
    for (int k = 1; k <= 16; ++k)
        if (k != 9)
            loaded.setProperty ("onoff_step" + juce::String (k), k == 5 || k == 12 ? 0 : 1, nullptr);
    panel.getSwitch (8).setToggleState (false, juce::sendNotification);
    panel.setState (loaded);
    pump();
    EXPECT_EQ (onSteps (panel), std::vector<int> ({ 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16 }));
    EXPECT_EQ (tp.rangeValue ("m2_slfo_on5"), 0.0f);
    EXPECT_EQ (tp.rangeValue ("m2_slfo_on12"), 0.0f);
    EXPECT_EQ (tp.rangeValue ("m2_slfo_on9"), 1.0f) << "missing: on";
    EXPECT_EQ ((int) panel.getState().getProperty ("onoff_step5"), 0);
    // ValueTree equality compares the shared underlying object, so the panel holds the given tree
    // itself rather than an equal copy.
    EXPECT_TRUE (panel.getState() == loaded) << "the panel shares the tree it was given";
}

TEST (BindingAudit, KaStepSEQ_StepOnOffPanel)
{
    katest::TestProcessor tp;
    for (const char* prefix : { "m1_sseq_on", "m2_sseq_on", "m1_slfo_on", "m2_slfo_on" })
    {
        KaStepSEQ_StepOnOffPanel panel;
        panel.attachButtons (*tp.processor.parameterState, prefix);
        ASSERT_NE (panel.getBinder(), nullptr);
        // Each of the four prefixes must give a clean audit with sixteen bindings, the last one
        // bound to prefix + "16".
        KATEST_EXPECT_CLEAN_AUDIT (*panel.getBinder(), tp.processor, 16);
        EXPECT_EQ (panel.getBinder()->getBindings().back().paramId, juce::String (prefix) + "16");
    }
}
