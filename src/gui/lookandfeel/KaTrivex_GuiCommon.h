#pragma once

#include "KaTrivex_CommonColor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Base of every main-window panel: a component that is also an async updater, a timer and a
    slider, button, combo-box and value listener, carrying the panel's theme colours.

    A new base colour travels down the panel tree through `setBaseColour`, which stores it as theme
    colour 4 and re-derives the children's colours in `updateColours`. Message thread only.
*/
class KaTrivex_GuiCommon : public juce::Component
    , public juce::AsyncUpdater
    , public juce::Timer
    , public juce::Slider::Listener
    , public juce::Button::Listener
    , public juce::ComboBox::Listener
    , public juce::Value::Listener
    , public KaTrivex_CommonColor
{
public:
    KaTrivex_GuiCommon() = default;
    ~KaTrivex_GuiCommon() override = default;

    void timerCallback() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}

    /** Stores `colour` as theme colour 4 and calls `updateColours`, even when it is unchanged. */
    virtual void setBaseColour (const juce::Colour& colour);

    /** Re-derives the children's colours from the theme colours and passes the base colour on. */
    virtual void updateColours() {}

    /** Stores the local bounds in `panelArea`/`panelAreaF` and places the children. */
    virtual void updateLayout() {}

    void handleAsyncUpdate() override {}

    /** Gives a rotary knob the panel's common set-up: visible child, name (selects the
        look-and-feel's variant), tooltip, look-and-feel, rotary drag without text box, angles
        1.3pi..2.7pi, continuous 0..1, and the knob colours from the theme colours. */
    virtual void setupKnob (juce::Slider& slider, juce::LookAndFeel* knobLookAndFeel, const juce::String& name, const juce::String& tooltip);

    /** A slider that snaps to 0.5 strictly between 0.47f and 0.53f. */
    class SnapSlider_Center : public juce::Slider
    {
    public:
        SnapSlider_Center() = default;
        double snapValue (double attemptedValue, DragMode dragMode) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapSlider_Center)
    };

protected:
    juce::Rectangle<int> panelArea;
    juce::Rectangle<float> panelAreaF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_GuiCommon)
};
