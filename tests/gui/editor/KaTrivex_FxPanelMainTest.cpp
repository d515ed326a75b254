/*
 * Checks the effect section that holds two unit panels behind a unit selector and a routing
 * selector. A click on the unit selector switches the view at once but writes fx_unitsel through a
 * posted message. A change arriving from the host lights the selector button at once but swaps the
 * shown panel only at the section's next timer poll. The routing selector writes fx_rout and
 * leaves the shown panel alone. Only the shown panel is visible, enabled and laid out, and a base
 * colour reaches both selectors and both unit panels.
 */
#include "gui/editor/KaTrivex_FxPanelMain.h"
#include "support/BindingAudit.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Sets a parameter as a host would, converting a value in the parameter's own range to the
// normalised form. For example, 1 for fx_unitsel selects the second unit.
void hostSets (katest::TestProcessor& tp, const juce::String& id, float rangeValue)
{
    auto* parameter = tp.processor.parameterState->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rangeValue));
}

/** Which unit panel is on view, checking that the other one is hidden and disabled. */
int panelOnView (const KaTrivex_FxPanelMain& section)
{
    // Besides returning the shown index, asserts that exactly one panel is visible and that each
    // panel is enabled only while visible.
    const auto* first = section.getUnitPanel (0);
    const auto* second = section.getUnitPanel (1);
    EXPECT_NE (first->isVisible(), second->isVisible());
    EXPECT_EQ (first->isVisible(), first->isEnabled());
    EXPECT_EQ (second->isVisible(), second->isEnabled());
    return second->isVisible() ? 1 : 0;
}

/** The selector hands a click to its parameter through a message. */
void settle() { katest::TestProcessor::pumpMessages (20); }

juce::Point<float> centreOf (const KaTrivex_FxPanelMain& section, juce::Component& button)
{
    // Converts the button's centre from the selector's coordinates into the section's, because the
    // synthetic mouse is attached to the section and the buttons sit inside the selectors.
    return section.getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat();
}
} // namespace

TEST (BindingAudit, KaTrivex_FxPanelMain)
{
    katest::TestProcessor tp;
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    // The section's own binders must audit clean with a count of 2. The unit panels carry their
    // own binders, which are checked in their own test.
    KATEST_EXPECT_CLEAN_AUDIT (section.getBinders(), tp.processor, 2);
}

TEST (KaTrivex_FxPanelMain, UnitPanelsAreBoundToTheirOwnSlots)
{
    katest::TestProcessor tp;
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    for (int unit : { 0, 1 })
    {
        EXPECT_EQ (section.getUnitPanel (unit)->getUnitIndex(), unit);
        // Unit 0 binds fx1_ parameters and unit 1 binds fx2_ parameters, so the first binding's ID
        // shows which slot a panel is wired to.
        EXPECT_EQ (section.getUnitPanel (unit)->binder.getBindings().front().paramId, "fx" + juce::String (unit + 1) + "_k1");
    }
    // An index past the second unit returns null.
    EXPECT_EQ (section.getUnitPanel (2), nullptr);
}

TEST (KaTrivex_FxPanelMain, ARestoredSecondUnitShowsWithinOnePoll)
{
    katest::TestProcessor tp;
    // The unit is set before the section exists, as a restored state would set it.
    hostSets (tp, "fx_unitsel", 1.0f);
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    section.setSize (392, 262);

    EXPECT_TRUE (section.unitButton.getButton (1).getToggleState()) << "\"FX2\" is lit from construction";
    // The view has not followed yet: the first unit stays shown until a poll reads the parameter.
    EXPECT_EQ (panelOnView (section), 0) << "before the first poll";

    EXPECT_TRUE (katest::TestProcessor::pumpMessagesUntil ([&]
                                                           { return panelOnView (section) == 1; }));
    // The shown panel fills the content area, which at 392 x 262 starts at (10, 53) and is 372 x
    // 195.
    EXPECT_EQ (section.getUnitPanel (1)->getBounds(), juce::Rectangle<int> (10, 53, 372, 195));

    // Host automation back to the first unit: the button at once, the view at the next poll.
    hostSets (tp, "fx_unitsel", 0.0f);
    // The host change lights the first button at once, while the panel swap waits for the poll.
    EXPECT_TRUE (section.unitButton.getButton (0).getToggleState());
    EXPECT_TRUE (katest::TestProcessor::pumpMessagesUntil ([&]
                                                           { return panelOnView (section) == 0; }));
}

