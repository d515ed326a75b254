#pragma once

#include "KaTrivex_KnobUnitWithModPanel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** The filter output stage: the amp knob unit over the pan knob unit, each with its two
    modulation-depth knobs. Message thread only. */
class KaTrivex_LevelPanPanel : public KaTrivex_GuiCommon
{
public:
    /** Builds both units and binds them to "filt_amp" and "filt_pan" and their depth partners in
        `parameterState`, which must outlive the panel. */
    explicit KaTrivex_LevelPanPanel (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_LevelPanPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

    /** The binders of the amp unit and the pan unit. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

    [[nodiscard]] KaTrivex_KnobUnitWithModPanel& getAmpUnit() const { return *units[0]; }
    [[nodiscard]] KaTrivex_KnobUnitWithModPanel& getPanUnit() const { return *units[1]; }

private:
    juce::OwnedArray<KaTrivex_KnobUnitWithModPanel> units;
    juce::Rectangle<int> ampArea, panArea;
    // Their depth partners end in "_m1" and "_m2", unlike the filter engines' "_mod1" and "_mod2".
    const juce::StringArray ampIds{ "filt_amp", "filt_amp_m1", "filt_amp_m2" };
    const juce::StringArray panIds{ "filt_pan", "filt_pan_m1", "filt_pan_m2" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_LevelPanPanel)
};
