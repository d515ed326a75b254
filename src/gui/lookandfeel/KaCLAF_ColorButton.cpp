/*
 * Paints the colour swatch button as a radial gradient in a 4-pixel rounded rectangle under a thin
 * white outline; its text method draws nothing.
 */
#include "KaCLAF_ColorButton.h"

void KaCLAF_ColorButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto swatch = button.findColour (juce::TextButton::buttonColourId);
    // Under the mouse the centre brightens by 1.0 instead of 0.1, so hovering lights up the
    // swatch.
    const auto inner = swatch.brighter (highlighted ? 1.0f : 0.1f);
    const auto outer = swatch.brighter (0.1f).withAlpha ((juce::uint8) 0x08);

    // The far point's height follows the width, so the radius is 1.1 w - h / 2.
    g.setGradientFill (juce::ColourGradient (inner, 0.5f * w, 0.5f * h, outer, 0.5f * w, 1.1f * w, true));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 4.0f, 1.0f);
}

void KaCLAF_ColorButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
