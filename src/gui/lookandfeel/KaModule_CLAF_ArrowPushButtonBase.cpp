/*
 * Draws the envelope editor's push buttons in two separate steps that each read the button's state
 * themselves. The background builds a connected-edge outline into the member path, fills it while
 * the button is pressed or toggled, then strokes it one pixel wide. The text step draws either a
 * chevron or bold text inside the same inset area.
 */
#include "KaModule_CLAF_ArrowPushButtonBase.h"

#include "KaCLAF_ChevronIcon.h"
#include "KaCLAF_OutlinePaths.h"

void KaModule_CLAF_ArrowPushButtonBase::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // Too small for an outline: nothing, rather than the shape another button left behind.
    if (!makeConnectedEdgeOutline (outline, button))
        return;

    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    // The fill comes first so that the one-pixel outline stroked below lands on top of it.
    if (down || button.getToggleState())
    {
        g.setColour (on);
        g.fillPath (outline);
    }

    // While highlighted, the full on colour replaces the faded button colour, so the outline turns
    // opaque under the mouse.
    g.setColour (highlighted ? on : button.findColour (juce::TextButton::buttonColourId).withAlpha (outlineAlpha));
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KaModule_CLAF_ArrowPushButtonBase::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text area is the button less 2 pixels on each side and 1 at top and bottom. Both sizes
    // are clamped at zero, so a tiny button gives an empty rectangle rather than a negative one.
    const auto w4 = juce::jmax (button.getWidth() - 4, 0);
    const auto h2 = juce::jmax (button.getHeight() - 2, 0);
    const auto text = button.getButtonText();
    // Lit follows the held-down state as well as the toggle, so it matches the fill drawn by the
    // background.
    const auto lit = button.getState() == juce::Button::buttonDown || button.getToggleState();

    g.setColour (button.findColour (lit ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    if (bool right = false; KaCLAF_ChevronIcon::isChevronText (text, right))
    {
        // The margin is in whole pixels. With chevronMargin 0.2 on a 32-pixel button, h2 is 30 and
        // s is 6, so the chevron gets the 18 rows from 7 to 24.
        const auto s = (int) (chevronMargin * (float) h2);
        KaCLAF_ChevronIcon::fillFitted (g, right, { 2, s + 1, w4, juce::jmax (h2 - 2 * s, 0) });
        return;
    }

    g.setFont (fontWithPointHeight ("Bold", 0.65f * (float) h2, juce::Font::bold));
    g.drawFittedText (text, { 2, 1, w4, h2 }, juce::Justification::centred, 1, 0.3f);
}
