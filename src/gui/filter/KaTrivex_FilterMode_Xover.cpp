/*
 * Stacks the crossover-frequency strip over three band units and strokes the lines between them.
 * The constructor binds the strip's two knobs through the strip's own binder, so getBinders lists
 * that binder before the bands'. resized runs updateLayout first and places each band in the area
 * of its index.
 */
#include "KaTrivex_FilterMode_Xover.h"

KaTrivex_FilterMode_Xover::KaTrivex_FilterMode_Xover (juce::AudioProcessorValueTreeState& parameterState)
    : frequencyPanel (parameterState)
{
    for (int index = 0; index < 3; ++index)
        addAndMakeVisible (bands.add (new KaTrivex_FilterMode_Xover_BandUnit (parameterState, index)));

    addAndMakeVisible (frequencyPanel);
    frequencyPanel.getBinder().bind (frequencyPanel.getKnob (0), "xover_xfreq_lowmid");
    frequencyPanel.getBinder().bind (frequencyPanel.getKnob (1), "xover_xfreq_midhigh");

    setOpaque (true);
}

std::vector<const KaParamBinder*> KaTrivex_FilterMode_Xover::getBinders() const
{
    std::vector<const KaParamBinder*> all{ &frequencyPanel.getBinder() };

    for (auto* band : bands)
        for (auto* b : band->getBinders())
            all.push_back (b);

    return all;
}

void KaTrivex_FilterMode_Xover::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // The strip gets what truncating 80% of the height leaves: h=200 gives hA=40, then t=37, so
    // the strip is 36 high at y=1.
    const auto hA = h - (int) ((float) h * 0.8f);
    topArea = { 0, 0, w, hA };
    bottomArea = { 0, hA, w, juce::jmax (0, h - hA) };

    // One pixel past the right edge, as the band layout below expects.
    const auto t = juce::jmax (hA - 2, 0) - 1;
    // Below t=2 the strip collapses to zero height rather than a negative one.
    frequencyPanelArea = t >= 2 ? juce::Rectangle<int> (1, 1, juce::jmax (w - 2, 0) + 2, t - 1)
                                : juce::Rectangle<int> (1, juce::jmax (t, 0), juce::jmax (w - 2, 0) + 2, 0);

    separators.clear();
    separators.startNewSubPath (0.0f, (float) hA);
    separators.lineTo ((float) w, (float) hA);

    // 0.333333 rather than a third: 600 gives 199, and the high band takes the rest.
    const auto bw = (int) ((float) w * 0.333333f);
    // Bands start two pixels under the horizontal line. With hb = h - hA, their raw areas overrun
    // the bottom by 2 pixels, which the inset below removes.
    const auto yb = hA + 2, hb = h - hA;
    bandAreas[0] = { 0, yb, bw, hb };
    bandAreas[1] = { bw, yb, bw + 1, hb };
    bandAreas[2] = { juce::jmin (w, 2 * bw + 1), yb, juce::jmax (0, w - (2 * bw + 1)), hb };

    for (const auto x : { bw, 2 * bw + 1 })
    {
        separators.startNewSubPath ((float) x, (float) yb);
        separators.lineTo ((float) x, (float) (yb + hb));
    }

    // The inset is 2 pixels on each side, 3 at the top and 5 in height, so each band's bottom
    // lands at yb + 3 + hb - 5 = h. With w=600, the inner widths are 195, 196 and 197.
    for (auto& area : bandAreas)
        area = { area.getX() + 2, area.getY() + 3, juce::jmax (0, area.getWidth() - 4), juce::jmax (0, area.getHeight() - 5) };
}

void KaTrivex_FilterMode_Xover::resized()
{
    updateLayout();

    for (int i = 0; i < bands.size(); ++i)
        bands[i]->setBounds (bandAreas[i]);

    frequencyPanel.setBounds (frequencyPanelArea);
}

void KaTrivex_FilterMode_Xover::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (themeColour[0]);
    g.strokePath (separators, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KaTrivex_FilterMode_Xover::updateColours()
{
    for (auto* band : bands)
        band->setBaseColour (getBaseColour());

    frequencyPanel.setBaseColour (getBaseColour());
    repaint();
}
