/*
 * Builds the power symbol from the button's size on each paint. The ring and the stem are separate
 * shapes filled in the same toggle-state colour. The stem rectangle spans the top of the button,
 * so it passes through the ring's gap and crosses the ring's band on the way down. The hover frame
 * is a plain rectangle, and the pressed flag plays no part.
 */
#include "KaCLAF_PowerButton.h"

juce::Path KaCLAF_PowerButton::makeRingPath (int width, int height)
{
    juce::Path ring;
    // The radius comes from the width alone, so a button taller than wide keeps a round ring
    // centred vertically. A 40-wide button gives r 18 and an inner radius of 12.42.
    const auto r = 0.45f * (float) width;
    if (r <= 0.0f)
        return ring;

    const auto cx = 0.5f * (float) width, cy = 0.5f * (float) height;
    const auto ri = 0.69f * r;
    const auto from = 0.2f * juce::MathConstants<float>::pi;
    const auto to = 1.8f * juce::MathConstants<float>::pi;

    // addArc measures angles clockwise from 12 o'clock. The outer arc runs from 0.2 pi to 1.8 pi,
    // the inner arc runs back, and closing the path joins them into a band.
    ring.startNewSubPath (cx + r * std::sin (from), cy - r * std::cos (from));
    ring.addArc (cx - r, cy - r, 2.0f * r, 2.0f * r, from, to, false);
    ring.addArc (cx - ri, cy - ri, 2.0f * ri, 2.0f * ri, to, from, false);
    ring.closeSubPath();
    return ring;
}

juce::Rectangle<int> KaCLAF_PowerButton::stemArea (int width, int height) noexcept
{
    juce::Rectangle<int> stem (0, 0, width, height);
    // A 40 x 40 button loses 18 rows at the bottom and 17 columns at each side, leaving a stem of
    // (17, 0, 6, 22).
    stem.removeFromBottom ((int) (0.45f * (float) height));
    stem.removeFromLeft ((int) (0.447f * (float) width));
    stem.removeFromRight ((int) (0.447f * (float) width));
    return stem;
}

void KaCLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();

    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillPath (makeRingPath (w, h));
    g.fillRoundedRectangle (stemArea (w, h).toFloat(), 3.0f);

    if (highlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).withAlpha ((juce::uint8) 0xb3));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), 1.0f);
    }
}

// Left empty, so a power button's text never shows.
void KaCLAF_PowerButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
