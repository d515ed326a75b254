#pragma once

#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_PowerButton.h"
#include "gui/lookandfeel/KaTrivex_CLAF_BipolarKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <array>

/** The three-band equaliser after the filter: power button and "EQ" caption on top, a drawn
    symbol per band (low shelf, bell, high shelf), then a row of gain knobs over a row of
    frequency knobs, one column per band. Message thread only. */
class KaTrivex_EqPanel : public KaTrivex_GuiCommon
{
public:
    /** The knobs, in the order they are declared. */
    enum Knob
    {
        lowFreq,
        midFreq,
        highFreq,
        lowGain,
        midGain,
        highGain,
        numKnobs
    };

    /** Builds the controls and binds them to the EQ's parameters in `parameterState`, which must
        outlive the panel. */
    explicit KaTrivex_EqPanel (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_EqPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;

    /** Lays out only when the size differs from the last layout's. */
    void updateLayout() override;

    [[nodiscard]] const KaParamBinder& getBinder() const noexcept { return binder; }

    [[nodiscard]] juce::Slider& getKnob (int knob) noexcept { return knobs[(size_t) knob]; }
    [[nodiscard]] juce::TextButton& getPowerButton() noexcept { return powerButton; }
    [[nodiscard]] juce::Label& getCaption() noexcept { return caption; }

    [[nodiscard]] juce::Rectangle<int> getSymbolRowArea() const noexcept { return symbolRowArea; }

    /** Box of band 0 (low), 1 (mid) or 2 (high), in which its symbol is drawn. */
    [[nodiscard]] juce::Rectangle<float> getSymbolBox (int band) const { return symbolBoxes[(size_t) band]; }
    [[nodiscard]] const juce::Path& getSymbol (int band) const { return symbols[(size_t) band]; }
    [[nodiscard]] float getStrokeThickness() const noexcept { return strokeThickness; }

    /** Number of layouts computed so far. */
    [[nodiscard]] int getNumLayouts() const noexcept { return numLayouts; }

private:
    KaTrivex_CLAF_SectionLabel sectionLabelLookAndFeel;
    KaTrivex_CLAF_BipolarKnob bipolarKnobLookAndFeel;
    KaCLAF_PowerButton powerButtonLookAndFeel;

    juce::Label caption;
    std::array<SnapSlider_Center, numKnobs> knobs;
    juce::TextButton powerButton;

    KaParamBinder binder; // after the controls it binds: its attachments go first

    juce::Rectangle<int> captionArea, powerArea, symbolRowArea;
    std::array<juce::Rectangle<int>, numKnobs> knobAreas;
    std::array<juce::Rectangle<float>, 3> symbolBoxes;
    std::array<juce::Path, 3> symbols;
    float strokeThickness = 1.0f;
    int numLayouts = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_EqPanel)
};
