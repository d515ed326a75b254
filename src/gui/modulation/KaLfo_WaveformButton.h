#pragma once

#include "gui/lookandfeel/KaModule_CLAF_LfoButton.h"
#include "kaModulator_GuiCommon.h"

#include <array>

/** The LFO's wave selector: eight radio toggle buttons in a row, each drawn as its wave's icon,
    over a hidden slider that the LFO editor binds to the slot's wave parameter (0..7).

    A click writes the wave to the slider (and so to the parameter); a value set from outside
    lights its button after the async update. Message thread only. */
class KaLfo_WaveformButton : public kaModulator_GuiCommon
{
public:
    static constexpr int numWaves = 8;
    static constexpr int radioGroup = 1000;

    KaLfo_WaveformButton();
    ~KaLfo_WaveformButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;
    void updateColours() override;

    /** The wave last chosen or shown (may lie outside 0..7 after an odd slider value). */
    [[nodiscard]] int getCurrentWave() const noexcept { return currentWave; }

    /** The hidden slider that carries the wave parameter; never a child. */
    [[nodiscard]] juce::Slider& getWaveSlider() noexcept { return waveSlider; }

    [[nodiscard]] juce::TextButton& getButton (int wave) noexcept { return buttons[(size_t) wave]; }

    /** "Sin", "Tri", "Up", "Down", "UpC1", "DownC1", "RectDown", "Rnd": the icon keys. */
    [[nodiscard]] static const juce::StringArray& getWaveNames();

private:
    KaModule_CLAF_LfoButton lfoButtonLookAndFeel;
    std::array<juce::TextButton, numWaves> buttons;
    int currentWave = 0;
    juce::Slider waveSlider;
    juce::Rectangle<int> rowBounds;
    std::array<juce::Rectangle<int>, numWaves> buttonAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaLfo_WaveformButton)
};
