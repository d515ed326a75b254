/*
 * Builds the LFO editor, with waveform buttons and a shape display on the left and the rate and
 * phase knobs, sync button and two readouts on the right. Knob and sync listeners rebuild rateText
 * and phaseText through updateReadouts, which repaints only that readout. A timer polls the
 * selected wave for the display. handleAsyncUpdate applies the colours; updateColours schedules it
 * and the constructor also runs it directly.
 */
#include "KaLfo_Main.h"

#include "gui/lookandfeel/KaLiveRegionCache.h"

#include "engine/kautils.h"

#include <sstream>

const juce::StringArray& KaLfo_Main::getSyncRateNames()
{
    // In sync mode the index is the rate value × 26, truncated. Example: 0 gives "16/1", 0.5 gives
    // index 13, "1/2T", and 1 gives "1/64".
    static const juce::StringArray names{ "16/1", "8/1", "4/1", "2/1D", "4/1T", "2/1", "1/1D", "2/1T", "1/1", "1/2D", "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8", "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" };
    return names;
}

KaLfo_Main::KaLfo_Main()
    : waveButtons (std::make_unique<KaLfo_WaveformButton>())
{
    addAndMakeVisible (*waveButtons);

    setupKnob (rateKnob, "Rate", "Rate  :  sets the lfo speed");
    // The IDs are how sliderValueChanged tells the two knobs apart.
    rateKnob.setComponentID ("rate");
    rateKnob.addListener (this);

    setupKnob (phaseKnob, "Phase", "Phase  :  sets the start postion of current selected waveform");
    phaseKnob.setComponentID ("phase");
    phaseKnob.addListener (this);

    syncButton.setButtonText ("Sync");
    syncButton.setLookAndFeel (&syncButtonLookAndFeel);
    syncButton.setClickingTogglesState (true);
    syncButton.addListener (this);
    syncButton.setTooltip ("Sync  :   toggles the sync state on/off,  if sync is active,  lfo speed will be synced to host tempo");
    addAndMakeVisible (syncButton);

    addAndMakeVisible (waveDisplay);

    // Shows the current wave at once rather than after the first timer tick.
    if (waveDisplay.shape != waveButtons->getCurrentWave())
        waveDisplay.showShape (waveButtons->getCurrentWave());

    waveDisplay.setBaseColour (getBaseColour());

    // The async colour refresh would leave the first paint uncoloured.
    handleAsyncUpdate();

    updateReadouts (0);
    updateReadouts (1);

    setOpaque (true);
    KaLiveRegionCache::install (*this);
    startTimer (pollIntervalMs);
}

KaLfo_Main::~KaLfo_Main()
{
    // The timer stops and the pending update is dropped first, so neither callback runs while the
    // wave buttons or bindings are released below.
    stopTimer();
    cancelPendingUpdate();
    binder.reset();
    rateKnob.removeListener (this);
    phaseKnob.removeListener (this);
    syncButton.removeListener (this);
    waveButtons.reset();
    for (auto* c : std::initializer_list<juce::Component*>{ &rateKnob, &phaseKnob, &syncButton })
        c->setLookAndFeel (nullptr);
}

void KaLfo_Main::setupKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip)
{
    setupRotaryKnob (knob, knobLookAndFeel, name, tooltip);
    // Sets theme colour 0 as the knob background before the knob colours are applied.
    knob.setColour (juce::Slider::backgroundColourId, themeColour[0]);
    applyKnobColours (knob);
}

void KaLfo_Main::attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex)
{
    // A second call would otherwise leave each control driving two parameters.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);

    const juce::String prefix = "m" + juce::String (unitIndex + 1);
    binder->bind (rateKnob, prefix + "_lfo_rate");
    binder->bind (phaseKnob, prefix + "_lfo_ph");
    binder->bind (syncButton, prefix + "_lfo_sync");

    if (waveButtons != nullptr)
    {
        binder->bind (waveButtons->getWaveSlider(), prefix + "_lfo_wave");
        for (int i = 0; i < KaLfo_WaveformButton::numWaves; ++i)
            waveButtons->getButton (i).setComponentID (prefix + "_lfo_wave");
    }

    // The controls now hold the parameter values, so both readouts are rebuilt.
    updateReadouts (0);
    updateReadouts (1);
}

void KaLfo_Main::connectEngineValue (juce::Value& engineValue)
{
    // Only phaseValue gets the display as a listener; levelValue below is only referred to.
    waveDisplay.phaseValue.referTo (engineValue);
    waveDisplay.phaseValue.addListener (&waveDisplay);
}

void KaLfo_Main::connectLfoValue (juce::Value& lfoValue)
{
    waveDisplay.levelValue.referTo (lfoValue);
}

