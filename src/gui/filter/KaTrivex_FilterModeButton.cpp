/*
 * Shapes the filter-mode selector: five captions stacked in one column, centred vertically on a
 * rounded plate in theme colour 3. The colours are derived from the base colour.
 */
#include "KaTrivex_FilterModeButton.h"

KaTrivex_FilterModeButton::KaTrivex_FilterModeButton()
    : KaTrivex_SelectorButtonBase ({ "SVF", "Reso", "Xover", "Dual", "Formant" }, "Mod Type")
{
    updateColours();
    // The frame picks its page from the current index before anything is bound.
    mirrorSlider();
}

void KaTrivex_FilterModeButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (themeColour[3]);
    g.fillRoundedRectangle (panelAreaF, 4.0f);
}

void KaTrivex_FilterModeButton::updateColours()
{
    const auto lit = getBaseColour().brighter (0.1f);
    setButtonColours (juce::Colour (0xff363636), juce::Colour (0xff454545), lit.withAlpha ((juce::uint8) 0x7f), lit);
    repaint();
}

void KaTrivex_FilterModeButton::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // With w = 100 and h = 200: margin = 7, the inner area is 86 × 186, rows are 33 high and the
    // gap is 3. Five rows take 177, so y0 = 7 + 4 = 11. Rows taller than the inner height push y0
    // above the margin.
    const auto margin = juce::jmax ((int) (0.075f * (float) w), 1);
    const auto innerWidth = juce::jmax (w - 2 * margin, 0);
    const auto innerHeight = juce::jmax (h - 2 * margin, 0);
    const auto rowHeight = juce::jmax ((int) (0.166f * (float) h), 0);
    const auto gap = juce::jmax ((int) (0.02f * (float) innerHeight), 1);
    const auto n = getNumButtons();
    const auto y0 = margin + (int) ((float) (innerHeight - n * rowHeight - (n - 1) * gap) * 0.5f);

    for (int i = 0; i < n; ++i)
        buttonAreas.set (i, { margin, y0 + i * (rowHeight + gap), innerWidth, rowHeight });
}
