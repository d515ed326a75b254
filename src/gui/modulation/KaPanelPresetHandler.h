#pragma once

#include "KaModPresetMenu.h"
#include "kaModulator_GuiCommon.h"
#include "platform/KaPlatformPorts.h"

#include <vector>

/** Preset files, clipboard and folder of an editor whose preset is one root element holding its
    panels' state trees in a fixed order (child k is panel k's getState, read back by position
    whatever the names). The owner registers its panels once they exist.

    A file that cannot be read changes nothing, current file included, and names itself in a
    message; a pasted root of another editor or of the plug-in is ignored; a save replaces the old
    file only once the new one is complete, and a failed one says so and keeps the current file,
    folder and name. Boxes and choosers go through the ports and never wait. Message thread. */
class KaPanelPresetHandler
{
public:
    struct Format
    {
        juce::String defaultFolder;         ///< full path
        juce::String extension;             ///< ".kastpseq"
        juce::Identifier rootType;          ///< root of the documents written
        juce::StringArray foreignRoots;     ///< pasted roots that belong to someone else
        bool clipboardOneLine = false;      ///< copy as one line without declaration, else as a document
        bool folderChooserAtParent = false; ///< "Set Preset Folder" opens at the folder's parent
    };

    KaPanelPresetHandler (KaPlatformPorts ports, Format format);
    ~KaPanelPresetHandler();

    /** The menu of KaModPresetMenu::build over `presetFolder`; refills `presetFiles`. */
    [[nodiscard]] juce::PopupMenu buildPresetMenu();

    /** Runs a menu item (KaModPresetMenu::ItemIds, files from 1006); `parent` owns the boxes. */
    void handleMenuResult (int result, juce::Component* parent);

    /** "Save" (1000) or "Save as..." (1001). */
    void savePreset (int result, juce::Component* parent);

    /** The document of the registered panels; "presetname" only when `name` is given. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> createPresetDocument (const juce::String* name);

    /** Hands child k of `root` to panel k, for the children there are. */
    void applyPresetTree (const juce::ValueTree& root);

    // Preset state.
    juce::String presetFolder;
    juce::String currentPresetFile;
    juce::String lastSaveFolder;
    juce::StringArray presetFiles;
    juce::Value presetName;
    const juce::String presetExtension;
    const juce::Identifier presetRootType;
    const juce::String defaultPresetFolder; ///< made when a save or "Open Preset Folder" needs it

protected:
    /** The panels whose trees make the document, in document order; they must outlive this. */
    void setPresetPanels (std::vector<kaModulator_GuiCommon*> panelsInOrder) { panels = std::move (panelsInOrder); }

    KaPlatformPorts ports;

private:
    void loadPresetFile (const juce::File& file, juce::Component* parent);
    void pasteFromClipboard();

    std::vector<kaModulator_GuiCommon*> panels;
    const juce::StringArray foreignRoots;
    const bool clipboardOneLine, folderChooserAtParent;

    JUCE_DECLARE_NON_COPYABLE (KaPanelPresetHandler)
};
