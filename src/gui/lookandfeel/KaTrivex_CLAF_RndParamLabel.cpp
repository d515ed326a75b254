/*
 * Paints a label as a rectangle filled in its background colour, with its text on one centred line
 * in bold at 0.63 of the label height.
 */
#include "KaTrivex_CLAF_RndParamLabel.h"

void KaTrivex_CLAF_RndParamLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto h = label.getHeight();

    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    g.setFont (fontWithPointHeight ("Bold", 0.63f * (float) h, juce::Font::bold));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(), { 0, 0, label.getWidth(), h }, juce::Justification::centred, 1, 0.3f);
}
