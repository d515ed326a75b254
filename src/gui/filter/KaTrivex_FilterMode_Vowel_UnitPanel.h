#pragma once

#include "KaTrivex_KnobUnitWithModPanel.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_PowerButton.h"
#include "gui/lookandfeel/KaCLAF_Trivex_FlatMenu.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NormalKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** One formant unit of the Formant page, "Formant 1" (unit index 0) to "Formant 3" (2): title with
    on/off switch, the Vowel, Pan and Level knob units, a resonance knob, the current vowel as a
    phonetic symbol, and a header strip with the character menu and the smoothing box under
    captions the panel draws itself. Bound to "vowel_v1_..." .. "vowel_v3_...". Message thread
    only. */
class KaTrivex_FilterMode_Vowel_UnitPanel : public KaTrivex_GuiCommon
{
public:
    /** Knob units, in the order they are built. */
    enum Unit
    {
        vowelUnit,
        panUnit,
        levelUnit,
        numUnits
    };

    /** Builds the unit and binds it to the parameters of `unitIndex` (0..2), in `parameterState`,
        which must outlive the panel. */
    KaTrivex_FilterMode_Vowel_UnitPanel (juce::AudioProcessorValueTreeState& parameterState, int unitIndex);
    ~KaTrivex_FilterMode_Vowel_UnitPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void updateColours() override;
    void updateLayout() override;

    /** The character of vowel `index` in the phonetic face; indices outside 0..9 take the nearest. */
    [[nodiscard]] static juce::String symbolFor (int index);

    [[nodiscard]] int getUnitIndex() const noexcept { return unitIndex; }
    [[nodiscard]] const juce::String& getCurrentSymbol() const noexcept { return currentSymbol; }

    [[nodiscard]] KaTrivex_KnobUnitWithModPanel& getKnobUnit (int unit) const { return *knobUnits[unit]; }
    [[nodiscard]] juce::Slider& getResoKnob() noexcept { return resoKnob; }
    [[nodiscard]] juce::Slider& getSmoothBox() noexcept { return smoothBox; }
    [[nodiscard]] juce::TextButton& getOnOffButton() noexcept { return onOffButton; }
    [[nodiscard]] juce::ComboBox& getCharacterMenu() noexcept { return characterMenu; }
    [[nodiscard]] juce::Label& getTitle() noexcept { return title; }
    [[nodiscard]] const KaCLAF_Trivex_FlatMenu& getMenuLookAndFeel() const noexcept { return menuLookAndFeel; }

    [[nodiscard]] juce::Rectangle<int> getSymbolArea() const noexcept { return symbolArea; }
    [[nodiscard]] juce::Rectangle<int> getCharacterCaptionArea() const noexcept { return characterCaptionArea; }
    [[nodiscard]] juce::Rectangle<int> getSmoothCaptionArea() const noexcept { return smoothCaptionArea; }
    [[nodiscard]] const juce::Path& getSeparator() const noexcept { return separator; }

    /** Every binding of the unit: its own, then the knob units'. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    void applyControlColours();

    KaCLAF_Trivex_FlatMenu menuLookAndFeel;
    KaTrivex_CLAF_SectionLabel titleLookAndFeel;
    KaTrivex_CLAF_NumbBoxSlider numberBoxLookAndFeel;
    KaCLAF_PowerButton powerLookAndFeel;
    KaTrivex_CLAF_NormalKnob knobLookAndFeel;
    const int unitIndex;

    juce::Slider resoKnob, smoothBox;
    juce::OwnedArray<KaTrivex_KnobUnitWithModPanel> knobUnits;
    juce::TextButton onOffButton;
    juce::ComboBox characterMenu;
    juce::Label title;

    // After every control it binds: the attachments go first.
    KaParamBinder binder;

    juce::Rectangle<int> topArea, bottomArea, unitAreas[numUnits], resoArea, titleArea, onOffArea, symbolArea;
    juce::Rectangle<int> characterCaptionArea, smoothCaptionArea, characterMenuArea, smoothBoxArea;
    juce::Path separator;
    juce::String currentSymbol;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Vowel_UnitPanel)
};
