/*
 * Paints the run-direction segments. Each paint builds a connected-edge outline into a local path
 * and fills it with the passed colour, adjusted for focus, enablement and hover or press. It then
 * strokes the outline in the on colour and draws bold text in the on or off text colour.
 */
#include "KaModule_CLAF_SeqDirButton.h"

#include "KaCLAF_OutlinePaths.h"

void KaModule_CLAF_SeqDirButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    juce::Path segment;
    if (!makeConnectedEdgeOutline (segment, button))
        return;

    auto fill = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 1.0f);

    if (!button.isEnabled())
        fill = fill.withMultipliedAlpha (0.5f);

    // Press wins over hover: down applies a contrast of 0.2, hover alone 0.1. This step is applied
    // after the saturation and alpha changes above.
    if (down || highlighted)
        fill = fill.contrasting (down ? 0.2f : 0.1f);

    g.setColour (fill);
    g.fillPath (segment);
    g.setColour (button.findColour (juce::TextButton::buttonOnColourId).withAlpha ((juce::uint8) (highlighted ? 0xb3 : 0x54)));
    g.strokePath (segment, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KaModule_CLAF_SeqDirButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto h2 = juce::jmax (button.getHeight() - 2, 0);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    // A height of 22 gives h2 = 20 and a point height of int (14.0) = 14.
    g.setFont (fontWithPointHeight ("Bold", (float) (int) (0.7f * (float) h2), juce::Font::bold));
    g.drawFittedText (button.getButtonText(), { 2, 1, juce::jmax (button.getWidth() - 4, 0), h2 }, juce::Justification::centred, 1, 0.3f);
}
