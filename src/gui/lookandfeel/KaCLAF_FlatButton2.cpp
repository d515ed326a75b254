/*
 * Paints a two-layer pill: a near-black frame over the whole button, then an inset face in the
 * button or on colour. The background paint stores both rectangles and the text paint reads the
 * inner one, so text is fitted to whichever button's background was drawn last.
 */
#include "KaCLAF_FlatButton2.h"

void KaCLAF_FlatButton2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool)
{
    frameArea = button.getLocalBounds().toFloat();
    const auto m = marginFor (frameArea.getHeight());
    // For a 30-pixel-high button the margin is 2.7, so the face starts at (2.7, 2.7) and is 24.6
    // high; widths and heights are clamped at 0.
    innerArea = { frameArea.getX() + m, frameArea.getY() + m, juce::jmax (0.0f, frameArea.getWidth() - 2.0f * m), juce::jmax (0.0f, frameArea.getHeight() - 2.0f * m) };

    const auto on = button.getToggleState();
    const auto textOn = button.findColour (juce::TextButton::textColourOnId);

    g.setColour (juce::Colour (0xff050505));
    g.fillRoundedRectangle (frameArea, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x11));
    g.drawRoundedRectangle (frameArea, 4.0f, 1.0f);

    g.setColour (button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (innerArea, 4.0f);
    g.setColour (on ? textOn.brighter (0.18f).withAlpha ((juce::uint8) 0x61) : juce::Colour (0x19ffffff));
    g.drawRoundedRectangle (innerArea, 4.0f, 1.0f);

    if (highlighted)
    {
        g.setColour (textOn.brighter (0.2f).withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (innerArea, 4.0f, 1.0f);
    }
}

void KaCLAF_FlatButton2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (juce::Font ("Bold", 0.52f * innerArea.getHeight(), juce::Font::bold));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    // The text box starts one pixel below the face top, so the text sits slightly lower.
    const juce::Rectangle<int> textArea (juce::roundToInt (innerArea.getX()),
                                         juce::roundToInt (innerArea.getY() + 1.0f),
                                         juce::roundToInt (innerArea.getWidth()),
                                         juce::roundToInt (juce::jmax (innerArea.getHeight() - 1.0f, 0.0f)));
    g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centred, 1, 0.3f);
}
