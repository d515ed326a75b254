#pragma once

#include "KaMPE_EnvPanel.h"
#include "KaMPE_PresetPanel.h"
#include "KaModPresetMenu.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"
#include "gui/lookandfeel/KaModule_CLAF_MPE_SyncButton.h"
#include "gui/lookandfeel/KaModule_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaModule_CLAF_PushButton.h"
#include "platform/KaPlatformPorts.h"

/** The envelope editor's presets (".kampe" files, root "parent"): the preset menu, the arrows,
    clipboard copy and paste, the preset folder, Save and "Save as...". It also holds the editor's
    children, so that they outlive the editor's panel base.

    A file that cannot be read changes nothing and names itself in a message; a save replaces the
    old file only once the new one is complete, and a failed one says so and keeps the current
    file, folder and name. Boxes, choosers and menus go through the ports and never wait. Message
    thread only. */
class KaMPE_PresetMenuHandler
{
public:
    explicit KaMPE_PresetMenuHandler (KaPlatformPorts ports);
    ~KaMPE_PresetMenuHandler();

    /** The menu of KaModPresetMenu::build over `presetFolder`; refills `presetFiles`. */
    [[nodiscard]] juce::PopupMenu buildPresetMenu();

    /** Shows the menu at the editor; the chosen item runs once the menu has closed. */
    void showPresetMenu (juce::Button& button);

    /** Loads the next (or previous) listed file, wrapping; after a file that could not be read,
        from that file. */
    void stepPresetFile (bool forward);

    /** Runs a menu item (KaModPresetMenu::ItemIds, files from 1006). */
    void handleMenuResult (int id);

    /** "Save" (1000) or "Save as..." (1001). */
    void savePreset (int mode);

    /** The ".kampe" document: the points, "presetname" = `name`, and the loop-speed attributes. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> createPresetDocument (const juce::String& name);

    // Children of the editor, in construction order.
    KaModule_CLAF_FlatMenu menuLookAndFeel;
    KaModule_CLAF_PushButton pushButtonLookAndFeel;
    KaModule_CLAF_MPE_SyncButton syncButtonLookAndFeel;
    KaModule_CLAF_NumbBoxSlider numberBoxLookAndFeel;
    KaMPE_EnvPanel envPanel;
    KaMPE_PresetPanel presetPanel;
    juce::ComboBox loopSpeedSyncBox;
    juce::Slider loopSpeedKnob;
    juce::TextButton syncButton;

    // Preset state.
    juce::String presetFolder;
    juce::String currentPresetFile;
    juce::String lastSaveFolder;
    juce::StringArray presetFiles;
    juce::Value presetName;
    int currentPresetIndex = -1;
    juce::String presetExtension{ ".kampe" };
    const juce::String defaultPresetFolder; ///< made when a save or "Open Preset Folder" needs it

protected:
    /** The editor over which boxes and menus appear. */
    kaModulator_GuiCommon* ownerPanel = nullptr;

private:
    void loadPresetFile (const juce::File& file);

    KaPlatformPorts ports;
    KaModPresetMenu::ArrowStart arrowStart;

    JUCE_DECLARE_NON_COPYABLE (KaMPE_PresetMenuHandler)
};
