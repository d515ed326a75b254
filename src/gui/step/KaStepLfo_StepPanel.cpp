/*
 * The 16 step bars of the step LFO. Each bar's level is a vertical slider, and its waveform is a
 * separate slider that is never added as a child: it only holds the bound value. The level
 * slider's text suffix mirrors the waveform as text; sliderValueChanged keeps it in step, and
 * getState saves it as the wave key. Two shared Values drive the rest. waveChoice sets the
 * waveform that findStepAt paints, and currentStep moves the highlight, both through followEditor
 * and an async update.
 */
#include "KaStepLfo_StepPanel.h"

#include <algorithm>
#include <cmath>

namespace
{
// 12 is the highest waveform index. A chooser value of 13 means findStepAt paints no waveform.
constexpr int maxWaveform = 12;
constexpr int lockChoice = 13;
} // namespace

KaStepLfo_StepPanel::KaStepLfo_StepPanel()
{
    for (int k = 1; k <= numSteps; ++k)
        lockFlags.set (juce::String (k), false);

    buildDefaultState();

    for (int i = 0; i < numSteps; ++i)
    {
        auto& s = stepSliders[(size_t) i];
        s.setName (juce::String (i + 1));
        addAndMakeVisible (s);
        s.setTextValueSuffix ("0");
        s.setLookAndFeel (&waveSliderLookAndFeel);
        s.setSliderStyle (juce::Slider::LinearVertical);
        s.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        s.setRange (0.0, 1.0);
        // Mouse input goes to the panel, which maps an x position to a step through findStepAt.
        s.setInterceptsMouseClicks (false, false);

        // The waveform range, so a value from a file is limited even before binding.
        waveSliders[(size_t) i].setRange (0.0, (double) maxWaveform, 1.0);
    }

    stepHighlight.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (stepHighlight);
    updateColours();

    waveChoice.addListener (this);
    currentStep.addListener (this);
    setOpaque (true);
}

KaStepLfo_StepPanel::~KaStepLfo_StepPanel()
{
    // Pending highlight updates and animations stop before the Values and components go.
    cancelPendingUpdate();
    highlightAnimator.cancelAllAnimations (false);
    currentStep.removeListener (this);
    waveChoice.removeListener (this);
    // Attachments are released before the listeners are removed and the sliders are destroyed.
    binder.reset();
    for (auto& w : waveSliders)
        w.removeListener (this);
    for (auto& s : stepSliders)
        s.setLookAndFeel (nullptr);
}

void KaStepLfo_StepPanel::attachSteps (juce::AudioProcessorValueTreeState& parameterState, const juce::String& wavePrefixId, const juce::String& levelPrefixId)
{
    // Old attachments go before the same sliders are bound again.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    for (int i = 0; i < numSteps; ++i)
    {
        auto& w = waveSliders[(size_t) i];
        binder->bind (w, wavePrefixId + juce::String (i + 1));
        // Removing the listener first keeps a single registration. Because it is added only after
        // the bind, any change made while binding is not heard, which is why the suffix is set by
        // hand just below.
        w.removeListener (this);
        w.addListener (this);
        binder->bind (stepSliders[(size_t) i], levelPrefixId + juce::String (i + 1));
        stepSliders[(size_t) i].setTextValueSuffix (juce::String ((int) w.getValue()));
    }
}

juce::Slider* KaStepLfo_StepPanel::getStepSlider (int index)
{
    return juce::isPositiveAndBelow (index, numSteps) ? &stepSliders[(size_t) index] : nullptr;
}

juce::Slider* KaStepLfo_StepPanel::getWaveSlider (int index)
{
    return juce::isPositiveAndBelow (index, numSteps) ? &waveSliders[(size_t) index] : nullptr;
}

// A position outside the row returns -1. Otherwise the index comes back whether or not a waveform
// was painted. Painting needs a chooser value other than 13 and an unflagged step. Example:
// selectedWave 20 is painted as 12.
int KaStepLfo_StepPanel::findStepAt (int x, bool applyWaveform)
{
    const int i = stepIndexAt (x);
    if (i < 0)
        return -1;

    if (applyWaveform && selectedWave != lockChoice && !lockFlags[stepSliders[(size_t) i].getName()])
        applyWaveformTo (i, juce::jlimit (0, maxWaveform, selectedWave), true);
    return i;
}

