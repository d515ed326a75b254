/*
 * Draws section titles: a one-pixel frame in the label's background colour, then the text bold and
 * centred on one line inside its border. The point height comes from pointHeightFor, not from the
 * label's font.
 */
#include "KaTrivex_CLAF_SectionLabel.h"

float KaTrivex_CLAF_SectionLabel::pointHeightFor (const juce::String& text, int height) noexcept
{
    // The randomiser's title is longer than the others and sits in a narrower strip.
    const auto share = text == "Randomizer" ? 0.49f : 0.6f;
    // Example: height 30 gives 18 points; "Randomizer" at height 30 gives 14.7, which rounds to
    // 15.
    return (float) juce::roundToInt (share * (float) height);
}

void KaTrivex_CLAF_SectionLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = label.getWidth(), h = label.getHeight();

    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), 1.0f);

    const auto text = label.getText();
    g.setFont (fontWithPointHeight ("Medium", pointHeightFor (text, h), juce::Font::bold));
    g.setColour (label.findColour (juce::Label::textColourId));

    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.3f);
}

juce::Font KaTrivex_CLAF_SectionLabel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}
