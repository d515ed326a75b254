/*
 * Paints the tooltip bar's label: its background fill, then its text in a bold font scaled from
 * the label height, fitted onto one line. The font getter hands back the label's own font
 * unchanged.
 */
#include "KaCLAF_TooltipLabel.h"

void KaCLAF_TooltipLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = label.getWidth(), h = label.getHeight();

    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    // A 20-pixel-high label gets a point height of 16, and a 13-pixel one gets 10 (10.4 rounded).
    g.setFont (fontWithPointHeight ("Bold", (float) juce::roundToInt (0.8f * (float) h), juce::Font::bold));
    g.setColour (label.findColour (juce::Label::textColourId));

    const juce::Rectangle<int> area (1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2));
    g.drawFittedText (label.getText(), area, label.getJustificationType(), 1, 0.1f);
}

juce::Font KaCLAF_TooltipLabel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}
