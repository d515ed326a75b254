/*
 * Shows the source-type selector of one modulation slot: five buttons in a column. The buttons,
 * the hidden control slider and the current index come from the base class. This class lays the
 * buttons out, colours them, and keeps them in step with the slider through syncButtons.
 */
#include "KaTrivex_ModTypeSelectButton.h"

KaTrivex_ModTypeSelectButton::KaTrivex_ModTypeSelectButton()
    : KaTrivex_SelectorButtonBase ({ "LFO", "Step LFO", "Step SEQ", "EnvF", "MPEnv" }, "Mod Unit")
{
    const juce::String tooltip ("Mod Engine  :  changes the active modulation engine");
    // One tooltip per button, and all five are the same.
    setTooltips ({ tooltip, tooltip, tooltip, tooltip, tooltip });
    updateColours();
    setBufferedToImage (true);
}

void KaTrivex_ModTypeSelectButton::syncButtons()
{
    const int index = (int) ctrlSlider.getValue();

    if (index < 0 || index >= buttons.size())
        return;

    if (index == currentIndex)
    {
        // The index is already current but its button is unlit; clicking the button relights it
        // without changing the index.
        if (!buttons[index]->getToggleState())
            buttons[index]->triggerClick();
        return;
    }

    currentIndex = index;
    buttons[index]->triggerClick();
}

void KaTrivex_ModTypeSelectButton::buttonClicked (juce::Button* button)
{
    // Else the check's programmatic click would first write the index of the button it unlights.
    if (button->getToggleState())
        KaTrivex_SelectorButtonBase::buttonClicked (button);
}

void KaTrivex_ModTypeSelectButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[3]);
}

void KaTrivex_ModTypeSelectButton::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    const int m = juce::jmax (1, (int) (0.06f * (float) w));
    const int innerHeight = juce::jmax (0, h - 2 * m);
    const int xL = m + (int) (0.035f * (float) w);
    const int x = juce::jmin (xL, w - 1);
    const int buttonWidth = juce::jmax (0, w - 1 - xL);
    const int b = juce::jmax (0, (int) (0.175f * (float) innerHeight));
    const int g = juce::jmax (1, (int) (0.026f * (float) innerHeight));
    // Centres five rows of height b with four gaps of g. For example, w 100 and h 200 give m 6,
    // inner height 188, b 32, g 4 and top 12, so the rows start at y 12, 48, 84, 120 and 156.
    const int top = m + (int) ((float) (innerHeight - 5 * b - 4 * g) * 0.5f);

    for (int i = 0; i < buttons.size(); ++i)
        buttonAreas.set (i, { x, top + i * (b + g), buttonWidth, b });
}

void KaTrivex_ModTypeSelectButton::updateColours()
{
    const auto accent = getBaseColour().brighter (0.1f);
    setButtonColours (juce::Colour (0xff363636), juce::Colour (0xff454545), accent.withAlpha ((juce::uint8) 0x7f), accent);
    repaint();
}
