/*
 * Paints the flat text button and exposes its background and text colour as static helpers. The
 * LFO wave buttons reuse these helpers, so both looks change together. Everything is computed from
 * the arguments and the button on each call, and nothing is kept between calls.
 */
#include "KaModule_CLAF_FlatButton.h"

#include "KaCLAF_OutlinePaths.h"

void KaModule_CLAF_FlatButton::paintFlatBackground (juce::Graphics& g, juce::Button& button, juce::Colour backgroundColour, bool highlighted, bool down)
{
    g.fillAll (juce::Colour (0xff000000));

    // Focus counts a focused child too, because hasKeyboardFocus is called with true. A disabled
    // face is drawn at half alpha over the black fill.
    auto face = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 1.0f)
                    .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // contrasting moves the colour towards black or white by the given amount, and a press moves
    // it further than a hover.
    if (highlighted || down)
        face = face.contrasting (down ? 0.2f : 0.1f);

    juce::Path shape;
    if (!makeConnectedEdgeOutline (shape, button))
        return;

    g.setColour (face);
    g.fillPath (shape);

    if (highlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).withAlpha ((juce::uint8) 0xb3));
        g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

// Toggled on takes priority: the on colour is returned whatever `over` says.
juce::Colour KaModule_CLAF_FlatButton::textColourFor (const juce::Button& button, bool over)
{
    if (button.getToggleState())
        return button.findColour (juce::TextButton::textColourOnId);

    const auto off = button.findColour (juce::TextButton::textColourOffId);
    return over ? off.brighter (0.7f) : off;
}

void KaModule_CLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    paintFlatBackground (g, button, backgroundColour, highlighted, down);
}

void KaModule_CLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const juce::Rectangle<int> area (2, 1, juce::jmax (button.getWidth() - 4, 0), juce::jmax (button.getHeight() - 2, 0));

    // Hover is read from the pointer position; the highlighted and down flags are ignored here.
    g.setColour (textColourFor (button, isPointerOver (button)));
    // The point height is truncated. A 24-pixel button has a 22-row area, so it gets 15 (0.7 x 22
    // = 15.4).
    g.setFont (fontWithPointHeight ("Roboto Bold", (float) (int) (0.7f * (float) area.getHeight()), juce::Font::bold));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.3f);
}
