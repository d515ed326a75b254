/*
 * Gives a Dual unit's two-way selectors their shared look. Both buttons carry one tooltip, and a
 * rounded plate in theme colour 0 sits on a theme colour 2 fill. The colours are derived from the
 * base colour, and the row is laid out from the width alone.
 */
#include "KaTrivex_Dual_SelectorButton.h"

KaTrivex_Dual_SelectorButton::KaTrivex_Dual_SelectorButton (const juce::StringArray& buttonCaptions, const juce::String& tooltip)
    : KaTrivex_SelectorButtonBase (buttonCaptions, "ctrlSlider")
{
    setTooltips ({ tooltip, tooltip });
    // A virtual call made in a constructor stops at the class being built, so this runs this
    // class's updateColours even for a subclass.
    updateColours();
}

void KaTrivex_Dual_SelectorButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (themeColour[0]);
    g.fillRoundedRectangle (panelAreaF, 4.0f);
}

void KaTrivex_Dual_SelectorButton::updateColours()
{
    const auto base = getBaseColour();
    // Transparent outlines in both states: the text colour alone shows the lit button.
    setButtonColours (juce::Colour (0x00656565),
                      base.darker (0.1f).withAlpha ((juce::uint8) 0x4c),
                      base.brighter (0.1f).withAlpha ((juce::uint8) 0x00),
                      base.brighter (0.1f));
    repaint();
}

void KaTrivex_Dual_SelectorButton::updateLayout()
{
    const auto w = getWidth();
    const auto innerWidth = juce::jmax (w - 2, 0);
    // For a width of 100, innerWidth is 98 and the arguments are 46 and jmax (1, 0) = 1. The last
    // argument is at least 1 for any width.
    layoutRow (1, juce::jmax (0, (int) (0.46f * (float) w)), juce::jmax (1, (int) (0.01f * (float) innerWidth)));
}
