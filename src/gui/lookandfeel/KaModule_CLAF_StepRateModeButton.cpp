/*
 * Draws one toggle as two side-by-side segments labelled "0" and "1". segmentsFor derives both
 * rectangles from the button size, and the background and text methods each call it afresh, so
 * they share no state. When it returns false, both draw nothing. The segment matching the toggle
 * state is filled in the on colour and the other is stroked. The labels swap text colours to
 * match.
 */
#include "KaModule_CLAF_StepRateModeButton.h"

bool KaModule_CLAF_StepRateModeButton::segmentsFor (int width, int height, juce::Rectangle<float>& left, juce::Rectangle<float>& right) noexcept
{
    const auto hw = 0.5f * (float) width;
    const auto h = (float) height - 1.0f;

    // Width 40 and height 20 give hw = 20 and h = 19, so left spans x 0.5 to 19.5 and right spans
    // x 20 to 39. A width of 2 leaves hw - 1 = 0, and a height of 1 leaves h = 0, so both return
    // false.
    if (hw - 1.0f <= 0.0f || h <= 0.0f)
        return false;

    // Half a pixel lies between the segments; the right one stops a pixel short of the edge.
    left = { 0.5f, 0.5f, hw - 1.0f, h };
    right = { hw, 0.5f, hw - 1.0f, h };
    return true;
}

juce::Rectangle<int> KaModule_CLAF_StepRateModeButton::textAreaFor (juce::Rectangle<float> segment) noexcept
{
    return segment.toNearestInt().withTrimmedTop (1);
}

void KaModule_CLAF_StepRateModeButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    juce::Rectangle<float> leftArea, rightArea;
    if (!segmentsFor (button.getWidth(), button.getHeight(), leftArea, rightArea))
        return;

    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    // The outline reacts to hover only; pressing the button does not change it.
    const auto outline = isPointerOver (button) ? on : button.findColour (juce::TextButton::buttonColourId);

    juce::Path left, right;
    // Only the outer corners are rounded: left on its top-left and bottom-left, right on its
    // top-right and bottom-right. This keeps the shared edge square.
    left.addRoundedRectangle (leftArea.getX(), leftArea.getY(), leftArea.getWidth(), leftArea.getHeight(), 4.0f, 4.0f, true, false, true, false);
    right.addRoundedRectangle (rightArea.getX(), rightArea.getY(), rightArea.getWidth(), rightArea.getHeight(), 4.0f, 4.0f, false, true, false, true);

    const auto isOn = button.getToggleState();
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (on);
    // On fills "1" and strokes "0"; off does the reverse.
    g.fillPath (isOn ? right : left);
    g.setColour (outline);
    g.strokePath (isOn ? left : right, stroke);
}

void KaModule_CLAF_StepRateModeButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Areas come from this button's size, never from another button's paint.
    juce::Rectangle<float> leftArea, rightArea;
    if (!segmentsFor (button.getWidth(), button.getHeight(), leftArea, rightArea))
        return;

    const auto leftText = textAreaFor (leftArea), rightText = textAreaFor (rightArea);
    const auto isOn = button.getToggleState();
    const auto textOn = button.findColour (juce::TextButton::textColourOnId);
    const auto textOff = button.findColour (juce::TextButton::textColourOffId);

    // Both segments have the same height, so one font serves both labels. A 19-pixel segment loses
    // its top row, leaving 18 pixels, and int (0.7 x 18) = 12 points.
    g.setFont (fontWithPointHeight ("Roboto Bold", (float) (int) (0.7f * (float) leftText.getHeight()), juce::Font::bold));

    // The filled segment's label takes the on text colour, and the outlined segment's label takes
    // the off colour.
    g.setColour (isOn ? textOff : textOn);
    g.drawFittedText ("0", leftText, juce::Justification::centred, 1, 0.3f);
    g.setColour (isOn ? textOn : textOff);
    g.drawFittedText ("1", rightText, juce::Justification::centred, 1, 0.3f);
}
