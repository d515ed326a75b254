/*
 * Draws a two-word toggle split by a slanted line. The background paint rebuilds both half paths
 * and their text areas only when the button size changes, then fills the half matching the toggle
 * state; the text paint reuses those areas, picks the two words from the caption key and colours
 * the active word with the on colour. The last words shown are kept for the getters.
 */
#include "KaCLAF_FxButton.h"

std::pair<juce::String, juce::String> KaCLAF_FxButton::wordsFor (const juce::String& key)
{
    if (key == "offon")
        return { "OFF", "ON" };
    if (key == "lphp")
        return { "LP", "HP" };
    if (key == "sync")
        return { "Free", "Sync" };
    if (key == "width")
        return { "---", "Width" };
    if (key == "sprd")
        return { "---", "Sprd" };
    if (key == "+-")
        return { "+", "-" };
    return { "---", "---" };
}

void KaCLAF_FxButton::buildGeometry (int w, int h)
{
    cachedBounds = { 0, 0, w, h };

    // The frame is inset one pixel on each side. For 100 x 30, fw is 98 and fh 28, so the split
    // runs from x 58.8 at the top to 39.2 at the bottom.
    const auto fw = (float) juce::jmax (w - 2, 0), fh = (float) juce::jmax (h - 2, 0);
    // The split's x positions are shares of the frame width measured from x = 0, not from the frame.
    const auto topX = 0.6f * fw, bottomX = 0.4f * fw;

    leftPath.clear();
    leftPath.startNewSubPath (1.0f, 1.0f);
    leftPath.lineTo (topX, 1.0f);
    leftPath.lineTo (bottomX, 1.0f + fh);
    leftPath.lineTo (1.0f, 1.0f + fh);
    leftPath.lineTo (1.0f, 1.0f);
    leftPath.closeSubPath();

    rightPath.clear();
    rightPath.startNewSubPath (topX, 1.0f);
    rightPath.lineTo (1.0f + fw, 1.0f);
    rightPath.lineTo (1.0f + fw, 1.0f + fh);
    rightPath.lineTo (bottomX, 1.0f + fh);
    rightPath.lineTo (topX, 1.0f);
    rightPath.closeSubPath();

    // Each text area is trimmed by 15 % of the width on its slanted side: for 100 x 30 the left
    // area is (1, 1, 43, 28) and the right (54, 1, 45, 28), keeping words clear of the split.
    const auto inset = (int) (0.15f * (float) w);
    const auto l = leftPath.getBounds(), r = rightPath.getBounds();

    leftTextArea = { juce::roundToInt (l.getX()),
                     juce::roundToInt (l.getY()),
                     juce::jmax (juce::roundToInt (l.getRight() - l.getX()) - inset, 0),
                     juce::jmax (juce::roundToInt (l.getBottom() - l.getY()), 0) };
    rightTextArea = { juce::roundToInt (r.getX()) + inset,
                      juce::roundToInt (r.getY()),
                      juce::jmax (juce::roundToInt (r.getRight() - r.getX()) - inset, 0),
                      juce::jmax (juce::roundToInt (r.getBottom() - r.getY()), 0) };
}

void KaCLAF_FxButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();
    // The cached bounds start at (0, 0, 0, 0), so a zero-size button never builds paths and draws
    // nothing.
    if (cachedBounds != juce::Rectangle<int> (0, 0, w, h))
        buildGeometry (w, h);

    const auto frame = button.findColour (juce::TextButton::buttonColourId);
    const auto fill = button.findColour (juce::TextButton::buttonOnColourId);
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    const auto paintHalf = [&] (const juce::Path& half, bool active)
    {
        if (active)
        {
            g.setColour (fill);
            g.fillPath (half);
        }
        else
        {
            g.setColour (frame);
            g.strokePath (half, stroke);
        }
    };

    const auto enabled = button.isEnabled();
    const auto on = button.getToggleState();
    // Off fills the left half and on the right; a disabled button leaves both unfilled and
    // outlined.
    paintHalf (leftPath, enabled && !on);
    paintHalf (rightPath, enabled && on);
}

void KaCLAF_FxButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto on = button.getToggleState();
    const auto textOn = button.findColour (juce::TextButton::textColourOnId);
    const auto textOff = button.findColour (juce::TextButton::textColourOffId);

    const juce::Font bold ("Bold", 1.0f, juce::Font::bold);
    // Font heights come from the left text area of the last built geometry: 0.58 x 28 = 16.24 for
    // a 30-pixel button.
    const auto textHeight = (float) leftTextArea.getHeight();
    g.setFont (bold.withHeight (0.58f * textHeight));

    const auto drawWord = [&] (const juce::String& word, juce::Rectangle<int> area, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawFittedText (word, area, juce::Justification::centred, 1, 0.3f);
    };

    if (!button.isEnabled())
    {
        drawWord ("---", leftTextArea, textOff);
        drawWord ("---", rightTextArea, textOff);
        return;
    }

    const auto key = button.getButtonText();
    std::tie (leftWord, rightWord) = wordsFor (key);

    // The signs are small glyphs; they get a larger font to read at the same weight.
    if (key == "+-")
        g.setFont (bold.withHeight (0.8f * textHeight));

    // The word for the current state takes the on colour, the other the off colour.
    drawWord (leftWord, leftTextArea, on ? textOff : textOn);
    drawWord (rightWord, rightTextArea, on ? textOn : textOff);
}
