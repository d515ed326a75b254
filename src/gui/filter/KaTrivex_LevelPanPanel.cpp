/*
 * Holds the filter output's two knob units, amp at index 0 and pan at index 1. Each unit is bound
 * in the constructor to its fixed ID triple through attachParameters, because showAndAttachUnits
 * would add the other depth suffixes. Layout stacks the two units of equal height in a column,
 * centred vertically.
 */
#include "KaTrivex_LevelPanPanel.h"

KaTrivex_LevelPanPanel::KaTrivex_LevelPanPanel (juce::AudioProcessorValueTreeState& parameterState)
{
    units.add (new KaTrivex_KnobUnitWithModPanel ("Amp", "AMP  :   sets the amp level of filter output", false));
    // Only the pan knob is bipolar and snaps to its centre.
    units.add (new KaTrivex_KnobUnitWithModPanel ("Pan", "Pan  :   sets the pan position of filter output", true));

    addAndMakeVisible (units[0]);
    units[0]->attachParameters (parameterState, ampIds);
    addAndMakeVisible (units[1]);
    units[1]->attachParameters (parameterState, panIds);

    setOpaque (true);
    setBufferedToImage (true);
}

KaTrivex_LevelPanPanel::~KaTrivex_LevelPanPanel()
{
    // Pan first, then amp; each unit drops its attachments before its knobs.
    units.clear();
}

std::vector<const KaParamBinder*> KaTrivex_LevelPanPanel::getBinders() const
{
    std::vector<const KaParamBinder*> binders;
    for (auto* unit : units)
        binders.push_back (unit->getBinder());
    return binders;
}

void KaTrivex_LevelPanPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_LevelPanPanel::resized()
{
    updateLayout();

    if (units.size() > 0)
        units[0]->setBounds (ampArea);
    if (units.size() > 1)
        units[1]->setBounds (panArea);
}

void KaTrivex_LevelPanPanel::updateLayout()
{
    const auto W = getWidth(), H = juce::jmax (getHeight(), 0);
    panelArea = { 0, 0, W, H };
    panelAreaF = panelArea.toFloat();

    // Example: W = 200, H = 300 gives x = 34, width 132, unit height 135 and gap 12, and ampY =
    // (300 - 12 - 270) / 2 = 9, so pan sits at y = 156 and ends at 291.
    const auto x = (int) (0.17f * (float) W);
    const auto width = juce::jmax (0, W - 2 * x);
    const auto unitHeight = juce::jmax (0, (int) (0.452f * (float) H));
    const auto gap = (int) (0.04f * (float) H);
    const auto ampY = (int) ((float) (H - gap - 2 * unitHeight) * 0.5f);

    ampArea = { x, ampY, width, unitHeight };
    panArea = { x, ampY + unitHeight + gap, width, unitHeight };
}

void KaTrivex_LevelPanPanel::updateColours()
{
    for (auto* unit : units)
        unit->setBaseColour (getBaseColour());
}
