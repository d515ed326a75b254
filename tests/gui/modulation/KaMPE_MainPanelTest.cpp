/*
 * Checks the main envelope editor panel, built over fake ports: its controls, sync switching
 * between a division box and a speed knob, the push buttons that randomise, reset and shift
 * points, state round trips, zero-height layout, and parameter bindings for each unit. The Editor
 * fixture clicks a button by component ID and pumps messages after each click. A final test drives
 * a real pointer to check that holding an arrow button repeats the shift.
 */
#include "gui/modulation/KaMPE_MainPanel.h"
#include "support/BindingAudit.h"
#include "support/FakePorts.h"
#include "support/PointerDriver.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
void pump (int ms = 20)
{
    katest::TestProcessor::pumpMessages (ms);
}

struct Editor
{
    katest::FakePorts fakes;
    KaMPE_MainPanel panel{ fakes.ports() };

    Editor() { panel.setSize (600, 300); }

    static void clickNow (juce::Button& b)
    {
        b.triggerClick(); // posts the click
        pump();
    }

    void click (const juce::String& id)
    {
        // Searches the preset row buttons and the sync button first, then the four push buttons;
        // the first matching ID wins, and FAIL ends the test if there is none.
        for (auto* b : { &panel.presetPanel.previousButton, &panel.presetPanel.nextButton, &panel.presetPanel.menuButton, &panel.syncButton })
            if (b->getComponentID() == id)
                return clickNow (*b);
        for (int i = 0; i < 4; ++i)
            if (panel.getPushButton (i).getComponentID() == id)
                return clickNow (panel.getPushButton (i));
        FAIL() << "no button " << id;
    }
};
} // namespace

TEST (KaMPE_MainPanel, BuildsItsControlsAsListed)
{
    Editor e;
    auto& p = e.panel;
    // 28 divisions from "1/64" to "32/1", with "1/4" at index 12.
    ASSERT_EQ (p.loopSpeedSyncBox.getNumItems(), 28);
    EXPECT_EQ (p.loopSpeedSyncBox.getItemText (0), "1/64");
    EXPECT_EQ (p.loopSpeedSyncBox.getItemText (12), "1/4");
    EXPECT_EQ (p.loopSpeedSyncBox.getItemText (27), "32/1");
    EXPECT_EQ (p.loopSpeedKnob.getName(), "loopSpdHz");
    EXPECT_EQ (p.loopSpeedKnob.getTooltip(), "Speed  :  set the loop speed");
    EXPECT_EQ (p.syncButton.getComponentID(), "sync");
    EXPECT_EQ (p.presetPanel.menuButton.getButtonText(), "Preset");

    const char* ids[] = { "rnd", "rst", "left", "right" };
    const char* texts[] = { "R", "C", "<", ">" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.getPushButton (i).getComponentID(), ids[i]);
        EXPECT_EQ (p.getPushButton (i).getButtonText(), texts[i]);
        EXPECT_TRUE (p.getPushButton (i).isVisible());
    }
    EXPECT_TRUE (p.loopSpeedKnob.isVisible());
    EXPECT_FALSE (p.loopSpeedSyncBox.isVisible());
}

TEST (KaMPE_MainPanel, SyncFromAnySourceChoosesDivisionsOrKnob)
{
    katest::TestProcessor tp;
    Editor e;
    // Unit 0 binds the panel to the m1_ parameters.
    e.panel.attachToState (*tp.processor.parameterState, 0);
    EXPECT_EQ (e.panel.loopSpeedSyncBox.getText(), "1/4") << "the default division 12";

    auto* sync = tp.processor.parameterState->getParameter ("m1_mpenv_sync");
    // A change made on the host side reaches the panel only after the message loop has run.
    sync->setValueNotifyingHost (1.0f);
    pump();
    EXPECT_TRUE (e.panel.loopSpeedSyncBox.isVisible());
    EXPECT_FALSE (e.panel.loopSpeedKnob.isVisible());

    e.click ("sync");
    EXPECT_FALSE (e.panel.loopSpeedSyncBox.isVisible());
    EXPECT_TRUE (e.panel.loopSpeedKnob.isVisible());
    // The click writes back to the parameter: sync goes from 1 to 0 in its range.
    EXPECT_EQ (tp.rangeValue ("m1_mpenv_sync"), 0.0f);
}

TEST (KaMPE_MainPanel, PushButtonsRandomiseClearAndShift)
{
    Editor e;
    auto& field = e.panel.getField();
    e.click ("rnd");
    EXPECT_GE (field.getNumPoints(), 3);
    // Randomising marks the name with '*', and the preset row's button text catches up only after
    // a pump.
    EXPECT_TRUE (e.panel.presetName.toString().endsWithChar ('*'));
    pump();
    EXPECT_EQ (e.panel.presetPanel.menuButton.getButtonText(), e.panel.presetName.toString()) << "the row shows the new name";

    e.click ("rst");
    EXPECT_EQ (field.getNumPoints(), 1);
    EXPECT_EQ (e.panel.presetName.toString(), "init*");

    // The point starts at x 0, so one left shift wraps it to 0.99.
    e.click ("left");
    EXPECT_NEAR (field.getPoint (0)->xfactor, 0.99f, 1.0e-6f);
    // From 0.99, two right shifts pass the right edge and wrap round to 0.01.
    e.click ("right");
    e.click ("right");
    EXPECT_NEAR (field.getPoint (0)->xfactor, 0.01f, 1.0e-5f);

    e.panel.randomiseOrReset (7);
    EXPECT_EQ (field.getNumPoints(), 1) << "other modes do nothing";
}

