/*
 * Supplies the shared panel behaviour: a base-colour setter that leads into updateColours, the
 * common rotary-knob set-up, and a slider that snaps to its centre.
 */
#include "KaTrivex_GuiCommon.h"

void KaTrivex_GuiCommon::setBaseColour (const juce::Colour& colour)
{
    themeColour[baseColourIndex] = colour;
    // This runs even for an unchanged colour, so calling it also forces a recolour.
    updateColours();
}

void KaTrivex_GuiCommon::setupKnob (juce::Slider& slider, juce::LookAndFeel* knobLookAndFeel, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (slider);
    slider.setName (name);
    slider.setTooltip (tooltip);
    slider.setLookAndFeel (knobLookAndFeel);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    slider.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::black);
    slider.setColour (juce::Slider::textBoxOutlineColourId, themeColour[0]);
    slider.setColour (juce::Slider::thumbColourId, getBaseColour().darker (0.1f));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
}

double KaTrivex_GuiCommon::SnapSlider_Center::snapValue (double attemptedValue, DragMode)
{
    // The bounds are the float constants widened to double. Example: 0.49 returns 0.5, while 0.55
    // passes unchanged.
    if (attemptedValue > (double) 0.47f && attemptedValue < (double) 0.53f)
        return 0.5;

    return attemptedValue;
}
