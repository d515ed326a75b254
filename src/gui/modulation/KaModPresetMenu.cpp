/*
 * Builds the shared preset menu from a folder scan and handles the file side of presets: reading,
 * writing, and the Save and "Save as..." dialogue chains. The scan collects each non-hidden folder
 * below the root once, keyed by its resolved path, then sorts the folders by path ignoring case.
 * It records every listed file's path in presetFiles in item order. Saves pass through small
 * adapters: documentWriter turns a document maker into a writer, onSuccess passes only real files
 * on, and writeAndFinish reports a failed write before ending.
 */
#include "KaModPresetMenu.h"

#include <cstdlib>
#include <set>
#include <string>

namespace
{
int compareUpper (const juce::File& a, const juce::File& b)
{
    // Both paths are uppercased first, so "b" and "A" sort as "A", "b".
    return a.getFullPathName().toUpperCase().compare (b.getFullPathName().toUpperCase());
}

void sortByPath (juce::Array<juce::File>& files)
{
    // The stable sort keeps scan order among paths that differ only in letter case.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                      { return compareUpper (a, b) < 0; });
}

bool isHidden (const juce::File& f)
{
    return f.getFileName().startsWithChar ('.') || f.isHidden();
}

/** The real path of a folder, links resolved; empty when it cannot be resolved. */
std::string realPathOf (const juce::File& folder)
{
    // With a null buffer, realpath allocates the result, which must be released with free. A path
    // that cannot be resolved, such as a broken link, gives an empty string.
    if (char* resolved = ::realpath (folder.getFullPathName().toRawUTF8(), nullptr))
    {
        std::string path (resolved);
        std::free (resolved);
        return path;
    }
    return {};
}

void collectFolders (const juce::File& folder, std::set<std::string>& seen, juce::Array<juce::File>& found, int depth)
{
    constexpr int deepest = 64; // a guard against pathological trees, far beyond any real one
    if (depth > deepest)
        return;

    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes))
    {
        if (isHidden (child))
            continue;

        const auto real = realPathOf (child);
        // Unresolvable folders are skipped. A real path already seen, such as the root or a folder
        // reached again through a link, is neither listed nor entered.
        if (real.empty() || !seen.insert (real).second)
            continue;

        found.add (child);
        collectFolders (child, seen, found, depth + 1);
    }
}

juce::Array<juce::File> presetFilesIn (const juce::File& folder, const std::function<bool (const juce::String&)>& matches, bool includeHidden)
{
    juce::Array<juce::File> files;
    // Only the folder itself is read, not what lies below it; the file's name alone decides a
    // match.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::yes))
        if (matches (f.getFileName()) && (includeHidden || !isHidden (f)))
            files.add (f);
    sortByPath (files);
    return files;
}
} // namespace

juce::PopupMenu KaModPresetMenu::build (const juce::File& root, const juce::String& extension, juce::StringArray& presetFiles)
{
    juce::PopupMenu menu;
    menu.addItem (saveId, "Save");
    menu.addItem (saveAsId, "Save as...");
    menu.addItem (copyId, "Copy to Clipboard");
    menu.addItem (pasteId, "Paste From Clipboard");
    menu.addSeparator();

    presetFiles.clear();
    FolderListing listing;
    listing.matches = [extension] (const juce::String& name)
    { return name.endsWithIgnoreCase (extension); };
    addFolderItems (menu, root, listing, presetFiles);

    menu.addSeparator(); // JUCE drops a separator that follows another
    menu.addItem (openFolderId, "Open Preset Folder");
    menu.addItem (setFolderId, "Set Preset Folder");
    return menu;
}

