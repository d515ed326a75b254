/*
 * Places the three formant unit panels side by side, each in a third of the width inset by two
 * pixels, and strokes the vertical dividers between them. resized recomputes the areas through
 * updateLayout before placing the panels, and updateColours passes the page's base colour down to
 * every unit before repainting the dividers.
 */
#include "KaTrivex_FilterMode_Vowel.h"

KaTrivex_FilterMode_Vowel::KaTrivex_FilterMode_Vowel (juce::AudioProcessorValueTreeState& parameterState)
{
    for (int index = 0; index < 3; ++index)
        addAndMakeVisible (units.add (new KaTrivex_FilterMode_Vowel_UnitPanel (parameterState, index)));

    setOpaque (true);
}

std::vector<const KaParamBinder*> KaTrivex_FilterMode_Vowel::getBinders() const
{
    std::vector<const KaParamBinder*> all;

    // Each unit's list is appended in unit order, so the result runs Formant 1's binders first.
    for (auto* unit : units)
        for (auto* b : unit->getBinders())
            all.push_back (b);

    return all;
}

void KaTrivex_FilterMode_Vowel::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // With w=300, a=100: units start at x=2, 102 and 202, each 96 wide before the third is widened
    // to 97, and dividers sit at x=100 and 200.
    const auto a = juce::jmax (0, (int) (0.333334f * (float) w));

    dividers.clear();
    for (const auto x : { a, 2 * a })
    {
        dividers.startNewSubPath ((float) x, 0.0f);
        dividers.lineTo ((float) x, (float) h);
    }

    for (int i = 0; i < 3; ++i)
        unitAreas[i] = { i * a + 2, 2, juce::jmax (0, a - 4), juce::jmax (0, h - 4) };

    // The third unit takes whatever the truncated thirds leave, up to one pixel from the edge.
    auto& third = unitAreas[2];
    const auto x = juce::jmin (third.getX(), w - 1);
    third.setX (x);
    third.setWidth (juce::jmax (0, w - 1 - x));
}

void KaTrivex_FilterMode_Vowel::resized()
{
    updateLayout();

    for (int i = 0; i < units.size(); ++i)
        units[i]->setBounds (unitAreas[i]);
}

void KaTrivex_FilterMode_Vowel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (themeColour[0]);
    g.strokePath (dividers, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KaTrivex_FilterMode_Vowel::updateColours()
{
    for (auto* unit : units)
        unit->setBaseColour (getBaseColour());

    repaint();
}
