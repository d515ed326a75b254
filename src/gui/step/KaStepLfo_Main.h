#pragma once

#include "KaStepEditorParts.h"
#include "KaStepLfo_PresetMenuHandler.h"
#include "KaStepLfo_WaveSelectPanel.h"

#include <vector>

/** Editor of a slot's step LFO: from top to bottom the waveform chooser, the 16 step bars, the
    lock row, the on/off row, the step-rate row and the control strip. Randomise and clear act on
    the unlocked steps of the step window (start and size of the strip), the arrows rotate all
    four rows inside it, steps outside it are faded (and their bars disabled), and timer 1 follows
    the step-rate mode switch every 350 ms, also while hidden.
    Binds the slot's 102 "mN_slfo_..." parameters. Presets travel only in ".kastplfo" files and
    the clipboard (the base handler). Message thread only. */
class KaStepLfo_Main : public KaStepLfo_PresetMenuHandler
    , public kaModulator_GuiCommon
    , public juce::MultiTimer
{
public:
    static constexpr int numSteps = KaStepRowLayout::numSteps;
    static constexpr int rateModeTimer = 1;

    explicit KaStepLfo_Main (KaPlatformPorts platformPorts);
    ~KaStepLfo_Main() override;

    /** Binds every control of unit 0 or 1, then fades the steps outside the bound window. */
    void attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex) override;

    /** The engine's playing step, which the step bars' highlight follows. */
    void connectEngineValue (juce::Value& engineValue) override;

    void setPresetFolder (juce::String folder) override { presetFolder = folder; }
    [[nodiscard]] juce::String getPresetFolder() override { return presetFolder; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void updateColours() override;
    void updateLayout() override;
    void timerCallback (int timerId) override;
    using kaModulator_GuiCommon::timerCallback;

    /** Fades and disables what lies outside the current step window. */
    void showStepWindow();

    /** The step window from the strip's boxes: start and size, each within 0..15. */
    [[nodiscard]] std::pair<int, int> getStepWindow();

    /** Every binder of the editor, for audits. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

    /** The editor's own generator (each editor draws its own sequence); tests seed it. */
    [[nodiscard]] juce::Random& getRandom() noexcept { return random; }

    [[nodiscard]] KaStepLfo_WaveSelectPanel& getWaveSelectPanel() noexcept { return waveSelectPanel; }

    struct Areas
    {
        juce::Rectangle<float> waveSelect;
        juce::Rectangle<int> steps, locks, onOff, rates, control;
    };
    [[nodiscard]] const Areas& getAreas() const noexcept { return areas; }

private:
    /** Calls `action (j)` for each unlocked step j of the window, in window order. */
    template <typename Action>
    void forUnlockedWindowSteps (Action&& action);

    void showMenu();

    KaStepLfo_WaveSelectPanel waveSelectPanel;
    juce::Random random;
    Areas areas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepLfo_Main)
};
