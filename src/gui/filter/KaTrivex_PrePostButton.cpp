/*
 * Two-button "Pre"/"Post" selector built on the selector base with the same grey off colours and
 * the same base-derived on colours as the other selectors. This class sets no tooltips. Layout
 * gives a margin of 1% of the width, buttons 47.5% of the width and a gap of 6% of the inner
 * width.
 */
#include "KaTrivex_PrePostButton.h"

KaTrivex_PrePostButton::KaTrivex_PrePostButton()
    : KaTrivex_SelectorButtonBase ({ "Pre", "Post" }, "ctrlSlider")
{
    const auto lit = getBaseColour().brighter (0.1f);
    setButtonColours (juce::Colour (0xff656565), juce::Colour (0xff757575), lit.withAlpha ((juce::uint8) 0xd9), lit);
    // The SVF page sets the tooltips after binding.
}

void KaTrivex_PrePostButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_PrePostButton::updateColours()
{
    const auto lit = getBaseColour().brighter (0.1f);
    setOnColours (lit.withAlpha ((juce::uint8) 0xd9), lit);
    repaint();
}

void KaTrivex_PrePostButton::updateLayout()
{
    const auto w = getWidth();
    // Example: w = 200 gives margin 2, buttons 95 and gap 11; the row of 201 is wider than 200, so
    // layoutRow shrinks the gap to 10.
    const auto margin = juce::jmax ((int) (0.01f * (float) w), 1);
    const auto innerWidth = juce::jmax (w - 2 * margin, 0);
    layoutRow (margin, juce::jmax ((int) (0.475f * (float) w), 0), juce::jmax ((int) (0.06f * (float) innerWidth), 1));
}
