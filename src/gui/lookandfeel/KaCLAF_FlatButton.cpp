/*
 * Draws the filter and randomiser selector buttons: a coloured outline whose shape comes from
 * makeConnectedEdgeOutline, then bold text whose height depends on the exact caption.
 */
#include "KaCLAF_FlatButton.h"

#include "KaCLAF_OutlinePaths.h"

float KaCLAF_FlatButton::fontFactorFor (const juce::String& text) noexcept
{
    if (text == "FX1" || text == "FX2" || text == "FX1 > FX2" || text == "FX2 > FX1")
        return 0.67f;
    if (text == "Mod Depth" || text == "FX Type")
        return 0.63f;
    if (text == "Mode 1" || text == "Mode 2" || text == "Mode 3")
        return 0.65f;
    return 0.6f;
}

void KaCLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    // Keyboard focus on the button or a child raises saturation by 1.3; disabling then cuts alpha
    // to 30 %, and pressing or hovering shifts the colour by contrasting 0.2 or 0.1.
    auto col = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 1.0f);

    if (!button.isEnabled())
        col = col.withMultipliedAlpha (0.3f);

    if (down || highlighted)
        col = col.contrasting (down ? 0.2f : 0.1f);

    juce::Path outline;
    // When no outline is produced, nothing is drawn.
    if (!makeConnectedEdgeOutline (outline, button))
        return;

    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (col);
    g.strokePath (outline, stroke);

    if (highlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).brighter (0.3f).withAlpha ((juce::uint8) 0xb3));
        g.strokePath (outline, stroke);
    }
}

void KaCLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();
    const juce::Rectangle<int> area (2, 1, juce::jmax (0, w - 4), juce::jmax (0, h - 2));
    const auto text = button.getButtonText();

    // The height is cut to whole pixels: a 30-pixel "FX1" button gets 0.67 x 28 = 18.76, so 18.
    g.setFont (juce::Font ("Bold", (float) (int) (fontFactorFor (text) * (float) (h - 2)), juce::Font::bold));

    // A toggled-on button keeps the on colour whether or not the mouse is over it.
    if (button.getToggleState())
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
    {
        const auto off = button.findColour (juce::TextButton::textColourOffId);
        g.setColour (isPointerOver (button) ? off.brighter (0.3f) : off);
    }

    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.3f);
}