void KaModPresetMenu::addFolderItems (juce::PopupMenu& menu, const juce::File& root, const FolderListing& listing, juce::StringArray& presetFiles)
{
    // An unset, missing or non-folder root adds nothing, so only the commands appear.
    if (root == juce::File() || !root.isDirectory() || listing.matches == nullptr)
        return;

    const auto addFile = [&] (juce::PopupMenu& target, const juce::File& f)
    {
        const auto path = f.getFullPathName();
        // The ID is taken before the path is appended, so with firstId 1006 the third file gets ID
        // 1008 and sits at presetFiles[2].
        target.addItem (listing.firstId + presetFiles.size(), f.getFileNameWithoutExtension(), true, path == listing.currentFile);
        presetFiles.add (path);
    };

    std::set<std::string> seen;
    // Seeding with the root's real path stops a link back to the root from being listed as one of
    // its sub-folders.
    seen.insert (realPathOf (root));
    juce::Array<juce::File> folders;
    collectFolders (root, seen, folders, 0);
    // Sorting full paths puts each folder right after its parent: "/p/A", "/p/A/x", "/p/B".
    sortByPath (folders);

    for (const auto& folder : folders)
    {
        juce::PopupMenu sub;
        for (const auto& f : presetFilesIn (folder, listing.matches, true))
            addFile (sub, f);
        const bool enabled = !listing.disableEmptyFolders || sub.getNumItems() > 0;
        // Each sub-menu is labelled by the folder's name alone, and empty folders are still listed
        // unless disableEmptyFolders is set.
        menu.addSubMenu (folder.getFileName(), sub, enabled);
    }

    for (const auto& f : presetFilesIn (root, listing.matches, false))
        addFile (menu, f);
}

int KaModPresetMenu::stepIndex (const juce::StringArray& presetFiles, const juce::String& currentFile, bool forward)
{
    const int n = presetFiles.size();
    if (currentFile.isEmpty() || n == 0)
        return 0;

    // A missing current file gives j = -1, which yields 0 forward and n - 1 backward. With n = 3
    // and j = 2, forward wraps to 0.
    const int j = presetFiles.indexOf (currentFile);
    if (forward)
        return j < n - 1 ? j + 1 : 0;
    return j > 0 ? j - 1 : n - 1;
}

juce::File KaModPresetMenu::withExtension (const juce::File& chosen, const juce::String& extension)
{
    if (chosen.getFileExtension().equalsIgnoreCase (extension))
        return chosen;
    return juce::File (chosen.getFullPathName() + extension);
}

juce::File KaModPresetMenu::fileFromPath (const juce::String& path)
{
    // juce::File expects an absolute path, so relative text is refused here rather than passed to
    // it.
    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return {};
    return juce::File (path);
}

juce::File KaModPresetMenu::readyFolder (const juce::String& path, const juce::String& defaultFolder)
{
    const auto folder = fileFromPath (path);
    // Only the default folder is created. A failed creation is ignored, and the still-missing
    // folder is returned for the caller to report.
    if (folder != juce::File() && !folder.exists() && folder == fileFromPath (defaultFolder))
        juce::ignoreUnused (folder.createDirectory());
    return folder;
}

void KaModPresetMenu::openFolder (KaPlatformPorts ports, const juce::String& path, const juce::String& defaultFolder, juce::Component* owner, juce::MessageBoxIconType icon)
{
    const auto folder = readyFolder (path, defaultFolder);
    auto& dialogs = ports.dialogs;
    // This may run later. It keeps its own copy of the text, and when an owner was given it shows
    // the box only while that component still exists; with no owner it shows a box with no owner.
    const auto notOpened = [&dialogs, icon, hadOwner = owner != nullptr, safeOwner = juce::Component::SafePointer<juce::Component> (owner), text = notOpenedMessage + folder.getFullPathName()]
    {
        if (!hadOwner || safeOwner != nullptr)
            dialogs.showMessage (icon, {}, text, safeOwner.getComponent());
    };
    // A false result from the shell port is reported at once as a missing folder.
    if (!ports.shell.openFolder (folder, notOpened))
        dialogs.showMessage (icon, {}, folderNotFoundMessage, owner);
}

std::unique_ptr<juce::XmlElement> KaModPresetMenu::readDocument (const juce::File& file)
{
    if (!file.existsAsFile())
        return nullptr;

    auto xml = juce::parseXML (file);
    if (xml == nullptr || xml->getNumChildElements() == 0)
        return nullptr;
    return xml;
}

bool KaModPresetMenu::writeDocument (const juce::XmlElement& document, const juce::File& file)
{
    // createDirectory also succeeds when the parent already exists. An unset file or a directory
    // at the target path fails before anything is written.
    if (file == juce::File() || file.isDirectory() || file.getParentDirectory().createDirectory().failed())
        return false;
    return document.writeTo (file, juce::XmlElement::TextFormat());
}

