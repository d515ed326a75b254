/*
 * Paints the lock toggles as text alone. The background override is empty, and the label is bold,
 * in the on or off text colour, sized from the button height.
 */
#include "KaModule_CLAF_LockButton.h"

void KaModule_CLAF_LockButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void KaModule_CLAF_LockButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto h2 = juce::jmax (button.getHeight() - 2, 0);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    // A height of 22 gives h2 = 20, and the point height is int (1.3 x 20) = 26.
    g.setFont (fontWithPointHeight ("Bold", (float) (int) (1.3f * (float) h2), juce::Font::bold));
    g.drawFittedText (button.getButtonText(), { 2, 1, juce::jmax (button.getWidth() - 4, 0), h2 }, juce::Justification::centred, 1, 0.3f);
}