TEST (KaTrivex_FxPanelMain, ClickingTheUnitSelectorSwitchesAtOnce)
{
    katest::TestProcessor tp;
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    section.setSize (392, 262);
    katest::SyntheticMouse mouse (section);

    mouse.click (centreOf (section, section.unitButton.getButton (1)));
    // The click updates the shown unit synchronously, before the parameter has been written.
    EXPECT_EQ (section.getShownUnit(), 1) << "at once";
    settle();
    EXPECT_EQ (tp.rangeValue ("fx_unitsel"), 1.0f);
    EXPECT_EQ (panelOnView (section), 1);
    EXPECT_EQ (section.getUnitPanel (1)->getBounds(), juce::Rectangle<int> (10, 53, 372, 195));

    // Resizing now leaves the hidden panel where it was.
    const auto hiddenBounds = section.getUnitPanel (0)->getBounds();
    // Hidden panels are not laid out on resize, so the first panel keeps its old bounds.
    section.setSize (500, 300);
    EXPECT_EQ (section.getUnitPanel (0)->getBounds(), hiddenBounds);

    // Clicking the button that is already selected keeps the selection and the value at 1.
    mouse.click (centreOf (section, section.unitButton.getButton (1)));
    settle();
    EXPECT_EQ (tp.rangeValue ("fx_unitsel"), 1.0f);
    EXPECT_EQ (panelOnView (section), 1);

    mouse.click (centreOf (section, section.unitButton.getButton (0)));
    // Switching back by click is also immediate, before any message is pumped.
    EXPECT_EQ (panelOnView (section), 0);
    settle();
    EXPECT_EQ (tp.rangeValue ("fx_unitsel"), 0.0f);
    EXPECT_EQ (panelOnView (section), 0);
    // The first panel, left unchanged during the resize, now matches the second because showing it
    // lays it out at the current size.
    EXPECT_EQ (section.getUnitPanel (0)->getBounds(), section.getUnitPanel (1)->getBounds()) << "laid out when shown";
}

TEST (KaTrivex_FxPanelMain, TheRoutingSelectorWritesTheOrderAndLeavesTheView)
{
    katest::TestProcessor tp;
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    section.setSize (392, 262);
    katest::SyntheticMouse mouse (section);

    ASSERT_EQ (section.routeButton.getButton (1).getButtonText(), "FX2 > FX1");
    mouse.click (centreOf (section, section.routeButton.getButton (1)));
    settle();
    EXPECT_EQ (tp.rangeValue ("fx_rout"), 1.0f);
    EXPECT_EQ (panelOnView (section), 0);
    // Calls the poll directly, as the timer would. The routing value must not be read as a unit
    // choice.
    section.timerCallback(); // a poll
    EXPECT_EQ (panelOnView (section), 0);
    EXPECT_EQ (section.routeButton.getButton (1).getTooltip(), "FX Unit Routing  :  changes the order of fx processing");
}

TEST (KaTrivex_FxPanelMain, LaysOutAtItsSizeInTheWindow)
{
    katest::TestProcessor tp;
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    section.setSize (392, 262);

    // The two selectors sit side by side along the top, with the unit panel below them.
    EXPECT_EQ (section.unitButton.getBounds(), juce::Rectangle<int> (7, 3, 133, 37));
    EXPECT_EQ (section.routeButton.getBounds(), juce::Rectangle<int> (170, 3, 215, 37));
    EXPECT_EQ (section.getUnitPanel (0)->getBounds(), juce::Rectangle<int> (10, 53, 372, 195));

    // Inside a 133 x 37 selector: margin 4, inner width 125, buttons 57 wide with a gap of 5.
    EXPECT_EQ (section.unitButton.getButton (0).getBounds(), juce::Rectangle<int> (7, 4, 57, 29));
    // The second button starts at 7 + 57 + 5 = 69.
    EXPECT_EQ (section.unitButton.getButton (1).getBounds(), juce::Rectangle<int> (69, 4, 57, 29));

    // Zero and tiny sizes must leave no child with a negative width or height.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (392, 3), juce::Point<int> (4, 262) })
    {
        section.setSize (size.x, size.y);
        for (auto* child : section.getChildren())
            EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << size.toString();
    }
}

TEST (KaTrivex_FxPanelMain, ABaseColourReachesSelectorsAndUnitPanels)
{
    katest::TestProcessor tp;
    KaTrivex_FxPanelMain section (*tp.processor.parameterState);
    // Selector faces use a fixed colour slightly darker than the section grey, for both off and
    // on, with black off-text.
    const auto face = juce::Colour (0xff2f3337).darker (0.11f);
    for (auto* selector : std::initializer_list<KaTrivex_FxPanel_PairSelector*>{ &section.unitButton, &section.routeButton })
        for (int i : { 0, 1 })
        {
            EXPECT_EQ (selector->getButton (i).findColour (juce::TextButton::buttonColourId), face);
            EXPECT_EQ (selector->getButton (i).findColour (juce::TextButton::buttonOnColourId), face);
            EXPECT_EQ (selector->getButton (i).findColour (juce::TextButton::textColourOffId), juce::Colour (0xff000000));
        }

    const juce::Colour base (0xffc04020);
    section.setBaseColour (base);
    // Only the lit text takes the base colour, brightened by 0.35, in both selectors. The face
    // stays fixed.
    EXPECT_EQ (section.unitButton.getButton (0).findColour (juce::TextButton::textColourOnId), base.brighter (0.35f));
    EXPECT_EQ (section.routeButton.getButton (1).findColour (juce::TextButton::textColourOnId), base.brighter (0.35f));
    EXPECT_EQ (section.routeButton.getButton (1).findColour (juce::TextButton::buttonColourId), face);
    for (int unit : { 0, 1 })
        EXPECT_EQ (section.getUnitPanel (unit)->getBaseColour(), base);
}
