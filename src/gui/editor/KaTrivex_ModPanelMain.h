#pragma once

#include "KaTrivex_ModTypeSelectButton.h"
#include "KaTrivex_ModUnitPanel.h"
#include "KaTrivex_ModUnitSelectButton.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"

#include <array>
#include <vector>

/** The modulation section: the slot selector ("mod_modunit"), and per slot a source-type selector
    ("m1_typ", "m2_typ"), a smoothing knob ("m1_smth", "m2_smth") and the unit holder with the
    slot's five source editors. Only the shown slot's controls are visible and enabled. Parameter
    changes move the selectors' buttons at once and the holders on one asynchronous update; a
    1000 ms check mends a type button that disagrees with its parameter. Message thread only. */
class KaTrivex_ModPanelMain : public KaTrivex_GuiCommon
{
public:
    static constexpr int numSlots = 2;
    static constexpr int checkIntervalMs = 1000;

    KaTrivex_ModPanelMain (juce::AudioProcessorValueTreeState& parameterState, KaPlatformPorts platformPorts);
    ~KaTrivex_ModPanelMain() override;

    /** Engine display value `index` (0..3) of slot `unit` to that slot's editor. */
    static void setEngineValue (KaTrivex_ModPanelMain* panel, juce::Value& value, int unit, int index);

    /** The LFO engine's second display value of slot `unit`. */
    static void setUnitValue (KaTrivex_ModPanelMain* panel, juce::Value& value, int unit);

    /** Folder `kind` (0 step LFO, 1 step sequencer, 2 multi-point envelope) to both slots. */
    static void setPresetFolder (KaTrivex_ModPanelMain* panel, int kind, juce::String folder);

    /** Folder `kind` as last changed in either slot's editor ("" without a panel). */
    static juce::String getPresetFolder (KaTrivex_ModPanelMain* panel, int kind);

    void setupSmoothKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void valueChanged (juce::Value&) override;
    void updateColours() override;
    void updateLayout() override;
    void handleAsyncUpdate() override;

    [[nodiscard]] int getCurrentSlot() const noexcept { return currentSlot; }

    /** How many asynchronous updates have re-laid out the holders. */
    [[nodiscard]] int getNumHolderUpdates() const noexcept { return numHolderUpdates; }

    /** The section's own bindings (slot, types, smoothing), for audits. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

    /** The section's bindings and those of every editor of both slots. */
    [[nodiscard]] std::vector<const KaParamBinder*> getAllBinders() const;

    struct Areas
    {
        juce::Rectangle<int> selector, type, unit, smooth, smoothKnob;
    };
    [[nodiscard]] const Areas& getAreas() const noexcept { return areas; }

private:
    KaTrivex_CLAF_NumbBoxSlider numbBoxLookAndFeel;

public:
    KaTrivex_ModUnitSelectButton unitSelector;
    std::array<KaTrivex_ModTypeSelectButton, numSlots> typeSelectors;
    /** Open to the plug-in editor, which reaches the multi-point-envelope editors through it. */
    juce::OwnedArray<KaTrivex_ModUnitPanel> unitPanels;
    std::array<juce::Slider, numSlots> smoothKnobs;

private:
    [[nodiscard]] KaTrivex_ModUnitPanel* holder (int unit) const;

    /** Notes which slot changed each preset folder last; a change comes from the editor's own
        menu, which tells nobody, so it is found by comparison. */
    void noteFolderChanges();

    KaParamBinder smoothBinder;
    int currentSlot = 0;
    juce::Value slotValue;
    std::array<juce::Value, numSlots> typeValues;
    Areas areas;
    int numHolderUpdates = 0;

    static constexpr int numFolderKinds = 3;
    std::array<std::array<juce::String, numSlots>, numFolderKinds> knownFolders;
    std::array<int, numFolderKinds> folderChangedLastIn{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_ModPanelMain)
};
