/*
 * Colours and lays out the Dual page's routing selector and forwards each shown index to the
 * page's callback.
 */
#include "KaTrivex_Dual_FilterRoutingButton.h"

KaTrivex_Dual_FilterRoutingButton::KaTrivex_Dual_FilterRoutingButton()
    : KaTrivex_SelectorButtonBase ({ "Serial", "Parallel" }, "ctrlSlider")
{
    updateColours();
}

void KaTrivex_Dual_FilterRoutingButton::indexShown (int index)
{
    // Nothing is forwarded while the callback is unset.
    if (onIndexShown != nullptr)
        onIndexShown (index);
}

void KaTrivex_Dual_FilterRoutingButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_Dual_FilterRoutingButton::updateColours()
{
    const auto lit = getBaseColour().brighter (0.2f);
    setButtonColours (juce::Colour (0xff505050), juce::Colour (0xff606060), lit.withAlpha ((juce::uint8) 0xd9), lit);
    repaint();
}

void KaTrivex_Dual_FilterRoutingButton::updateLayout()
{
    const auto w = getWidth();
    const auto innerWidth = juce::jmax (w - 2, 0);
    // For a 200-wide button this passes 94 and 9 (5% of the 198-pixel inner width), floored at 0
    // and 1.
    layoutRow (1, juce::jmax (0, (int) (0.47f * (float) w)), juce::jmax (1, (int) (0.05f * (float) innerWidth)));
}
