#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The row of joined radio toggle buttons that both step waveform choosers are made of, and the
    hidden slider that carries their choice. Message thread only. */
struct KaStepWaveButtonRow
{
    /** Makes each of `numButtons` buttons a visible child of `parent` in radio group `radioGroup`,
        captioned from `texts`, drawn by `lookAndFeel`, heard by `listener`, and joined to its
        neighbours. */
    static void setUp (juce::Component& parent, juce::TextButton* buttons, int numButtons, const juce::StringArray& texts, juce::LookAndFeel& lookAndFeel, juce::Button::Listener& listener, int radioGroup);

    /** Undoes setUp's listener and look-and-feel. */
    static void release (juce::TextButton* buttons, int numButtons, juce::Button::Listener& listener);

    /** A horizontal slider without text box over 0..maxValue, named `name`, heard by `listener`. */
    static void setUpSlider (juce::Slider& slider, const juce::String& name, int maxValue, juce::Slider::Listener& listener);

    /** Columns of width b = max (0, (int) (w x columnShare)), centred with a lead-in of
        (int) (0.5 (w - numButtons b)), each the full height. */
    static void layout (juce::Rectangle<int>* areas, int numButtons, int width, int height, float columnShare);

    /** The button colours derived from `base`. */
    static void applyColours (juce::TextButton* buttons, int numButtons, juce::Colour base);
};
