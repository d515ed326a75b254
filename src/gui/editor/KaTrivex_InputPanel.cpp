/*
 * Builds the input strip. The constructor binds the level knob and the lock button to their
 * parameters. resized recomputes the column through KaLevelStrip, then places the caption, knob,
 * meter and lock. updateColours passes the base colour on to the knob and the meter.
 */
#include "KaTrivex_InputPanel.h"

#include "KaLevelStrip.h"
#include "gui/lookandfeel/KaLiveRegionCache.h"

namespace
{
// Scales x by k and truncates toward zero, so t (0.095f, 100) gives 9.
int t (float k, int x) { return (int) (k * (float) x); }
} // namespace

KaTrivex_InputPanel::KaTrivex_InputPanel (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    setupKnob (levelKnob, &knobLookAndFeel, "Level", "Level  :  adjusts the input level");
    binder.bind (levelKnob, "in_lev");

    KaLevelStrip::setUpCaption (*this, caption, captionLookAndFeel, "Input");

    addAndMakeVisible (meterUnit);

    KaLevelStrip::setUpLockButton (*this, lockButton, openPadlock, closedPadlock);
    // Dereferences lockButton, so setUpLockButton has to have created it by this point.
    binder.bind (*lockButton, "in_lock");

    setOpaque (true);
    KaLiveRegionCache::install (*this);
}

KaTrivex_InputPanel::~KaTrivex_InputPanel()
{
    binder.unbindAll();
    caption.setLookAndFeel (nullptr);
    levelKnob.setLookAndFeel (nullptr);
}

void KaTrivex_InputPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_InputPanel::resized()
{
    updateLayout();
    caption.setBounds (captionArea);
    levelKnob.setBounds (knobArea);
    meterUnit.setBounds (meterArea);
    if (lockButton != nullptr)
        lockButton->setBounds (lockArea);
}

void KaTrivex_InputPanel::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int W = getWidth(), H = getHeight();
    const auto column = KaLevelStrip::layoutColumn (W, H, 0.035f, 0.013f, 0.72f, 0.11f);
    captionArea = column.captionArea;
    lockArea = column.lockArea;
    knobArea = column.knobArea;

    // The meter starts at least one pixel right of the knob and ends at 94% of the width; with W =
    // 200 the gap is 19 and the right edge is 188.
    meterArea = KaLevelStrip::meterArea (column, knobArea.getRight() + juce::jmax (1, t (0.095f, W)), t (0.94f, W));
}

void KaTrivex_InputPanel::updateColours()
{
    const auto base = getBaseColour();
    KaLevelStrip::applyKnobColours (levelKnob, base);
    meterUnit.setBaseColour (base);
    repaint();
}
