#pragma once

#include "KaTrivex_KnobUnitWithModPanel.h"
#include "KaTrivex_PrePostButton.h"
#include "KaTrivex_SVF_FilterTypeButton.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_Trivex_FlatMenu.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <array>
#include <vector>

/** The state-variable filter's page of the filter section: five knob units along the bottom, the
    filter-type selector under a "Settings" caption, and the drive position, cutoff smoothing and
    offset range controls under captions the page draws itself. Message thread only. */
class KaTrivex_FilterMode_SVF : public KaTrivex_GuiCommon
{
public:
    /** Knob units, in the order they are built (not the order they appear). */
    enum Unit
    {
        cutoffUnit,
        filterOutputUnit,
        driveUnit,
        resoUnit,
        offsetUnit,
        numUnits
    };

    /** Builds every control and binds it to its parameter in `parameterState`, which must outlive
        the page. */
    explicit KaTrivex_FilterMode_SVF (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterMode_SVF() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

    /** Every binder of the page: its own, then the knob units', then the two selectors'. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

    [[nodiscard]] KaTrivex_KnobUnitWithModPanel& getKnobUnit (int unit) const { return *knobUnits[unit]; }
    [[nodiscard]] KaTrivex_PrePostButton& getDriveSelector() noexcept { return driveSelector; }
    [[nodiscard]] KaTrivex_SVF_FilterTypeButton& getTypeSelector() noexcept { return typeSelector; }
    [[nodiscard]] juce::Slider& getSmoothingBox() noexcept { return smoothingBox; }
    [[nodiscard]] juce::ComboBox& getRangeMenu() noexcept { return rangeMenu; }
    [[nodiscard]] juce::Label& getCaptionLabel() noexcept { return captionLabel; }
    [[nodiscard]] const juce::LookAndFeel& getMenuLookAndFeel() const noexcept { return menuLookAndFeel; }

    /** Caption rectangle of column 0 ("Drive"), 1 ("CF Smooth") or 2 ("Offset Range"). */
    [[nodiscard]] juce::Rectangle<int> getCaptionArea (int column) const { return captionAreas[(size_t) column]; }

    /** The line between the settings and the knob row. */
    [[nodiscard]] const juce::Path& getSeparator() const noexcept { return separator; }

private:
    void setMenuColours();

    KaTrivex_CLAF_SectionLabel sectionLabelLookAndFeel;
    KaTrivex_CLAF_NumbBoxSlider numbBoxLookAndFeel;
    KaCLAF_Trivex_FlatMenu menuLookAndFeel;

    juce::Rectangle<int> topArea, bottomArea;
    std::array<juce::Rectangle<int>, numUnits> unitAreas;
    std::array<juce::Rectangle<int>, 3> captionAreas, controlAreas;
    juce::Rectangle<int> captionLabelArea, typeSelectorArea;
    juce::Path separator;

    const std::array<juce::StringArray, numUnits> idTriples;

    juce::Label captionLabel;
    KaTrivex_PrePostButton driveSelector;
    juce::Slider smoothingBox;
    juce::ComboBox rangeMenu;
    KaTrivex_SVF_FilterTypeButton typeSelector;
    juce::OwnedArray<KaTrivex_KnobUnitWithModPanel> knobUnits;

    KaParamBinder binder; // after the controls it binds: its attachments go first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_SVF)
};