TEST (KaMPE_MainPanel, StateCarriesNameAndFileAndAnEmptyTreeKeepsThePoints)
{
    Editor e;
    e.panel.getField().setState (juce::ValueTree::fromXml (R"(<parent><poinst1 xfactor="0" yfactor="0.5" breakflag="1"/><poinst2 xfactor="0.5" yfactor="0.25" breakflag="1"/></parent>)"));
    e.panel.presetName = "Mine";
    e.panel.currentPresetFile = "/tmp/x.kampe";

    // The copy holds the name, the file path and one child per point (two here).
    const auto state = e.panel.getState().createCopy();
    EXPECT_EQ (state["presetname"].toString(), "Mine");
    EXPECT_EQ (state["loadedpresetpath"].toString(), "/tmp/x.kampe");
    EXPECT_EQ (state.getNumChildren(), 2);

    // A bare "parent" resets the name and the file but must keep the field's points.
    e.panel.setState (juce::ValueTree ("parent"));
    EXPECT_EQ (e.panel.presetName.toString(), "Preset");
    EXPECT_TRUE (e.panel.currentPresetFile.isEmpty());
    EXPECT_EQ (e.panel.getField().getNumPoints(), 2);

    Editor other;
    other.panel.setState (state);
    EXPECT_EQ (other.panel.presetName.toString(), "Mine");
    EXPECT_EQ (other.panel.currentPresetFile, "/tmp/x.kampe");
    ASSERT_EQ (other.panel.getField().getNumPoints(), 2);
    EXPECT_FLOAT_EQ (other.panel.getField().getPoint (1)->yfactor, 0.25f);
}

TEST (KaMPE_MainPanel, AZeroHeightGivesEmptyRectangles)
{
    Editor e;
    // A height of 0 must not give the children negative sizes.
    e.panel.setSize (600, 0);
    EXPECT_GE (e.panel.envPanel.getHeight(), 0);
    EXPECT_GE (e.panel.presetPanel.getWidth(), 0);
    EXPECT_EQ (e.panel.presetPanel.getHeight(), 0);
}

TEST (BindingAudit, KaMPE_MainPanel)
{
    katest::TestProcessor tp;
    juce::StringArray all;
    // Units 0 and 1 each get their own binder, checked on its own; the ids are then gathered
    // across both.
    for (int unit = 0; unit < 2; ++unit)
    {
        Editor e;
        e.panel.attachToState (*tp.processor.parameterState, unit);
        ASSERT_NE (e.panel.getBinder(), nullptr);
        KATEST_EXPECT_CLEAN_AUDIT (*e.panel.getBinder(), tp.processor, 3);
        for (const auto& b : e.panel.getBinder()->getBindings())
            all.addIfNotAlreadyThere (b.paramId);
    }
    // Six distinct ids across both units, with both m1_ and m2_ ids present.
    EXPECT_EQ (all.size(), 6) << all.joinIntoString (", ");
    EXPECT_TRUE (all.contains ("m1_mpenv_frate"));
    EXPECT_TRUE (all.contains ("m2_mpenv_sync"));
}

// Held down, an arrow keeps shifting the points: once after 280 ms, then every 200 ms. Without the
// repeat a hold shifted them only once, on release.
TEST (RealPointer, AHeldArrowShiftsThePointsAgainAndAgain)
{
    if (!katest::PointerDriver::isAvailable())
        GTEST_SKIP() << "no display";

    Editor e;
    auto& field = e.panel.getField();
    field.setState (juce::ValueTree::fromXml (R"(<parent><poinst1 xfactor="0.5" yfactor="0.5" breakflag="1"/></parent>)"));
    // Counts left shifts from 0.5, one per step of 0.01.
    const auto shifts = [&]
    { return juce::roundToInt ((0.5f - field.getPoint (0)->xfactor) / 0.01f); };

    katest::PointerDriver pointer;
    pointer.showOnDesktop (e.panel, { 100, 100 });
    ASSERT_TRUE (e.panel.isShowing());
    auto& left = e.panel.getPushButton (2);
    pointer.moveOver (left);
    ASSERT_TRUE (pointer.waitFor ([&]
                                  { return left.isOver(); }));

    // Taken before the press, so the elapsed time measured later is never less than the time the
    // button has been down.
    const auto pressedAfter = juce::Time::getMillisecondCounter(); // the button goes down later than this
    if (!pointer.press())
    {
        e.panel.removeFromDesktop();
        GTEST_SKIP() << "no X test extension";
    }
    ASSERT_TRUE (pointer.waitFor ([&]
                                  { return left.isDown(); }));
    katest::PointerDriver::pump (150);
    const auto shiftsSoFar = shifts();
    // The no-shift check runs only when less than 270 ms have passed, because a slow loop could
    // already have reached the first repeat.
    if (juce::Time::getMillisecondCounter() - pressedAfter < 270) // a stalled loop may have passed the delay
    {
        EXPECT_EQ (shiftsSoFar, 0) << "no repeat before the first delay";
    }

    EXPECT_TRUE (pointer.waitFor ([&]
                                  { return shifts() >= 3; }))
        << "repeats while held: " << shifts();
    // The panel leaves the desktop before the test ends, so no window outlives the Editor.
    pointer.release();
    katest::PointerDriver::pump (50);
    e.panel.removeFromDesktop();
}
