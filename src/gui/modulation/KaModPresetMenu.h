#pragma once

#include "platform/KaPlatformPorts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The preset menu, arrows and file handling that the modulator editors with presets of their own
    share. Stateless: each editor keeps its folder, current file and file list and passes them in.

    Messages to the user go through KaDialogPort and never wait: every answer comes later on the
    message thread, and is dropped when `owner` has gone. Message thread only. */
class KaModPresetMenu
{
public:
    enum ItemIds
    {
        saveId = 1000,
        saveAsId = 1001,
        copyId = 1002,
        pasteId = 1003,
        openFolderId = 1004,
        setFolderId = 1005,
        firstFileId = 1006 ///< presetFiles[i] has the item ID firstFileId + i
    };

    static constexpr const char* folderNotFoundMessage = "Preset folder not found";
    static constexpr const char* overwriteQuestion = "Overwrite existing file?";
    static constexpr const char* notSavedMessage = "Preset could not be saved";
    static constexpr const char* notReadMessage = "Preset could not be read: ";
    static constexpr const char* notOpenedMessage = "The preset folder could not be opened: ";

    /** Builds the menu: Save, Save as..., Copy to Clipboard, Paste From Clipboard; then one
        sub-menu per folder below `root` at any depth (side by side, sorted by path ignoring case,
        hidden folders and what lies below them left out), each with its files matching
        `extension` in any letter case, hidden ones included; then the matching files directly in
        `root` (hidden ones left out); then Open Preset Folder and Set Preset Folder. `presetFiles`
        is refilled with the full paths in item order. Symbolic links are followed, each real
        folder once, so a link loop cannot trap the scan. */
    [[nodiscard]] static juce::PopupMenu build (const juce::File& root, const juce::String& extension, juce::StringArray& presetFiles);

    /** Which files a folder listing shows and how. */
    struct FolderListing
    {
        std::function<bool (const juce::String& fileName)> matches; ///< the files listed
        int firstId = firstFileId;                                  ///< item ID of presetFiles[0]
        juce::String currentFile;                                   ///< its item is ticked (exact path)
        bool disableEmptyFolders = false;
    };

    /** The folder part of build: one sub-menu per folder below `root`, then the files of `root`
        itself, appended to `menu`; each file's path is appended to `presetFiles` and its item ID is
        `listing.firstId` plus its index there. */
    static void addFolderItems (juce::PopupMenu& menu, const juce::File& root, const FolderListing& listing, juce::StringArray& presetFiles);

    /** Index of `presetFiles` an arrow loads: the entry after (or before) `currentFile`, wrapping;
        the first (or last) when `currentFile` is not listed; 0 when it is empty or the list is. */
    [[nodiscard]] static int stepIndex (const juce::StringArray& presetFiles, const juce::String& currentFile, bool forward);

    /** `chosen`, with `extension` appended unless its name already ends in it (any letter case):
        "foo.txt" gives "foo.txt.kampe", "foo.KAMPE" stays. */
    [[nodiscard]] static juce::File withExtension (const juce::File& chosen, const juce::String& extension);

    /** The path as a file; empty or relative text gives juce::File(). */
    [[nodiscard]] static juce::File fileFromPath (const juce::String& path);

    /** The folder `path` names, created first (with its missing parents) when it is missing and is
        `defaultFolder`: a fresh account has none of the default folders yet. A missing folder the
        user chose is left missing, so that it can still be reported. */
    [[nodiscard]] static juce::File readyFolder (const juce::String& path, const juce::String& defaultFolder);

    /** "Open Preset Folder": shows the folder `path` names (readyFolder) in the file browser. A
        box with `icon` over `owner` tells the user "Preset folder not found" when it is missing,
        or "The preset folder could not be opened: " and its path when no file browser could be
        started or the launcher failed; that one comes later, and not once `owner` has gone. */
    static void openFolder (KaPlatformPorts ports, const juce::String& path, const juce::String& defaultFolder, juce::Component* owner, juce::MessageBoxIconType icon);

    /** Where the preset arrows step from: the file whose load failed last, for as long as the
        current preset is the one it failed over; else the current preset. Without it a broken
        file would stop the arrows, each step landing on it again. */
    class ArrowStart
    {
    public:
        /** A load succeeded: the arrows follow the current preset again. */
        void loaded() { tried.clear(); }

        /** Loading `file` failed while `currentPreset` was the current preset. */
        void failed (const juce::String& file, const juce::String& currentPreset)
        {
            tried = file;
            failedOver = currentPreset;
        }

        /** The path the next arrow step starts from. */
        [[nodiscard]] juce::String from (const juce::String& currentPreset) const
        {
            return tried.isNotEmpty() && currentPreset == failedOver ? tried : currentPreset;
        }

    private:
        juce::String tried, failedOver;
    };

    /** A preset document read from `file`: null when it is not a readable file, does not parse or
        has no child elements. */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file);

    /** Writes `document` (UTF-8, declaration, CR LF, wrapped at 60 columns) to a temporary file
        next to `file` that replaces `file` only once complete: on failure `file` is untouched.
        Missing parent folders of `file` are created first. */
    [[nodiscard]] static bool writeDocument (const juce::XmlElement& document, const juce::File& file);

    /** Makes the document to save into the given final file; null saves nothing. */
    using DocumentMaker = std::function<std::unique_ptr<juce::XmlElement> (const juce::File& target)>;

    /** "Save" over an existing preset: asks "Overwrite existing file?"; on OK writes
        `makeDocument (target)` safely. `onSaved` runs after a successful write; a failed one
        tells the user "Preset could not be saved". */
    static void saveOver (KaDialogPort& dialogs, juce::Component* owner, const juce::File& target, DocumentMaker makeDocument, std::function<void (const juce::File&)> onSaved);

    /** "Save as...": with an empty `startFolder` tells the user "Preset folder not found";
        otherwise a save chooser titled "save preset as..." with the pattern "*" + `extension`.
        The final path gets `extension` first (withExtension); when that differs from the chosen
        path and exists, "Overwrite existing file?" is asked (the chooser has already asked about
        its own path). Then writes as saveOver does; `onSaved` gets the final file. */
    static void saveAs (KaDialogPort& dialogs,
                        juce::Component* owner,
                        const juce::File& startFolder,
                        const juce::String& extension,
                        DocumentMaker makeDocument,
                        std::function<void (const juce::File&)> onSaved);

    /** Writes the preset to the given final file; false when it could not, the file untouched. */
    using Writer = std::function<bool (const juce::File& target)>;

    /** Runs once a save has ended, with the file written, or juce::File() when nothing was
        (cancelled or failed). Not called when `owner` has gone meanwhile. */
    using Finished = std::function<void (const juce::File& saved)>;

    /** saveOver with any writer: asks "Overwrite existing file?", on OK writes, and tells the user
        "Preset could not be saved" when the writer fails. */
    static void saveOverWith (KaDialogPort& dialogs, juce::Component* owner, const juce::File& target, Writer write, Finished finished);

    /** saveAs with any writer and naming rule: a save chooser titled "save preset as..." at
        `startFolder` with `patterns`; `targetFor` turns the chosen path into the final one, and
        when that differs from the chosen path and exists, "Overwrite existing file?" is asked
        first. */
    static void saveAsWith (KaDialogPort& dialogs,
                            juce::Component* owner,
                            const juce::File& startFolder,
                            const juce::String& patterns,
                            std::function<juce::File (const juce::File& chosen)> targetFor,
                            Writer write,
                            Finished finished);
};