void KaStepLfo_StepPanel::setStep (int waveform, int stepIndex, float value)
{
    // An index outside 0..15 changes nothing. The waveform is written before the level, so its
    // listener has already refreshed the suffix when the level changes.
    if (auto* w = getWaveSlider (stepIndex))
    {
        w->setValue ((double) waveform, juce::sendNotificationSync);
        stepSliders[(size_t) stepIndex].repaint();
    }
    if (auto* s = getStepSlider (stepIndex))
    {
        s->setValue ((double) value, juce::sendNotificationSync);
        s->repaint();
    }
}

void KaStepLfo_StepPanel::rotateSteps (int direction, int start, int size)
{
    // Same window rotation as the lock row. The scratch indices reach at most 30, so a window that
    // wraps stays contiguous. A nonzero direction moves values toward later steps; size 0 leaves
    // the step as it is.
    if (size < 0)
        return;
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jmin (size, numSteps - 1);

    for (int i = 0; i <= size; ++i)
    {
        const int j = (start + i) % numSteps;
        scratchValues[(size_t) (start + i)] = (float) stepSliders[(size_t) j].getValue();
        scratchWaves[(size_t) (start + i)] = (float) waveSliders[(size_t) j].getValue();
    }

    const int n = size + 1;
    const int k = (direction != 0 ? 1 : juce::jmax (size, 1)) % n;
    for (auto* scratch : { &scratchValues, &scratchWaves })
    {
        const auto first = scratch->begin() + start;
        std::rotate (first, first + (n - k), first + n);
    }

    for (int i = 0; i <= size; ++i)
    {
        const int j = (start + i) % numSteps;
        const float wave = scratchWaves[(size_t) (start + i)];
        // Every write is notified, so the bound parameters follow the rotation.
        waveSliders[(size_t) j].setValue ((double) wave, juce::sendNotificationSync);
        stepSliders[(size_t) j].setTextValueSuffix (juce::String ((int) std::floor (wave)));
        stepSliders[(size_t) j].setValue ((double) scratchValues[(size_t) (start + i)], juce::sendNotificationSync);
    }
}

void KaStepLfo_StepPanel::buildDefaultState()
{
    juce::ValueTree tree (treeType);
    for (int k = 1; k <= numSteps; ++k)
    {
        tree.setProperty (levelPrefix + juce::String (k), 0.0, nullptr);
        // The waveform key is stored as text, matching the suffix that getState writes.
        tree.setProperty (wavePrefix + juce::String (k), "0", nullptr);
    }
    stateTree = tree;
}

juce::ValueTree& KaStepLfo_StepPanel::getState()
{
    if (!stateTree.isValid())
        buildDefaultState();

    for (int k = 1; k <= numSteps; ++k)
    {
        const auto& s = stepSliders[(size_t) (k - 1)];
        // The level passes through float, so the saved value carries float precision.
        stateTree.setProperty (levelPrefix + juce::String (k), (double) (float) s.getValue(), nullptr);
        stateTree.setProperty (wavePrefix + juce::String (k), s.getTextValueSuffix(), nullptr);
    }
    return stateTree;
}

void KaStepLfo_StepPanel::setState (const juce::ValueTree& tree)
{
    // The tree is shared, not copied. An invalid one leaves the controls as they are, and the next
    // getState rebuilds defaults.
    stateTree = tree;
    if (!stateTree.isValid())
        return;

    for (int k = 1; k <= numSteps; ++k)
    {
        auto& s = stepSliders[(size_t) (k - 1)];
        auto& w = waveSliders[(size_t) (k - 1)];

        const double level = (double) stateTree.getProperty (levelPrefix + juce::String (k), 0.0);
        // A missing level reads as 0, and the slider clamps values outside 0..1.
        s.setValue (std::isfinite (level) ? level : 0.0, juce::sendNotificationSync);

        // The key a file carries may be anything; the slider limits it to a waveform, and the
        // drawn shape follows the slider, so shape and parameter never disagree.
        const double wave = stateTree.getProperty (wavePrefix + juce::String (k), "0").toString().getDoubleValue();
        // Example: "7.6" snaps to 8 on the slider's step of 1, "20" is limited to 12, and text
        // that is not a number parses as 0.
        w.setValue (std::isfinite (wave) ? wave : 0.0, juce::sendNotificationAsync);
        // The wave slider notifies asynchronously, so the suffix is set here from the limited
        // value to avoid waiting for the listener.
        s.setTextValueSuffix (juce::String ((int) w.getValue()));
        s.repaint();
    }
}

