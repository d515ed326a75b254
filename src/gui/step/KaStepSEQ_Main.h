#pragma once

#include "KaPresetMenuHandler.h"
#include "KaStepEditorParts.h"
#include "KaStepLfo_WaveSelectPanel.h"

#include <vector>

/** Editor of a slot's step sequencer: from top to bottom the waveform chooser, the 16 step bars,
    the lock row, the on/off row and the control strip. Randomise and clear act on the unlocked
    steps of the step window (start and size of the strip), the arrows rotate values, waveforms,
    locks and on/off states inside it, and everything outside it is faded. Binds the slot's 70
    "mN_sseq_..." parameters. Presets travel in ".kastpseq" files and on the clipboard (the preset
    base). Starts no timer. Message thread only. */
class KaStepSEQ_Main : public KaPresetMenuHandler
    , public kaModulator_GuiCommon
{
public:
    static constexpr int numSteps = KaStepRowLayout::numSteps;

    explicit KaStepSEQ_Main (KaPlatformPorts platformPorts);
    ~KaStepSEQ_Main() override;

    /** Binds every control of unit 0 or 1, then fades the steps outside the bound window. */
    void attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex) override;

    /** The engine's playing step, which the step bars' marker follows. */
    void connectEngineValue (juce::Value& engineValue) override;

    void setPresetFolder (juce::String folder) override { presetFolder = folder; }
    [[nodiscard]] juce::String getPresetFolder() override { return presetFolder; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;
    void updateColours() override;
    void updateLayout() override;

    /** Fades what lies outside the current step window to alpha 0.25, the window to 1. */
    void showStepWindow();

    /** The step window from the strip's boxes: start and size, each within 0..15. */
    [[nodiscard]] std::pair<int, int> getStepWindow();

    /** Every binder of the editor, for audits. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

    /** The editor's own generator; tests seed it. */
    [[nodiscard]] juce::Random& getRandom() noexcept { return random; }

    [[nodiscard]] KaStepLfo_WaveSelectPanel& getWaveSelectPanel() noexcept { return waveSelectPanel; }

    struct Areas
    {
        juce::Rectangle<float> waveSelect;
        juce::Rectangle<int> steps, locks, onOff, control, bottomStrip;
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepSEQ_Main)
};
