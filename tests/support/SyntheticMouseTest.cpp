/*
 * Tests SyntheticMouse against a bound slider and against a Probe component that logs what reaches
 * it. The slider test checks that a drag on the panel reaches the child slider and moves the bound
 * parameter. The Probe tests check event order, positions and click counts, and how popup clicks
 * show both in the event and in the current modifiers.
 */
#include "support/SyntheticMouse.h"
#include "gui/KaParamBinder.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** Records what reaches it. */
struct Probe : juce::Component
{
    juce::StringArray events;
    bool lastWasPopup = false;
    bool currentWasPopup = false;
    int lastClicks = 0;

    void note (const char* what, const juce::MouseEvent& e)
    {
        // Positions are logged in the receiver's own coordinates, which here are the same as the
        // root's.
        events.add (what + juce::String (" ") + e.position.toString());
        lastClicks = e.getNumberOfClicks();
    }
    void mouseDown (const juce::MouseEvent& e) override
    {
        note ("down", e);
        // Both the event's modifiers and the global ones are sampled during the press, while the
        // button is held.
        lastWasPopup = e.mods.isPopupMenu();
        currentWasPopup = juce::ModifierKeys::currentModifiers.isPopupMenu();
    }
    void mouseDrag (const juce::MouseEvent& e) override { note ("drag", e); }
    void mouseUp (const juce::MouseEvent& e) override { note ("up", e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { note ("double", e); }
};

/** A bound horizontal slider filling a 200 x 20 panel, right of a 20-pixel margin. */
struct SliderPanel : juce::Component
{
    juce::Slider slider{ juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    KaParamBinder binder;

    explicit SliderPanel (juce::AudioProcessorValueTreeState& state)
        : binder (state)
    {
        addAndMakeVisible (slider);
        setSize (220, 20);
        // The slider spans panel x 20 to 220, so panel x 120 is its middle.
        slider.setBounds (20, 0, 200, 20);
        binder.bind (slider, "in_lev");
    }
};
} // namespace

TEST (SyntheticMouse, DragMovesABoundSliderAndItsParameter)
{
    katest::TestProcessor tp;
    SliderPanel panel (*tp.processor.parameterState);
    katest::SyntheticMouse mouse (panel);

    // JUCE's linear slider leaves a margin of its thumb at either end.
    mouse.dragFromTo ({ 120.0f, 10.0f }, { 220.0f, 10.0f });
    EXPECT_EQ (mouse.getPressedComponent(), &panel.slider) << "the press went to the child under the point";
    // The drag ends on the slider's right edge, beyond the thumb margin, so the value is at the
    // top of its range.
    EXPECT_FLOAT_EQ ((float) panel.slider.getValue(), 1.0f);
    EXPECT_FLOAT_EQ (tp.rangeValue ("in_lev"), 1.0f);

    // The reverse drag ends on the left edge, at panel x 20, giving the bottom of the range.
    mouse.dragFromTo ({ 120.0f, 10.0f }, { 20.0f, 10.0f });
    EXPECT_FLOAT_EQ (tp.rangeValue ("in_lev"), 0.0f);

    // The double-click handler runs after both clicks, so the reset to the default is the last
    // change.
    mouse.doubleClick ({ 50.0f, 10.0f });
    EXPECT_FLOAT_EQ (tp.rangeValue ("in_lev"), 0.5f) << "the attachment's double click returns to the default";

    panel.slider.setScrollWheelEnabled (true);
    mouse.wheel ({ 120.0f, 10.0f }, 1.0f);
    EXPECT_GT (tp.rangeValue ("in_lev"), 0.5f) << "the wheel moves it up";
}

TEST (SyntheticMouse, PressDragReleaseAndClicksArriveInOrder)
{
    Probe probe;
    probe.setSize (100, 100);
    katest::SyntheticMouse mouse (probe);

    mouse.press ({ 10.0f, 10.0f });
    mouse.drag ({ 30.0f, 10.0f }, 2);
    mouse.release ({ 30.0f, 10.0f });
    EXPECT_EQ (probe.events, juce::StringArray ({ "down 10, 10", "drag 20, 10", "drag 30, 10", "up 30, 10" }));
    EXPECT_FALSE (probe.lastWasPopup);

    probe.events.clear();
    mouse.doubleClick ({ 5.0f, 5.0f });
    EXPECT_EQ (probe.events, juce::StringArray ({ "down 5, 5", "up 5, 5", "down 5, 5", "up 5, 5", "double 5, 5" }));
    // Probe keeps the count of the last event, which is the mouseDoubleClick built with a click
    // count of 2.
    EXPECT_EQ (probe.lastClicks, 2);
}

TEST (SyntheticMouse, PopupClicksArriveAsThePlatformRecognisesThem)
{
    using Via = katest::SyntheticMouse::PopupVia;
    // ctrlLeft.isPopupMenu() takes the expected result for the Ctrl case from JUCE itself, so the
    // test holds on each platform.
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    // Ctrl with the left button makes a popup click only where JUCE says so (macOS, not Linux).
    for (const auto& [via, expected] : { std::pair{ Via::rightButton, true }, std::pair{ Via::ctrlLeftButton, ctrlLeft.isPopupMenu() } })
    {
        // A fresh Probe and mouse for each case keep the two popup clicks from affecting each
        // other.
        Probe probe;
        probe.setSize (100, 100);
        katest::SyntheticMouse mouse (probe);
        mouse.popupClick ({ 50.0f, 50.0f }, via);
        EXPECT_EQ (probe.lastWasPopup, expected) << (int) via;
        EXPECT_EQ (probe.currentWasPopup, expected) << "code asking for the current modifiers sees the same";
        // After the click, the release has cleared the buttons from the global modifiers.
        EXPECT_FALSE (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) << "released afterwards";
    }
}
