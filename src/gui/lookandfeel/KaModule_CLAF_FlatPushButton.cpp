/*
 * Draws the step editors' momentary buttons. Unlike the envelope buttons, it draws on the plain
 * bounds rather than a connected outline. Both steps ignore the toggle state: only the held-down
 * state lights them.
 */
#include "KaModule_CLAF_FlatPushButton.h"

#include "KaCLAF_ChevronIcon.h"

void KaModule_CLAF_FlatPushButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    const auto bounds = button.getLocalBounds();

    // The fill comes before the outline so the one-pixel rectangle stays visible on top of it.
    if (down)
    {
        g.setColour (on);
        g.fillRect (bounds);
    }

    g.setColour (on.withAlpha (highlighted ? 1.0f : 0.35f));
    g.drawRect (bounds.toFloat(), 1.0f);
}

void KaModule_CLAF_FlatPushButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w4 = juce::jmax (button.getWidth() - 4, 0);
    const auto h2 = juce::jmax (button.getHeight() - 2, 0);
    const auto text = button.getButtonText();

    g.setColour (button.findColour (button.getState() == juce::Button::buttonDown ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    if (bool right = false; KaCLAF_ChevronIcon::isChevronText (text, right))
    {
        // The margin is a fixed 15 %. A 22-pixel button has h2 20 and d 3, so the chevron gets the
        // 14 rows starting at row 4.
        const auto d = (int) (0.15f * (float) h2);
        KaCLAF_ChevronIcon::fillFitted (g, right, { 2, d + 1, w4, juce::jmax (h2 - 2 * d, 0) });
        return;
    }

    g.setFont (fontWithPointHeight ("Bold", 0.85f * (float) h2, juce::Font::bold));
    g.drawFittedText (text, { 2, 1, w4, h2 }, juce::Justification::centred, 1, 0.3f);
}
