#pragma once

#include "MultiSlider_MouseCover.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_WaveSlider.h"

#include <array>
#include <memory>

/** The step LFO's row of 16 step bars: each step's level (the bar, 0..1) and waveform (the shape
    "0".."12" drawn in it, kept on a hidden slider bound to the waveform parameter). Mouse gestures
    come through MultiSlider_MouseCover; a translucent highlight follows the step the engine plays.
    Keeps the editor-state tree "stepwave" ("wf_step" + k level, "wf_wave" + k waveform text).
    Message thread only. */
class KaStepLfo_StepPanel : public MultiSlider_MouseCover
{
public:
    KaStepLfo_StepPanel();
    ~KaStepLfo_StepPanel() override;

    /** Binds step k's waveform slider to wavePrefix + k and its bar to levelPrefix + k, then shows
        each step's bound waveform; a later call replaces the bindings. */
    void attachSteps (juce::AudioProcessorValueTreeState& parameterState, const juce::String& wavePrefix, const juce::String& levelPrefix);

    /** The panel's "stepwave" tree, brought up to date. */
    juce::ValueTree& getState() override;

    /** Shares `tree` and sets every step from it, with notification. A missing or non-finite
        level reads 0; the waveform is the text's number limited to the waveform range (text that
        is no number reads 0). An invalid tree changes nothing more. */
    void setState (const juce::ValueTree& tree) override;

    /** Sets step `stepIndex` to `waveform` and `value`, with notification. */
    void setStep (int waveform, int stepIndex, float value);

    /** Rotates the window's levels and waveforms by one step: direction 1 later (the last comes
        first), 0 earlier. */
    void rotateSteps (int direction, int start, int size);

    int findStepAt (int x, bool applyWaveform) override;
    [[nodiscard]] juce::Slider* getStepSlider (int index) override;
    [[nodiscard]] juce::Slider* getWaveSlider (int index) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;
    void sliderValueChanged (juce::Slider*) override;
    void valueChanged (juce::Value&) override;
    void enablementChanged() override;
    void handleAsyncUpdate() override;

    /** The waveform chooser's choice (0..13, 13 paints no waveform); the owner refers it to the
        chooser's value. */
    juce::Value waveChoice;

    /** The engine's playing step 0..15; the owner refers it to the engine's display value. */
    juce::Value currentStep;

    /** Lock per step, keyed "1" .. "16"; the editor keeps it equal to its lock row. */
    juce::HashMap<juce::String, bool> lockFlags;

    [[nodiscard]] int getSelectedWave() const noexcept { return selectedWave; }
    [[nodiscard]] int getHighlightStep() const noexcept { return highlightStep; }
    [[nodiscard]] juce::Label& getHighlight() noexcept { return stepHighlight; }
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

private:
    void buildDefaultState();

    /** Takes the chooser's choice and the engine's step while the panel is enabled. */
    void followEditor();

    KaModule_CLAF_WaveSlider waveSliderLookAndFeel;
    int selectedWave = 0;
    std::array<juce::Slider, numSteps> stepSliders;
    std::array<juce::Slider, numSteps> waveSliders;
    std::unique_ptr<KaParamBinder> binder; // after the sliders: the attachments go first
    juce::Label stepHighlight;
    int highlightStep = 0;
    juce::ComponentAnimator highlightAnimator;
    juce::ValueTree stateTree;
    const juce::Identifier treeType{ "stepwave" };
    const juce::String levelPrefix{ "wf_step" }, wavePrefix{ "wf_wave" };
    std::array<float, 2 * numSteps> scratchValues{}, scratchWaves{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepLfo_StepPanel)
};
