#pragma once

#include "KaTrivex_FilterMode_Xover_msbButton.h"
#include "KaTrivex_KnobUnitWithModPanel.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** One band column of the Xover page, "LOW" (band index 0), "MID" (1) or "HIGH" (2): the Drive
    knob unit in the middle with the mute/solo/bypass strip under it, and the Width, Pan, Dry/Wet
    and Level knob units around it, bound to "xover_low_...", "xover_mid_..." or
    "xover_high_...". Message thread only. */
class KaTrivex_FilterMode_Xover_BandUnit : public KaTrivex_GuiCommon
{
public:
    /** Knob units, in the order they are built. */
    enum Unit
    {
        driveUnit,
        panUnit,
        mixUnit,
        levelUnit,
        widthUnit,
        numUnits
    };

    /** Builds the band and binds it to the parameters of `bandIndex` (0..2) in `parameterState`,
        which must outlive the unit. */
    KaTrivex_FilterMode_Xover_BandUnit (juce::AudioProcessorValueTreeState& parameterState, int bandIndex);
    ~KaTrivex_FilterMode_Xover_BandUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

    [[nodiscard]] int getBandIndex() const noexcept { return bandIndex; }
    [[nodiscard]] KaTrivex_KnobUnitWithModPanel& getKnobUnit (int unit) const { return *knobUnits[unit]; }
    [[nodiscard]] KaTrivex_FilterMode_Xover_msbButton& getSwitches() noexcept { return switches; }
    [[nodiscard]] juce::Label& getCaption() noexcept { return caption; }

    /** Every binding of the band: the knob units', then the switches'. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    KaTrivex_CLAF_SectionLabel captionLookAndFeel;
    const int bandIndex;
    juce::OwnedArray<KaTrivex_KnobUnitWithModPanel> knobUnits;
    KaTrivex_FilterMode_Xover_msbButton switches;
    juce::Label caption;
    juce::Rectangle<int> unitAreas[numUnits], captionArea, switchesArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Xover_BandUnit)
};
