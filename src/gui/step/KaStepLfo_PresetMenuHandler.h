#pragma once

#include "KaStepLfo_ControlPanel.h"
#include "KaStepLfo_LockButtonPanel.h"
#include "KaStepLfo_StepPanel.h"
#include "KaStepLfo_StepRatePanel.h"
#include "KaStepSEQ_StepOnOffPanel.h"
#include "gui/modulation/KaModPresetMenu.h"
#include "platform/KaPlatformPorts.h"

/** The step-LFO editor's presets (".kastplfo" files, root "steplfo" holding the five panels' trees
    "stepwave", "steplock", "steprate", "steponoff", "numbsliders", read back by position) and
    the five step panels themselves, so that they outlive the editor's panel base.

    A file that cannot be read changes nothing and names itself in a message; a pasted text from
    another editor or the plug-in ("parent", "stepseq", "KATRIVEX") is ignored; a save replaces
    the old file only once the new one is complete, and a failed one says so and keeps the
    current file, folder and name. Boxes and choosers go through the ports and never wait.
    Message thread only. */
class KaStepLfo_PresetMenuHandler
{
public:
    explicit KaStepLfo_PresetMenuHandler (KaPlatformPorts ports);
    ~KaStepLfo_PresetMenuHandler();

    /** The menu of KaModPresetMenu::build over `presetFolder`; refills `presetFiles`. */
    [[nodiscard]] juce::PopupMenu buildPresetMenu();

    /** Runs a menu item (KaModPresetMenu::ItemIds, files from 1006); `parent` owns the boxes. */
    void handleMenuResult (int result, juce::Component* parent);

    /** "Save" (1000) or "Save as..." (1001). */
    void savePreset (int result, juce::Component* parent);

    /** The "steplfo" document of the five panels; "presetname" only when `name` is given. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> createPresetDocument (const juce::String* name);

    /** Hands child k of `root` to the k-th panel (by position, whatever the names). */
    void applyPresetTree (const juce::ValueTree& root);

    // The five panels, in construction order.
    KaStepLfo_StepPanel stepPanel;
    KaStepLfo_LockButtonPanel lockPanel;
    KaStepLfo_StepRatePanel stepRatePanel;
    KaStepSEQ_StepOnOffPanel onOffPanel;
    KaStepLfo_ControlPanel controlPanel;

    // Preset state.
    juce::String presetFolder;
    juce::String currentPresetFile;
    juce::String lastSaveFolder;
    juce::StringArray presetFiles;
    juce::Value presetName;
    juce::String presetExtension{ ".kastplfo" };

protected:
    KaPlatformPorts ports;

private:
    void loadPresetFile (const juce::File& file, juce::Component* parent);
    void pasteFromClipboard();

    JUCE_DECLARE_NON_COPYABLE (KaStepLfo_PresetMenuHandler)
};
