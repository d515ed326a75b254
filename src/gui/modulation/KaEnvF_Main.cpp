/*
 * Builds the envelope-follower editor. The constructor creates the six knobs and the trace,
 * attachToState binds the knobs to one unit's parameters, and connectEngineValue feeds the trace.
 * updateColours only schedules handleAsyncUpdate, which recolours the knobs and the trace. resized
 * runs updateLayout before placing the children in the areas it stores.
 */
#include "KaEnvF_Main.h"

namespace
{
// Indexed alongside knobs, so entry i names knob i's parameter. Reordering one array without the
// other binds the wrong knob.
const char* const suffixes[KaEnvF_Main::numKnobs] = { "_envf_hp", "_envf_lp", "_envf_atk", "_envf_rel", "_envf_gn", "_envf_lev" };
} // namespace

KaEnvF_Main::KaEnvF_Main()
{
    addControl (hpKnob, "HP", "HP :  sets the cutoff frequency of the highpass filter", false);
    addControl (lpKnob, "LP", "LP :  sets the cutoff frequency of the lowpass filter", false);
    addControl (attackKnob, "Attack", "Attack :  sets the attack time of the envelope follower", false);
    addControl (releaseKnob, "Release", "Release :  sets the release time of the envelope follower", false);
    addControl (gainKnob, "Gain", "Gain :  sets the gain level", true);
    addControl (levelKnob, "Level", "Level :  sets the output level of the envelope follower", false);

    addAndMakeVisible (trace);
    trace.setOpaque (true);
    trace.setBufferedToImage (true);

    setOpaque (true);
    setBufferedToImage (true);
}

KaEnvF_Main::~KaEnvF_Main()
{
    // Drops the pending colour update and the bindings before the knobs and the trace are
    // destroyed.
    cancelPendingUpdate();
    binder.reset();
    for (auto* knob : knobs)
        knob->setLookAndFeel (nullptr);
}

void KaEnvF_Main::addControl (juce::Slider& knob, const juce::String& caption, const juce::String& tooltip, bool bipolar)
{
    // Casting to the common base gives the conditional one type. Only Gain gets the bipolar look.
    setupRotaryKnob (knob, bipolar ? static_cast<juce::LookAndFeel&> (biKnobLookAndFeel) : knobLookAndFeel, caption, tooltip);
    knob.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff000000));
    applyKnobColours (knob);
}

void KaEnvF_Main::attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex)
{
    // A second call would otherwise leave each knob driving two parameters.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);

    // Unit 0 gives "m1", so the HP knob binds "m1_envf_hp".
    const juce::String prefix = "m" + juce::String (unitIndex + 1);
    for (int i = 0; i < numKnobs; ++i)
        binder->bind (*knobs[(size_t) i], prefix + suffixes[i]);
}

void KaEnvF_Main::connectEngineValue (juce::Value& engineValue)
{
    trace.levelValue.referTo (engineValue);
    trace.levelValue.addListener (&trace);
}

void KaEnvF_Main::updateColours()
{
    cancelPendingUpdate();
    // Cancelling first folds repeated calls made before the message loop runs into one update.
    triggerAsyncUpdate();
}

void KaEnvF_Main::handleAsyncUpdate()
{
    for (auto* knob : knobs)
        applyKnobColours (*knob);

    const auto base = getBaseColour();
    trace.setBaseColour (base);
    trace.setTraceColour (base.brighter (0.3f));
    // The trace builds its gradients in resized, so this call is needed for the new colours to
    // show. It also resets the step, so the next level starts a new sweep.
    trace.resized();
    trace.repaint();
}

void KaEnvF_Main::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void KaEnvF_Main::resized()
{
    updateLayout();
    trace.setBounds (traceArea);
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i]->setBounds (knobAreas[(size_t) i]);
}

void KaEnvF_Main::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    const auto frac = [] (float k, int x)
    { return (int) (k * (float) x); };

    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();

    const int dx = frac (0.07f, w), dy = frac (0.08f, h);
    // Example at 400 by 200: dx is 28 and dy is 16, so the trace is 344 wide and 168 − 74 = 94
    // high.
    traceArea = { dx, dy, juce::jmax (w - 2 * dx, 0), juce::jmax (juce::jmax (h - 2 * dy, 0) - frac (0.37f, h), 0) };

    const int mx = frac (0.05f, w);
    const int rw = juce::jmax (w - 2 * mx, 0);
    const int gap = juce::jmax (frac (0.05f, h), 1);
    const int rt = dy + gap + traceArea.getHeight();
    const int b = frac (0.965f, h);
    const int rowY = juce::jmin (rt, b);
    const int rh = juce::jmax (b - rt, 0);
    knobRowArea = { mx, rowY, rw, rh };

    const int kw = juce::jmax (frac (0.115f, rw), 0);
    const int kh = frac (1.1f, kw);
    const int s = juce::jmax (mx, 1);
    // Centres six knobs and five gaps in the row. At 400 by 200, rw 360, kw 41 and s 20 give
    // firstX 27, with knobs 61 pixels apart.
    const int firstX = mx + frac (0.5f, rw - 5 * s - 6 * kw);
    const int knobY = rowY + rh / 2 - kh / 2;

    for (int k = 0; k < numKnobs; ++k)
        knobAreas[(size_t) k] = { firstX + k * (s + kw), knobY, kw, kh };
}
