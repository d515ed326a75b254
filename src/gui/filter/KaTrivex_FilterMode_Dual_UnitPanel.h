#pragma once

#include "KaTrivex_Dual_FilterSlopeButton.h"
#include "KaTrivex_Dual_FilterTypeButton.h"
#include "KaTrivex_KnobUnitWithModPanel.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_PowerButton.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** One filter of the Dual page, F1 (unit index 0) or F2 (1): title with on/off switch, resonance,
    drive and smoothing boxes, the Cutoff, Pan, Level and Offset knob units and the slope and type
    selectors, all bound to "dual_f1_..." or "dual_f2_...". Every control works through its
    binding; the panel itself listens to nothing. Message thread only. */
class KaTrivex_FilterMode_Dual_UnitPanel : public KaTrivex_GuiCommon
{
public:
    /** Builds the unit and binds it to the parameters of `unitIndex` (0 or 1). */
    KaTrivex_FilterMode_Dual_UnitPanel (juce::AudioProcessorValueTreeState& parameterState, int unitIndex);
    ~KaTrivex_FilterMode_Dual_UnitPanel() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

    [[nodiscard]] int getUnitIndex() const noexcept { return unitIndex; }

    /** Knob unit 0 Cutoff, 1 Pan, 2 Level, 3 Offset. */
    [[nodiscard]] KaTrivex_KnobUnitWithModPanel& getKnobUnit (int index) const { return *knobUnits[index]; }
    [[nodiscard]] KaTrivex_Dual_FilterSlopeButton& getSlopeSelector() noexcept { return slopeSelector; }
    [[nodiscard]] KaTrivex_Dual_FilterTypeButton& getTypeSelector() noexcept { return typeSelector; }
    [[nodiscard]] juce::Slider& getResoBox() noexcept { return resoBox; }
    [[nodiscard]] juce::Slider& getDriveBox() noexcept { return driveBox; }
    [[nodiscard]] juce::Slider& getSmoothBox() noexcept { return smoothBox; }
    [[nodiscard]] juce::TextButton& getOnOffButton() noexcept { return onOffButton; }
    [[nodiscard]] juce::Label& getTitle() noexcept { return title; }

    /** Every binding of the unit: its own, then the knob units' and the selectors'. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    void setupSmallSlider (juce::Slider& slider, const juce::String& name, const juce::String& tooltip);
    void applySmallSliderColours (juce::Slider& slider);
    void applyOnOffColours();

    KaTrivex_CLAF_SectionLabel titleLookAndFeel;
    KaTrivex_CLAF_NumbBoxSlider numberBoxLookAndFeel;
    KaCLAF_PowerButton powerLookAndFeel;
    const int unitIndex;

    KaTrivex_Dual_FilterSlopeButton slopeSelector;
    KaTrivex_Dual_FilterTypeButton typeSelector;
    juce::Slider resoBox, driveBox, smoothBox;
    juce::OwnedArray<KaTrivex_KnobUnitWithModPanel> knobUnits;
    juce::TextButton onOffButton;
    juce::Label title;

    // After every control it binds: the attachments go first.
    KaParamBinder binder;

    juce::Rectangle<int> knobUnitAreas[4];
    juce::Rectangle<int> titleArea, slopeArea, typeArea, resoArea, driveArea, smoothArea, onOffArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Dual_UnitPanel)
};
