/*
 * Builds the output strip: a level knob, limiter and bypass toggles and a lock button, each bound
 * through the binder to a parameter, with a caption and a meter unit beside them. resized first
 * calls updateLayout, which works out every rectangle from the current width and height, and then
 * places each child in its rectangle. The lock button is held by pointer and is checked for null
 * before it is placed. updateColours restyles the toggle text, the knob and the meter with the
 * current base colour. The destructor unbinds the controls and detaches their look-and-feels.
 */
#include "KaTrivex_OutputPanel.h"

#include "KaLevelStrip.h"
#include "gui/lookandfeel/KaLiveRegionCache.h"

namespace
{
// Scales x by the fraction k and truncates toward zero, so t (0.35f, 200) gives 70 and t (0.07f,
// 10) gives 0.
int t (float k, int x) { return (int) (k * (float) x); }
// Keeps widths and heights from going negative when the panel is squeezed very small.
int clamp0 (int v) { return juce::jmax (0, v); }
} // namespace

KaTrivex_OutputPanel::KaTrivex_OutputPanel (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    setupKnob (levelKnob, &knobLookAndFeel, "Level", "Level  :  adjusts the main output level");
    binder.bind (levelKnob, "out_lev");

    // The on fill and the off fill use this same shade, so the two states differ only in their
    // text colour.
    const auto toggleFace = themeColour[2].darker (0.11f);
    const std::pair<juce::TextButton*, const char*> toggles[]{
        { &limiterButton, "Limiter  :  toggles the limiter on/off stateio" },
        { &bypassButton, "Bypass  :  toggles the bypass state" },
    };
    for (auto [button, tip] : toggles)
    {
        addAndMakeVisible (*button);
        // The caption is picked by comparing pointers, so each entry of the table gets its own
        // text.
        button->setButtonText (button == &limiterButton ? "Limiter" : "Bypass");
        button->setLookAndFeel (&toggleLookAndFeel);
        button->setClickingTogglesState (true);
        button->setTooltip (tip);
        // Every edge is marked as connected, which in JUCE's button drawing gives square corners
        // on all sides.
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
        button->setColour (juce::TextButton::buttonOnColourId, toggleFace);
        button->setColour (juce::TextButton::buttonColourId, toggleFace);
        // The constructor brightens the on-text by 0.1; updateColours later uses 0.35 for the same
        // colour.
        button->setColour (juce::TextButton::textColourOnId, getBaseColour().brighter (0.1f));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    }
    binder.bind (limiterButton, "out_lim");
    binder.bind (bypassButton, "out_byp");

    KaLevelStrip::setUpCaption (*this, caption, captionLookAndFeel, "Output");

    addAndMakeVisible (meterUnit);

    KaLevelStrip::setUpLockButton (*this, lockButton, openPadlock, closedPadlock);
    binder.bind (*lockButton, "out_lock");

    setOpaque (true);
    KaLiveRegionCache::install (*this);
}

KaTrivex_OutputPanel::~KaTrivex_OutputPanel()
{
    // Unbinds every control first, while all the controls still exist.
    binder.unbindAll();
    caption.setLookAndFeel (nullptr);
    levelKnob.setLookAndFeel (nullptr);
    limiterButton.setLookAndFeel (nullptr);
    bypassButton.setLookAndFeel (nullptr);
}

void KaTrivex_OutputPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_OutputPanel::resized()
{
    // Recomputes all the rectangles first; the setBounds calls below only read them.
    updateLayout();
    caption.setBounds (captionArea);
    levelKnob.setBounds (knobArea);
    limiterButton.setBounds (limiterArea);
    bypassButton.setBounds (bypassArea);
    meterUnit.setBounds (meterArea);
    if (lockButton != nullptr)
        lockButton->setBounds (lockArea);
}

void KaTrivex_OutputPanel::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int W = getWidth(), H = getHeight();
    const auto column = KaLevelStrip::layoutColumn (W, H, 0.026f, 0.005f, 0.78f, 0.059f);
    captionArea = column.captionArea;
    lockArea = column.lockArea;
    knobArea = column.knobArea;

    // The toggle column starts 7% of the width past the knob, and never less than one pixel past
    // it.
    const int cx = knobArea.getRight() + juce::jmax (1, t (0.07f, W));
    const int cy = t (0.02f, H);
    const int cW = t (0.215f, W);
    const int cH = clamp0 (H - 2 * cy);
    // Example with H = 200: cy = 4 and cH = 192, so the toggle height q = 67, the gap p = 19 and
    // the inset d = 1.
    const int q = t (0.35f, cH), p = t (0.1f, cH), d = t (0.01f, cH);
    // Centres the two toggles and the gap between them vertically; with the numbers above, y0 = 4
    // + t (0.5, 192 - 19 - 134) = 23.
    const int y0 = cy + t (0.5f, (cH - p) - 2 * q);
    const int bx = cx + t (0.06f, cW);
    // A 6% inset is taken from each side of the column, so a cW of 86 leaves a toggle width of 76.
    const int bW = clamp0 (cW - 2 * t (0.06f, cW));
    const int bH = clamp0 (q - 2 * d);
    limiterArea = { bx, y0 + d, bW, bH };
    // Bypass sits one toggle height plus the gap below the limiter: 24 + 67 + 19 = 110 in the
    // example.
    bypassArea = { bx, y0 + d + q + p, bW, bH };

    // The meter starts a small gap to the right of the toggle column and reaches 96% of the width.
    meterArea = KaLevelStrip::meterArea (column, cx + cW + juce::jmax (1, t (0.051f, W)), t (0.96f, W));
}

void KaTrivex_OutputPanel::updateColours()
{
    const auto base = getBaseColour();
    for (auto* button : { &limiterButton, &bypassButton })
        button->setColour (juce::TextButton::textColourOnId, base.brighter (0.35f));

    // The knob and the meter are recoloured from the same base colour as the toggle text, and then
    // the whole panel is repainted.
    KaLevelStrip::applyKnobColours (levelKnob, base);
    meterUnit.setBaseColour (base);
    repaint();
}