namespace
{
KaModPresetMenu::Writer documentWriter (KaModPresetMenu::DocumentMaker makeDocument)
{
    return [makeDocument = std::move (makeDocument)] (const juce::File& target)
    {
        // A missing maker or a null document counts as a failed write, so the user is told the
        // preset was not saved.
        const auto document = makeDocument != nullptr ? makeDocument (target) : nullptr;
        return document != nullptr && KaModPresetMenu::writeDocument (*document, target);
        };
}

KaModPresetMenu::Finished onSuccess (std::function<void (const juce::File&)> onSaved)
{
    return [onSaved = std::move (onSaved)] (const juce::File& saved)
    {
        // Only real files reach onSaved, so a cancelled or failed save leaves the caller's state
        // alone.
        if (saved != juce::File() && onSaved != nullptr)
            onSaved (saved);
        };
}

void writeAndFinish (KaDialogPort& dialogs, juce::Component* owner, const juce::File& target, const KaModPresetMenu::Writer& write, const KaModPresetMenu::Finished& finished)
{
    const bool written = write != nullptr && write (target);
    // The failure box is shown before `finished` runs, and `finished` gets juce::File() for a
    // failure just as it does for a cancel.
    if (!written)
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, KaModPresetMenu::notSavedMessage, owner);
    if (finished != nullptr)
        finished (written ? target : juce::File());
}
} // namespace

void KaModPresetMenu::saveOver (KaDialogPort& dialogs, juce::Component* owner, const juce::File& target, DocumentMaker makeDocument, std::function<void (const juce::File&)> onSaved)
{
    saveOverWith (dialogs, owner, target, documentWriter (std::move (makeDocument)), onSuccess (std::move (onSaved)));
}

void KaModPresetMenu::saveOverWith (KaDialogPort& dialogs, juce::Component* owner, const juce::File& target, Writer write, Finished finished)
{
    // The writer and the callback move into the answer's closure, which keeps them alive until the
    // box is answered. Cancel ends with juce::File() and no message.
    dialogs.askOkCancel ({}, overwriteQuestion, owner, [&dialogs, owner, target, write = std::move (write), finished = std::move (finished)] (bool ok)
                         {
                             if (ok)
                                 writeAndFinish (dialogs, owner, target, write, finished);
                             else if (finished != nullptr)
                                 finished (juce::File()); });
}

void KaModPresetMenu::saveAs (KaDialogPort& dialogs,
                              juce::Component* owner,
                              const juce::File& startFolder,
                              const juce::String& extension,
                              DocumentMaker makeDocument,
                              std::function<void (const juce::File&)> onSaved)
{
    if (startFolder == juce::File())
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, folderNotFoundMessage, owner);
        return;
    }

    saveAsWith (
        dialogs,
        owner,
        startFolder,
        "*" + extension,
        [extension] (const juce::File& chosen)
        { return withExtension (chosen, extension); },
        documentWriter (std::move (makeDocument)),
        onSuccess (std::move (onSaved)));
}

void KaModPresetMenu::saveAsWith (KaDialogPort& dialogs,
                                  juce::Component* owner,
                                  const juce::File& startFolder,
                                  const juce::String& patterns,
                                  std::function<juce::File (const juce::File& chosen)> targetFor,
                                  Writer write,
                                  Finished finished)
{
    dialogs.chooseSaveFile ("save preset as...", startFolder, patterns, owner, [&dialogs, owner, targetFor = std::move (targetFor), write = std::move (write), finished = std::move (finished)] (const juce::File& chosen)
                            {
        if (chosen == juce::File())
        {
            if (finished != nullptr)
                finished (juce::File());
            return;
        }

        // The chooser has asked about its own path only.
        const auto target = targetFor != nullptr ? targetFor (chosen) : chosen;
        // Example: typing "bass" lets the chooser check "bass", but the target is "bass.kampe". If
        // that file exists, the overwrite question is asked; choosing "bass.kampe" itself writes
        // at once.
        if (target != chosen && target.exists())
        {
            saveOverWith (dialogs, owner, target, write, finished);
            return;
        }

        writeAndFinish (dialogs, owner, target, write, finished); });
}
