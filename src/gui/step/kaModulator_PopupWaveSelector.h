#pragma once

#include "gui/lookandfeel/KaModule_CLAF_LfoButton.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <array>

/** The waveform chooser of one step, shown in a call-out box by a step value panel: thirteen radio
    toggle buttons "Sin" .. "Bias" (the step waveforms 0..12, drawn as icons; no "Lock").

    A choice of another waveform gives the target step its drawn shape (the value slider's
    text-value suffix) at once and its waveform parameter (through the waveform slider's
    attachment) asynchronously. The targets are safe pointers: a step panel that goes away while
    the box is open leaves a popup that only moves its own selection. Message thread only. */
class kaModulator_PopupWaveSelector : public kaModulator_GuiCommon
{
public:
    static constexpr int numButtons = 13;
    static constexpr int radioGroup = 1000;

    kaModulator_PopupWaveSelector();
    ~kaModulator_PopupWaveSelector() override;

    /** Lights the button of `waveform` (clamped to 0..12) as the current selection, without
        touching the targets. */
    void showWaveform (int waveform);

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;

    [[nodiscard]] int getCurrentIndex() const noexcept { return currentIndex; }
    [[nodiscard]] juce::TextButton& getButton (int index) noexcept { return buttons[(size_t) index]; }
    [[nodiscard]] juce::Rectangle<int> getButtonArea (int index) const noexcept { return buttonAreas[(size_t) index]; }

    /** "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2",
        "RectUp", "RectDown", "Bias". */
    [[nodiscard]] static const juce::StringArray& getButtonTexts();

    /** The step's visible value slider (its suffix names the drawn shape) and its hidden waveform
        slider (bound to the step's waveform parameter). Both must be set for a choice to reach
        the step. */
    juce::Component::SafePointer<juce::Slider> targetValueSlider;
    juce::Component::SafePointer<juce::Slider> targetWaveSlider;

private:
    KaModule_CLAF_LfoButton lfoButtonLookAndFeel;
    std::array<juce::TextButton, numButtons> buttons;
    int currentIndex = 0;
    juce::Slider waveSlider;
    std::array<juce::Rectangle<int>, numButtons> buttonAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaModulator_PopupWaveSelector)
};
