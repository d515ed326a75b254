/*
 * Draws the envelope editor's sync toggle as a stroked outline, rebuilt by
 * makeConnectedEdgeOutline into the member path on each paint, plus centred text. The two parts
 * light under different conditions. The outline uses the on colour while hovered or toggled on.
 * The text uses the on colour only while held down or toggled on, so hovering alone changes just
 * the outline.
 */
#include "KaModule_CLAF_MPE_SyncButton.h"

#include "KaCLAF_OutlinePaths.h"

void KaModule_CLAF_MPE_SyncButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool)
{
    // Too small for an outline: nothing, rather than the shape another button left behind.
    if (!makeConnectedEdgeOutline (outline, button))
        return;

    const auto lit = highlighted || button.getToggleState();
    g.setColour (button.findColour (lit ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    // The path is only stroked, one pixel wide, and never filled, so whatever lies behind the
    // button shows inside it.
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KaModule_CLAF_MPE_SyncButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto h2 = juce::jmax (button.getHeight() - 2, 0);
    const auto lit = button.getState() == juce::Button::buttonDown || button.getToggleState();

    g.setColour (button.findColour (lit ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    // The context's own typeface; only its em height is set.
    const auto current = g.getCurrentFont();
    // A height of 22 gives h2 = 20 and 0.65 x 20 = 13 points. That value goes through
    // fontHeightForPoints with the current typeface's name before it becomes the font height.
    g.setFont (current.withHeight (fontHeightForPoints (current.getTypefaceName(), (float) (int) (0.65f * (float) h2))));
    g.drawFittedText (button.getButtonText(), { 2, 1, juce::jmax (button.getWidth() - 4, 0), h2 }, juce::Justification::centred, 1, 0.3f);
}
