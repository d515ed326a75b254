#pragma once

#include "KaFxLib_PopupSlider.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/KaFxLib_FxTypeInfo.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_FxButton.h"
#include "gui/lookandfeel/KaCLAF_FxMixSlider.h"
#include "gui/lookandfeel/KaCLAF_PowerButton.h"
#include "gui/lookandfeel/KaCLAF_Trivex_FlatMenu.h"
#include "gui/lookandfeel/KaTrivex_CLAF_FlatKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <array>
#include <atomic>

/** The editor of one effect slot: power switch, type menu, mix slider, four knobs and four option
    buttons, bound to the slot's eleven parameters ("fx1_…" for unit 0, "fx2_…" for unit 1).

    A type change re-captions the controls from the caption table and disables the unused ones.
    When the user picks a type in the menu (and `suppressRecall` is clear and `fxSlot` is linked),
    the values last set for that type are loaded back into the controls and so into the
    parameters. A type arriving through the parameter (host state, preset, paste, undo) brings its
    own values and recalls nothing. Message thread only. */
class KaTrivex_Fx_UnitPanel : public KaTrivex_GuiCommon
    , private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int numPairs = 4;

    /** A panel for effect slot `unitIndex` + 1 (0 or 1). */
    KaTrivex_Fx_UnitPanel (juce::AudioProcessorValueTreeState& parameterState, int unitIndex);
    ~KaTrivex_Fx_UnitPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    /** Enables the controls for the power state (knobs whatever their caption, the used option
        buttons, menu and mix) and re-captions the option buttons. The power button stays enabled. */
    void applyPowerState (bool on);

    [[nodiscard]] int getUnitIndex() const noexcept { return unitIndex; }
    [[nodiscard]] int getCurrentType() const noexcept { return currentType; }

    /** While true, type changes leave the control values alone. The editor sets and clears it. */
    bool suppressRecall = true;

    /** The slot whose stored per-type values a recall reads; null until the editor links it. */
    KaFxLib_FxSlotUnit* fxSlot = nullptr;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    void setPopup (KaFxLib_PopupSlider& knob, bool enabled);
    [[nodiscard]] int displayModeFor (int type) const;
    [[nodiscard]] static bool isType (int type) noexcept { return type >= 0 && type < KaFxLib_FxTypeInfo::numTypes; }

    KaTrivex_CLAF_FlatKnob knobLookAndFeel;
    KaCLAF_FxButton optionLookAndFeel;
    KaCLAF_FxMixSlider mixLookAndFeel;
    KaCLAF_PowerButton powerLookAndFeel;
    KaCLAF_Trivex_FlatMenu menuLookAndFeel;
    juce::SharedResourcePointer<KaFxLib_FxTypeInfo> typeInfo;

    const int unitIndex;
    int currentType = 0;
    juce::HashMap<int, int> displayModeByType{ 101 };
    const float textOffAlpha = 0.31f;

    // Set when the type parameter was changed from the menu (the attachment's gesture), taken by
    // the next asynchronous refresh.
    std::atomic<bool> typeChosenInMenu{ false };
    juce::RangedAudioParameter* typeParameter = nullptr;

public:
    juce::TextButton powerButton;
    std::array<KaFxLib_PopupSlider, numPairs> knobs;
    juce::Slider mixSlider;
    std::array<juce::TextButton, numPairs> optionButtons;
    juce::ComboBox typeMenu;
    juce::Value typeValue;

    KaParamBinder binder;

private:
    juce::Rectangle<int> laidOutSize;
    std::array<juce::Rectangle<int>, numPairs> knobAreas, buttonAreas;
    juce::Rectangle<int> powerArea, menuArea, mixArea;
    juce::Path grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Fx_UnitPanel)
};
