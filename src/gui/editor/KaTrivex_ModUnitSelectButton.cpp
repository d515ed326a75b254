/*
 * Shows the slot selector: two buttons, MOD1 above MOD2. It gives both buttons its own flat
 * look-and-feel, which the destructor removes again. It stacks the buttons centred in the panel
 * and colours their lit text from the base colour.
 */
#include "KaTrivex_ModUnitSelectButton.h"

KaTrivex_ModUnitSelectButton::KaTrivex_ModUnitSelectButton()
    : KaTrivex_SelectorButtonBase ({ "MOD1", "MOD2" }, "Mod Unit")
{
    for (auto* button : buttons)
        button->setLookAndFeel (&pairLookAndFeel);

    // The button face is the panel's background shade, darkened by 0.11.
    const auto face = themeColour[2].darker (0.11f);
    setButtonColours (face, juce::Colour (0xff000000), face, getBaseColour().brighter (0.1f));
    const juce::String tooltip ("Mod Unit Select  :  changes the modulation unit display");
    setTooltips ({ tooltip, tooltip });
}

KaTrivex_ModUnitSelectButton::~KaTrivex_ModUnitSelectButton()
{
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

void KaTrivex_ModUnitSelectButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_ModUnitSelectButton::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    const int m = juce::jmax (1, (int) (0.05f * (float) w));
    const int innerWidth = juce::jmax (0, w - 2 * m);
    const int innerHeight = juce::jmax (0, h - 2 * m);
    const int b = juce::jmax (0, (int) (0.43f * (float) innerHeight));
    const int g = juce::jmax (1, (int) (0.1f * (float) innerHeight));
    // Example with w 60 and h 80: m 3, inner area 54 by 74, b 31, g 7 and top 5, so the buttons
    // span y 5 to 36 and y 43 to 74.
    const int top = m + (int) ((float) (innerHeight - 2 * b - g) * 0.5f);

    buttonAreas.set (0, { m, top, innerWidth, b });
    buttonAreas.set (1, { m, top + b + g, innerWidth, b });
}

void KaTrivex_ModUnitSelectButton::updateColours()
{
    for (auto* button : buttons)
        button->setColour (juce::TextButton::textColourOnId, getBaseColour().brighter (0.35f));
    repaint();
}