void KaLfo_Main::timerCallback()
{
    if (waveButtons == nullptr)
        return;

    const int wave = waveButtons->getCurrentWave();
    // The display is told only when the wave differs from the one it shows.
    if (wave != waveDisplay.shape)
        waveDisplay.showShape (wave);
}

void KaLfo_Main::sliderValueChanged (juce::Slider* slider)
{
    if (slider->getComponentID() == "rate")
        updateReadouts (0);
    else if (slider->getComponentID() == "phase")
        updateReadouts (1);
}

void KaLfo_Main::buttonClicked (juce::Button*)
{
    // Toggling sync changes how the rate value reads, so the rate readout is rebuilt.
    updateReadouts (0);
}

void KaLfo_Main::updateReadouts (int which)
{
    if (which == 1)
    {
        // Truncates to whole percent and pads to three digits. Example: 0.257 gives "025%" and 1.0
        // gives "100%".
        const int n = (int) (phaseKnob.getValue() * 100.0);
        phaseText = juce::String (n).paddedLeft ('0', 3) + "%";
        repaint (layout.phaseReadoutArea);
    }
    else if (which == 0)
    {
        const double v = rateKnob.getValue();
        if (syncButton.getToggleState())
        {
            rateText = getSyncRateNames()[juce::jlimit (0, numSyncRates - 1, (int) (v * 26.0))];
        }
        else
        {
            // kautils::expRange maps v into 0.01..20 Hz, and the next line truncates to three
            // decimals, e.g. 1.23456 to 1.234. Printing the value as a double with six significant
            // digits drops the float's rounding tail and any trailing zeros, so 20 reads "20Hz".
            float f = kautils::expRange ((float) v, 0.01f, 20.0f);
            f = std::floor (f * 1000.0f) * 0.001f;
            std::ostringstream text; // general format, six significant digits
            text << (double) f;
            rateText = juce::String (text.str()) + "Hz";
        }
        repaint (layout.rateReadoutArea);
    }
}

void KaLfo_Main::updateColours()
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaLfo_Main::handleAsyncUpdate()
{
    const auto base = getBaseColour();

    if (waveButtons != nullptr)
        waveButtons->setBaseColour (base);

    waveDisplay.setBaseColour (base);

    for (auto* knob : { &rateKnob, &phaseKnob })
        applyKnobColours (*knob);

    syncButton.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
    syncButton.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x26));
    syncButton.setColour (juce::TextButton::textColourOnId, themeColour[0]);
    syncButton.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));

    repaint();
}

void KaLfo_Main::paint (juce::Graphics& g)
{
    const auto base = getBaseColour();
    g.fillAll (themeColour[0]);

    const int h = layoutBounds.getHeight();
    // The margins scale with height but are at least one pixel. At height 200 the frame is inset 6
    // across and 10 down.
    const int mx = juce::jmax (1, (int) (0.033f * (float) h));
    const int my = juce::jmax (1, (int) (0.05f * (float) h));
    const auto& r = layout.rightArea;
    const juce::Rectangle<int> frame (r.getX() + mx, r.getY() + my, juce::jmax (0, r.getWidth() - 2 * mx), juce::jmax (0, r.getHeight() - 2 * my));
    g.setColour (base.brighter (0.6f).withAlpha ((juce::uint8) 0x3a));
    g.drawRoundedRectangle (frame.toFloat(), 4.0f, 1.0f);

    const auto& t = layout.readoutArea;
    g.setColour (base.brighter (0.7f).withAlpha ((juce::uint8) 0x1e));
    g.fillRoundedRectangle (juce::Rectangle<int> (t.getX() + 1, t.getY(), juce::jmax (0, t.getWidth() - 2), t.getHeight()).toFloat(), 4.0f);

    g.setColour (base.brighter (0.6f).withAlpha ((juce::uint8) 0xb3));
    // Both readouts have the rate area's height, so one font serves both.
    const juce::Font font ("Medium", 0.9f * (float) layout.rateReadoutArea.getHeight(), juce::Font::bold);
    drawReadout (g, rateText, layout.rateReadoutArea, font);
    drawReadout (g, phaseText, layout.phaseReadoutArea, font);
}

void KaLfo_Main::drawReadout (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Font font)
{
    // A text too long even at the narrowest squeeze gets a smaller font rather than an ellipsis.
    constexpr float minimumHorizontalScale = 0.3f;
    // Example: a text 200 wide squeezes to 60. In a 40-pixel area the height is scaled by 0.97 ×
    // 40 / 60, about 0.65, so the squeezed text about fits again. The second test keeps the
    // division off zero.
    const float squeezedWidth = font.getStringWidthFloat (text) * minimumHorizontalScale;
    if (squeezedWidth > (float) area.getWidth() && squeezedWidth > 0.0f)
        font.setHeight (font.getHeight() * 0.97f * (float) area.getWidth() / squeezedWidth);

    g.setFont (font);
    g.drawFittedText (text, area, juce::Justification::centred, 1, minimumHorizontalScale);
}

