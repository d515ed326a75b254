/*
 * Configures the shared selector base with three mode entries, identical tooltips and an initial
 * colour set, and gives it a black rounded panel and its own row layout. Whenever the base reports
 * an index, it is passed on to the page through the optional onModeShown callback, and
 * updateColours refreshes only the lit colours from the base colour.
 */
#include "KaTrivex_FilterMode_Reso_ModeButton.h"

KaTrivex_FilterMode_Reso_ModeButton::KaTrivex_FilterMode_Reso_ModeButton()
    : KaTrivex_SelectorButtonBase ({ "Mode 1", "Mode 2", "Mode 3" }, "ctrlSlider")
{
    setTooltips ({ "Mode  :  selects the filter mode", "Mode  :  selects the filter mode", "Mode  :  selects the filter mode" });

    // The off colours are set once; a new base colour changes only the lit ones.
    const auto lit = getBaseColour().brighter (0.1f);
    setButtonColours (juce::Colour (0xff363636), juce::Colour (0xff454545), lit.withAlpha ((juce::uint8) 0x7f), lit);
}

void KaTrivex_FilterMode_Reso_ModeButton::indexShown (int index)
{
    if (onModeShown != nullptr)
        onModeShown (index);
}

void KaTrivex_FilterMode_Reso_ModeButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (panelAreaF, 4.0f);
}

void KaTrivex_FilterMode_Reso_ModeButton::updateColours()
{
    const auto lit = getBaseColour().brighter (0.1f);
    setOnColours (lit.withAlpha ((juce::uint8) 0x7f), lit);
    repaint();
}

void KaTrivex_FilterMode_Reso_ModeButton::updateLayout()
{
    const auto w = getWidth();
    // The margin is 2.35% of the width but at least 1 pixel. The remaining arguments scale with
    // the width and the inner width, with floors of 0 and 1.
    const auto margin = juce::jmax (1, (int) (0.0235f * (float) w));
    const auto innerWidth = juce::jmax (w - 2 * margin, 0);
    layoutRow (margin, juce::jmax (0, (int) (0.305f * (float) w)), juce::jmax (1, (int) (0.029f * (float) innerWidth)));
}
