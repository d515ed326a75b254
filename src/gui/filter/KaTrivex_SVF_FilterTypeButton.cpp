/*
 * Two-button "Type1"/"Type2" selector on the selector base, with the same colours and proportions
 * as the Pre/Post selector. Unlike that one, it sets its two tooltips itself in the constructor.
 */
#include "KaTrivex_SVF_FilterTypeButton.h"

KaTrivex_SVF_FilterTypeButton::KaTrivex_SVF_FilterTypeButton()
    : KaTrivex_SelectorButtonBase ({ "Type1", "Type2" }, "ctrlSlider")
{
    const auto lit = getBaseColour().brighter (0.1f);
    setButtonColours (juce::Colour (0xff656565), juce::Colour (0xff757575), lit.withAlpha ((juce::uint8) 0xd9), lit);
    setTooltips ({ "SVF Type1  :  sharp resonace curve", "SVF Type2  :  gentle resonace curve" });
}

void KaTrivex_SVF_FilterTypeButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_SVF_FilterTypeButton::updateColours()
{
    const auto lit = getBaseColour().brighter (0.1f);
    setOnColours (lit.withAlpha ((juce::uint8) 0xd9), lit);
    repaint();
}

void KaTrivex_SVF_FilterTypeButton::updateLayout()
{
    // Example: w = 100 gives margin 1, buttons 47 and gap 5; the row of 99 fits, and x0 = 1 +
    // (int) (-0.5) = 1.
    const auto w = getWidth();
    const auto margin = juce::jmax ((int) (0.01f * (float) w), 1);
    const auto innerWidth = juce::jmax (w - 2 * margin, 0);
    layoutRow (margin, juce::jmax ((int) (0.475f * (float) w), 0), juce::jmax ((int) (0.06f * (float) innerWidth), 1));
}