void KaLfo_Main::resized()
{
    // The children take areas computed by updateLayout, so it runs first.
    updateLayout();
    if (waveButtons != nullptr)
        waveButtons->setBounds (layout.waveButtonArea);
    rateKnob.setBounds (layout.rateKnobArea);
    phaseKnob.setBounds (layout.phaseKnobArea);
    syncButton.setBounds (layout.syncButtonArea);
    waveDisplay.setBounds (layout.displayArea);
}

void KaLfo_Main::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    const auto frac = [] (float k, int x)
    { return (int) (k * (float) x); };

    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();

    // Example at 600 by 200: mL is 9, the left area is 351 wide and the gap is 7. The right area
    // therefore starts at 367 and is 226 by 178 after top and bottom margins of 11.
    const int mL = juce::jmax (1, frac (0.015f, w));
    const int wL = juce::jmax (0, w - mL - frac (0.4f, w));
    const int g = juce::jmax (1, frac (0.013f, w));
    layout.leftArea = { mL, 0, wL, h };

    const int xR = juce::jmin (w - 1, mL + wL + g);
    const int rW0 = juce::jmax (0, w - 1 - (mL + wL + g));
    const int rW = rW0 - juce::jmin (rW0, frac (0.03f, rW0));
    const int top = juce::jmin (h, frac (0.055f, h));
    const int bottom = juce::jmin (h - top, frac (0.055f, h));
    const int rH = h - top - bottom;
    layout.rightArea = { xR, top, rW, rH };

    const int bh = juce::jmax (0, h - 2 - frac (0.05f, h) - frac (0.8f, h));
    // The wave buttons are 0.15 of the height less two pixels: 28 at height 200.
    layout.waveButtonArea = { mL + 1, frac (0.05f, h) + 1, juce::jmax (0, wL - 2), bh };

    const int p = juce::jmax (1, frac (0.02f, h));
    const int y0 = frac (0.05f, h) + 1 + bh + juce::jmax (1, frac (0.04f, h));
    const int yMax = frac (0.958f, h);
    // The display fills the rest of the left column down to 0.958 of the height; at 600 by 200 it
    // spans y 47 to 191.
    layout.displayArea = { mL + 1 + p, juce::jmin (y0, yMax), juce::jmax (0, wL - 2 - 2 * p), juce::jmax (0, yMax - y0) };

    const int k = juce::jmax (0, frac (0.34f, rW));
    const int kh = frac (1.08f, k);
    const int gk = frac (0.13f, rW);
    // The two knobs and their gap are centred in the right area, with the phase knob set lower. At
    // 600 by 200: k 76, gap 29, x1 389, x2 494, y1 27, y2 52.
    const int x1 = xR + frac (0.5f, rW - 2 * k - gk);
    const int x2 = x1 + k + gk;
    const int y1 = top + frac (0.094f, rH);
    const int y2 = y1 + frac (0.145f, rH);
    layout.rateKnobArea = { x1, y1, k, kh };
    layout.phaseKnobArea = { x2, y2, k, kh };

    const int p2 = juce::jmax (1, frac (0.025f, rW));
    const int sy = y1 + kh + juce::jmax (1, frac (0.03f, rH));
    const int sh = juce::jmax (0, frac (0.105f, rH));
    // The sync button sits under the rate knob, narrowed by p2 on each side; it is 394, 114, 66 by
    // 18 at 600 by 200.
    layout.syncButtonArea = { x1 + p2, sy, juce::jmax (0, k - 2 * p2), sh };

    const int mx = frac (0.05f, rW);
    const int ty0 = sy + sh + frac (0.065f, rH);
    const int tyMax = top + rH - frac (0.1f, rH);
    layout.readoutArea = { xR + mx, juce::jmin (ty0, tyMax), juce::jmax (0, rW - 2 * mx), juce::jmax (0, tyMax - ty0) };

    const auto& t = layout.readoutArea;
    // half is the strip width less its truncated half, so odd widths round up. Each readout is
    // centred under its knob: 62 by 19 at x 396 and x 501 at 600 by 200.
    const int half = t.getWidth() - frac (0.5f, t.getWidth());
    const int px = frac (0.1f, t.getWidth());
    const int py = frac (0.2f, t.getHeight());
    const int rw = juce::jmax (0, half - 2 * px);
    const int rh = juce::jmax (0, t.getHeight() - 2 * py);
    layout.rateReadoutArea = { x1 + k / 2 - rw / 2, t.getY() + py, rw, rh };
    layout.phaseReadoutArea = { x2 + k / 2 - rw / 2, t.getY() + py, rw, rh };
}
