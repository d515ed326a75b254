#pragma once

#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_LfoButton.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <array>
#include <memory>

/** The step editors' waveform selector: fourteen radio toggle buttons, the thirteen step waveforms
    ("Sin" .. "Bias", drawn as icons) and "Lock" (edit levels only), over a hidden slider
    "waveselect" bound to the slot's selector parameter (0..13, 13 = "Lock").

    The selection is the parameter's: building or attaching the panel writes nothing; a click on a
    new button writes its index, a value set from outside lights its button after the async update.
    Step value panels follow the choice through getWaveSlider().getValueObject(). Message thread. */
class KaStepLfo_WaveSelectPanel : public kaModulator_GuiCommon
{
public:
    static constexpr int numButtons = 14;
    static constexpr int lockIndex = 13;
    static constexpr int radioGroup = 1000;

    KaStepLfo_WaveSelectPanel();
    ~KaStepLfo_WaveSelectPanel() override;

    /** Binds the hidden slider to `paramId` ("m1_slfo_wave", "m2_sseq_wave", ...) and lights the
        parameter's value (clamped to 0..13) without writing anything. A later call replaces the
        binding. */
    void attachParameter (juce::AudioProcessorValueTreeState& parameterState, const juce::String& paramId);

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;

    /** The index last chosen or shown: 0..12 a waveform, 13 "Lock". */
    [[nodiscard]] int getCurrentIndex() const noexcept { return currentIndex; }

    /** The hidden slider that carries the parameter; never a child. */
    [[nodiscard]] juce::Slider& getWaveSlider() noexcept { return waveSlider; }

    [[nodiscard]] juce::TextButton& getButton (int index) noexcept { return buttons[(size_t) index]; }
    [[nodiscard]] juce::TextButton& getLockButton() noexcept { return buttons[(size_t) lockIndex]; }
    [[nodiscard]] juce::Rectangle<int> getButtonArea (int index) const noexcept { return buttonAreas[(size_t) index]; }

    /** The binding of the last attachParameter call (null before the first). */
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    /** "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2",
        "RectUp", "RectDown", "Bias", "Lock": index = parameter value = icon key. */
    [[nodiscard]] static const juce::StringArray& getButtonTexts();

    /** The one tooltip of every button. */
    static const char* const tooltipText;

private:
    KaModule_CLAF_LfoButton lfoButtonLookAndFeel;
    std::array<juce::TextButton, numButtons> buttons;
    int currentIndex = 0;
    juce::Slider waveSlider;
    std::unique_ptr<KaParamBinder> binder; // after the slider: the attachment goes first
    std::array<juce::Rectangle<int>, numButtons> buttonAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepLfo_WaveSelectPanel)
};
