/*
 * Paints step toggles as a filled rounded block whose colour depends only on the toggle state. The
 * text override is empty, so labels never appear.
 */
#include "KaModule_CLAF_StepOnOffButton.h"

void KaModule_CLAF_StepOnOffButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 3.0f);
}

void KaModule_CLAF_StepOnOffButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