void KaStepLfo_StepPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaStepLfo_StepPanel::resized()
{
    updateLayout();
    for (int i = 0; i < numSteps; ++i)
        stepSliders[(size_t) i].setBounds (stepRects[(size_t) i]);
    // The highlight is placed on the step it last moved to, so it stays there across a resize.
    stepHighlight.setBounds (stepRects[(size_t) highlightStep]);
}

void KaStepLfo_StepPanel::updateLayout()
{
    layoutStepRow (getWidth(), getHeight());
}

void KaStepLfo_StepPanel::updateColours()
{
    const auto base = getBaseColour();
    for (auto& s : stepSliders)
    {
        s.setColour (juce::Slider::thumbColourId, base.brighter (0.3f));
        s.setColour (juce::Slider::trackColourId, base.brighter (0.3f).withAlpha ((juce::uint8) 0x28));
        s.setColour (juce::Slider::rotarySliderOutlineColourId, base.withAlpha ((juce::uint8) 0x00));
    }
    stepHighlight.setColour (juce::Label::backgroundColourId, base.brighter (0.6f).withAlpha ((juce::uint8) 0x33));
    repaint();
}

void KaStepLfo_StepPanel::sliderValueChanged (juce::Slider* slider)
{
    // Only the waveform sliders are handled; any other slider is ignored.
    for (int i = 0; i < numSteps; ++i)
    {
        if (slider != &waveSliders[(size_t) i])
            continue;

        // Example: value 3 gives key "3". The bar repaints only when its key actually changes.
        const auto key = juce::String ((int) std::floor (slider->getValue()));
        auto& s = stepSliders[(size_t) i];
        if (s.getTextValueSuffix() != key)
        {
            s.setTextValueSuffix (key);
            s.repaint();
        }
        return;
    }
}

void KaStepLfo_StepPanel::valueChanged (juce::Value&)
{
    followEditor();
}

void KaStepLfo_StepPanel::enablementChanged()
{
    // Re-enabling the editor pulls in the current choice and step.
    followEditor();
}

void KaStepLfo_StepPanel::followEditor()
{
    // A disabled (hidden) editor lets the chooser and the engine's step pass by; once it is back,
    // it takes what they show now, or a drag would paint a choice the chooser no longer shows.
    if (!isEnabled())
        return;

    // Text that is not a number gives waveform 0. The async update merges bursts of changes into
    // one highlight move.
    selectedWave = waveChoice.toString().getIntValue();
    triggerAsyncUpdate();
}

void KaStepLfo_StepPanel::handleAsyncUpdate()
{
    // The engine's step arrives as text; anything that is not a step index leaves the highlight
    // where it is rather than indexing past the row.
    const double step = currentStep.toString().getDoubleValue();
    // Example: "3.7" lights step 3, while "16" and "-1" are ignored.
    const float asFloat = (float) step;
    if (!std::isfinite (asFloat) || asFloat < 0.0f || asFloat >= (float) numSteps)
        return;

    const int s = (int) asFloat;
    if (s == highlightStep)
        return;

    highlightStep = s;
    // Any move still in progress stops before the highlight jumps.
    highlightAnimator.cancelAllAnimations (false);

    if (stepHighlight.isShowing())
        highlightAnimator.animateComponent (&stepHighlight, stepHighlight.getBounds(), 0.0f, 10, true, 1.0, 1.0);

    stepHighlight.setVisible (false);
    // The real highlight is hidden and then shown at the new step in 0 ms, so it jumps rather than
    // slides.
    highlightAnimator.animateComponent (&stepHighlight, stepRects[(size_t) s], 1.0f, 0, false, 0.0, 0.0);
}
