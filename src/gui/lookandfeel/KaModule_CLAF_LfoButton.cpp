/*
 * Draws the wave choice buttons. Both paint steps first refresh the cached icon square and stroke
 * width for the button's size, so either step may run first. The background then comes from the
 * flat button's helper, and the text step looks up a wave icon by the button text.
 */
#include "KaModule_CLAF_LfoButton.h"

#include "KaModule_CLAF_FlatButton.h"

void KaModule_CLAF_LfoButton::updateGeometry (const juce::Component& button)
{
    const auto w = button.getWidth(), h = button.getHeight();
    if (w == cachedWidth && h == cachedHeight)
        return;

    cachedWidth = w;
    cachedHeight = h;
    buttonBounds = { 0.0f, 0.0f, (float) w, (float) h };

    // On an 80 x 40 button the side is 34, so the square starts at (23, 3) and the stroke width is
    // 3.06.
    const auto side = 0.85f * (float) (w > h ? h : w);
    iconArea = { 0.5f * (float) w - 0.5f * side, 0.5f * (float) h - 0.5f * side, side, side };
    strokeWidth = juce::jmax (0.09f * side, 1.0f);
}

void KaModule_CLAF_LfoButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    updateGeometry (button);
    KaModule_CLAF_FlatButton::paintFlatBackground (g, button, backgroundColour, highlighted, down);
}

void KaModule_CLAF_LfoButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    updateGeometry (button);

    const auto text = button.getButtonText();
    g.setColour (KaModule_CLAF_FlatButton::textColourFor (button, isPointerOver (button)));

    if (text == "Lock")
    {
        // "Lock" is drawn in whatever font the Graphics context already holds, because no font is
        // set here.
        g.drawFittedText (text, buttonBounds.toNearestInt(), juce::Justification::centred, 1, 0.3f);
        return;
    }

    // Each icon starts from the size's own width, so one icon that asks for a thicker line
    // ("Rnd") leaves the others of this instance as they were.
    auto width = strokeWidth;
    juce::Path icon;
    // buildWaveIcon may change `width`; a false return leaves the button without an icon.
    if (getShapeRegistry().buildWaveIcon (text, icon, iconArea, width))
        g.strokePath (icon, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
