#pragma once

#include "gui/lookandfeel/KaModule_CLAF_SeqDirButton.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <array>

/** The step sequencer's run-direction selector: six joined radio buttons ">", "<", "><1", "><2",
    "R1", "R2" over a hidden slider "Seq Dir" (0..5) that the owner binds to the slot's direction
    parameter. A click writes the slider; a change of the slider from elsewhere (host, undo)
    lights its button without a click. Its colours are fixed. Message thread only. */
class KaStepSEQ_SeqDirButton : public kaModulator_GuiCommon
{
public:
    static constexpr int numDirections = 6;

    KaStepSEQ_SeqDirButton();
    ~KaStepSEQ_SeqDirButton() override;

    /** Lights the button of the slider's value (limited to 0..5) without a click and makes it the
        current index; the owner calls it once the slider is bound. */
    void showSliderValue();

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;

    [[nodiscard]] juce::Slider& getHiddenSlider() noexcept { return hiddenSlider; }
    [[nodiscard]] juce::TextButton& getButton (int index) noexcept { return buttons[(size_t) index]; }
    [[nodiscard]] int getCurrentIndex() const noexcept { return currentIndex; }

    /** ">", "<", "><1", "><2", "R1", "R2": index = parameter value. */
    [[nodiscard]] static const juce::StringArray& getButtonTexts();

private:
    KaModule_CLAF_SeqDirButton dirLookAndFeel;
    std::array<juce::TextButton, numDirections> buttons;
    int currentIndex = 0;
    juce::Slider hiddenSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepSEQ_SeqDirButton)
};
