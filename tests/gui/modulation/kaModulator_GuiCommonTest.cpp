/*
 * Tests the shared base of the modulation editor panels: base-colour handling, the default virtual
 * operations, the centre-snapping slider, and popup menu placement and delivery. CountingPanel
 * overrides only updateColours, where it counts calls. Every other behaviour checked here is the
 * base class's own.
 */
#include "gui/modulation/kaModulator_GuiCommon.h"
#include "support/FakePorts.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct CountingPanel : kaModulator_GuiCommon
{
    int colourUpdates = 0;
    // The count shows whether setBaseColour called updateColours and how often.
    void updateColours() override { ++colourUpdates; }
};
} // namespace

TEST (kaModulator_GuiCommon, SetBaseColourStoresItAndAlwaysRecolours)
{
    CountingPanel panel;
    EXPECT_EQ (panel.getBaseColour(), juce::Colour (0xff59bed2));

    // Passing the default colour again still triggers updateColours.
    panel.setBaseColour (juce::Colour (0xff59bed2));
    EXPECT_EQ (panel.colourUpdates, 1) << "an unchanged colour still recolours";

    panel.setBaseColour (juce::Colour (0xffd25959));
    EXPECT_EQ (panel.colourUpdates, 2);
    // The base colour lives in slot 4 of themeColour, and the other slots keep their values.
    EXPECT_EQ (panel.themeColour[4], juce::Colour (0xffd25959));
    EXPECT_EQ (panel.themeColour[0], juce::Colour (0xff000000)) << "only the base colour is replaced";
}

TEST (kaModulator_GuiCommon, DefaultOperationsDoNothing)
{
    // The processor gives attachToState a real parameter state, so the test can show that the
    // default attach links nothing.
    katest::TestProcessor tp;
    const float rateBefore = tp.rangeValue ("m1_lfo_rate");
    juce::Value engineValue (0.3), lfoValue (0.7);

    CountingPanel panel;
    panel.setPresetFolder ("/tmp/somewhere");
    panel.setState (juce::ValueTree ("parent"));
    panel.setEngine (nullptr);
    panel.randomiseOrReset (0);
    panel.randomiseOrReset (1);
    panel.connectEngineValue (engineValue);
    panel.connectLfoValue (lfoValue);
    panel.attachToState (*tp.processor.parameterState, 0);
    // If the default connect or attach had linked anything, this change could move the rate
    // parameter.
    engineValue = 0.9;
    EXPECT_EQ (tp.rangeValue ("m1_lfo_rate"), rateBefore);

    EXPECT_FALSE (panel.getState().isValid());
    EXPECT_EQ (panel.getState().getNumProperties(), 0);
    EXPECT_EQ (panel.getState().getNumChildren(), 0);
    EXPECT_TRUE (panel.getPresetFolder().isEmpty());
    EXPECT_EQ (panel.getNumChildComponents(), 0);
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_FALSE (panel.isOpaque());
    EXPECT_EQ (panel.colourUpdates, 0);
    EXPECT_EQ (panel.getLayoutBounds(), juce::Rectangle<int>());
}

TEST (kaModulator_GuiCommon, CenterSnapSliderSnapsStrictlyInsideTheFloatBounds)
{
    struct Case
    {
        double attempted, expected;
    };
    // Only values strictly between the float roundings of 0.48 and 0.52 snap to 0.5. The double
    // 0.48 lies above float 0.48 (≈0.4799999893), so it snaps. The double 0.52 is not below float
    // 0.52 (≈0.5199999809), so it stays. 0.4799999 lies below float 0.48 and stays, while
    // 0.5199999 lies below float 0.52 and snaps.
    const Case cases[] = {
        { 0.48, 0.5 },  // above 0.47999998927116394
        { 0.52, 0.52 }, // not below 0.5199999809265137
        { 0.4799999, 0.4799999 },
        { 0.5199999, 0.5 },
        { 0.5, 0.5 },
        { 0.0, 0.0 },
        { 1.0, 1.0 },
    };

    kaModulator_GuiCommon::CenterSnapSlider slider;
    for (const auto& c : cases)
        for (auto mode : { juce::Slider::notDragging, juce::Slider::absoluteDrag, juce::Slider::velocityDrag })
            EXPECT_EQ (slider.snapValue (c.attempted, mode), c.expected) << "attempted " << c.attempted;

    slider.setRange (0.0, 1.0);
    slider.setValue (0.51);
    EXPECT_EQ (slider.getValue(), 0.51) << "a set value is not snapped; only drags are";
}

TEST (kaModulator_GuiCommon, PopupMenusAreSizedFromTheTopLevelComponent)
{
    juce::Component top;
    juce::Component middle;
    CountingPanel panel;
    top.setSize (1198, 711);
    middle.setBounds (10, 10, 400, 300);
    panel.setBounds (5, 5, 100, 100);
    top.addAndMakeVisible (middle);
    middle.addAndMakeVisible (panel);
    juce::TextButton button;
    panel.addAndMakeVisible (button);

    // The sizes come from the top-level component, not from the panel or its parent. The expected
    // values equal 13% of the top width (1198 → 155.74, rounded to 156) and 5% of its height (711
    // → 35.55, rounded to 36).
    const auto placement = panel.getMenuPlacement (button);
    EXPECT_EQ (placement.target, &button) << "the menu opens at the button that asked for it";
    EXPECT_EQ (placement.minimumWidth, 156);      // 155.74
    EXPECT_EQ (placement.standardItemHeight, 36); // 35.55
    EXPECT_EQ (placement.maximumColumns, 16);

    katest::FakeDialogPort dialogs;
    // The fake dialog port answers the first menu with item id 3.
    dialogs.answers.push_back (3);
    int result = -1;
    juce::PopupMenu menu;
    menu.addItem (3, "Three");
    EXPECT_TRUE (panel.showPopupMenu (dialogs, menu, button, [&] (int r)
                                      { result = r; }));
    EXPECT_EQ (result, -1) << "the answer arrives later, never from inside the call";
    // The result callback runs only once the message loop dispatches it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (result, 3);

    const auto menus = dialogs.callsOf (katest::FakeDialogPort::Kind::menu);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].placement.target, &button);
    EXPECT_EQ (menus[0].placement.minimumWidth, 156);
    EXPECT_EQ (menus[0].placement.standardItemHeight, 36);
    EXPECT_EQ (menus[0].placement.maximumColumns, 16);

    top.removeChildComponent (&middle);
    panel.setSize (300, 200);
    middle.removeChildComponent (&panel);
    // Once detached, the panel's own 300-pixel width is the base: 300 × 0.13 = 39.
    EXPECT_EQ (panel.getMenuPlacement (button).minimumWidth, 39) << "a panel without parent is its own top level";
    panel.removeChildComponent (&button);
}
