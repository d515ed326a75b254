/*
 * Paints the depth-curve toggle from its toggle state alone: the pressed flag is ignored by the
 * background, and both flags by the text. Unlike the menu buttons, nothing is cached and the font
 * height is not truncated.
 */
#include "KaCLAF_ModExpButton.h"

void KaCLAF_ModExpButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    if (button.getToggleState())
    {
        g.setColour (on);
        g.fillRect (0, 0, w, h);
    }
    else
    {
        g.fillAll (button.findColour (juce::TextButton::buttonColourId));
    }

    // Both frames trace the same rectangle. The grey one shows only through the translucency of
    // the on-colour frame drawn over it, more at alpha 0x4a than at 0xd4.
    const juce::Rectangle<float> frame (0.0f, 0.0f, (float) w, (float) h);
    g.setColour (juce::Colour (0xff313131));
    g.drawRect (frame, 1.0f);
    g.setColour (on.withAlpha ((juce::uint8) (highlighted ? 0xd4 : 0x4a)));
    g.drawRect (frame, 1.0f);
}

void KaCLAF_ModExpButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont (juce::Font ("Bold", 0.6f * (float) h, juce::Font::bold));
    // Text stays on one line and may squeeze to 0.3 of its width.
    g.drawFittedText (button.getButtonText(), { 0, 0, w, h }, juce::Justification::centred, 1, 0.3f);
}
