/*
 * Draws the momentary R and C buttons: the background paint records the button's local bounds, and
 * the text paint that follows sizes and fits its text inside them.
 */
#include "KaCLAF_FlatPushButton.h"

void KaCLAF_FlatPushButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    cachedBounds = { 0, 0, button.getWidth(), button.getHeight() };

    // Only the down flag decides between fill and outline; the toggle state is not read.
    if (down)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.fillRect (cachedBounds);
    }
    else
    {
        g.setColour (button.findColour (juce::TextButton::buttonColourId));
        g.drawRect (cachedBounds.toFloat(), 1.0f);
    }

    // The hover outline is drawn over the pressed fill as well.
    if (highlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.drawRect (cachedBounds.toFloat(), 1.0f);
    }
}

void KaCLAF_FlatPushButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // A 20-pixel-high button gets a 13-point bold font.
    g.setFont (fontWithPointHeight ("Bold", 0.65f * (float) cachedBounds.getHeight(), juce::Font::bold));

    // The component's own mouse state, not the flags: a click from the keyboard keeps the off text.
    if (isPointerDown (button))
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
    {
        const auto off = button.findColour (juce::TextButton::textColourOffId);
        g.setColour (isPointerOver (button) ? off.brighter (0.3f) : off);
    }

    g.drawFittedText (button.getButtonText(), cachedBounds, juce::Justification::centred, 1, 0.3f);
}
