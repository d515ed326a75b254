/*
 * Handles presets for an editor made of several panels. A document is a root of presetRootType
 * whose children are the panels' states in `panels` order, and loading or pasting gives child k
 * back to panel k. Menu items arrive in handleMenuResult, which runs a command or loads the file
 * at the item's index in presetFiles. The Format given here fixes the folder, extension, root
 * type, the root tags paste refuses, the clipboard text form and where the folder chooser opens.
 */
#include "KaPanelPresetHandler.h"

KaPanelPresetHandler::KaPanelPresetHandler (KaPlatformPorts platformPorts, Format format)
    : presetFolder (format.defaultFolder)
    , presetExtension (format.extension)
    , presetRootType (format.rootType)
    , defaultPresetFolder (format.defaultFolder)
    , ports (platformPorts)
    , foreignRoots (format.foreignRoots)
    , clipboardOneLine (format.clipboardOneLine)
    , folderChooserAtParent (format.folderChooserAtParent)
{
    presetName = juce::String();
}

KaPanelPresetHandler::~KaPanelPresetHandler() = default;

juce::PopupMenu KaPanelPresetHandler::buildPresetMenu()
{
    return KaModPresetMenu::build (KaModPresetMenu::fileFromPath (presetFolder), presetExtension, presetFiles);
}

std::unique_ptr<juce::XmlElement> KaPanelPresetHandler::createPresetDocument (const juce::String* name)
{
    juce::ValueTree root (presetRootType);
    for (auto* panel : panels)
        root.appendChild (panel->getState().createCopy(), nullptr);

    auto xml = root.createXml();
    // A null name leaves out "presetname", which is how a plain Save writes its document.
    if (xml != nullptr && name != nullptr)
        xml->setAttribute ("presetname", *name);
    return xml;
}

void KaPanelPresetHandler::applyPresetTree (const juce::ValueTree& root)
{
    // Children are matched by position only. Three children with four panels leave the fourth
    // panel unchanged, and extra children are ignored.
    const int n = juce::jmin (root.getNumChildren(), (int) panels.size());
    for (int k = 0; k < n; ++k)
        panels[(size_t) k]->setState (root.getChild (k));
}

void KaPanelPresetHandler::handleMenuResult (int result, juce::Component* parent)
{
    switch (result)
    {
        case KaModPresetMenu::saveId:
        case KaModPresetMenu::saveAsId:
            savePreset (result, parent);
            return;

        case KaModPresetMenu::copyId:
        {
            const auto name = presetName.toString();
            if (auto xml = createPresetDocument (&name))
                ports.clipboard.copyText (clipboardOneLine ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : xml->toString());
            return;
        }

        case KaModPresetMenu::pasteId:
            pasteFromClipboard();
            return;

        case KaModPresetMenu::openFolderId:
            KaModPresetMenu::openFolder (ports, presetFolder, defaultPresetFolder, parent, juce::MessageBoxIconType::WarningIcon);
            return;

        case KaModPresetMenu::setFolderId:
        {
            const auto folder = KaModPresetMenu::fileFromPath (presetFolder);
            // Cancelling gives juce::File() and keeps the old folder; a new folder shows up at the
            // next menu build.
            ports.dialogs.chooseFolder ("Select Preset Folder", folderChooserAtParent ? folder.getParentDirectory() : folder, parent, [this] (const juce::File& chosen)
                                        {
                                            if (chosen != juce::File())
                                                presetFolder = chosen.getFullPathName(); });
            return;
        }

        default:
            break;
    }

    const int index = result - KaModPresetMenu::firstFileId;
    if (index < 0 || index >= presetFiles.size())
        return;

    const auto file = KaModPresetMenu::fileFromPath (presetFiles[index]);
    if (file.existsAsFile())
        loadPresetFile (file, parent);
}

void KaPanelPresetHandler::pasteFromClipboard()
{
    // Clipboard text that does not parse is ignored without a message.
    const auto xml = juce::parseXML (ports.clipboard.readText());
    if (xml == nullptr)
        return;

    // Applied by position, another editor's preset or the plug-in's state would reset every panel.
    for (const auto& foreign : foreignRoots)
        if (xml->hasTagName (foreign))
            return;

    // Any other root tag is applied by position, and currentPresetFile keeps its value.
    applyPresetTree (juce::ValueTree::fromXml (*xml));
    presetName = xml->getStringAttribute ("presetname");
}

void KaPanelPresetHandler::loadPresetFile (const juce::File& file, juce::Component* parent)
{
    const auto xml = KaModPresetMenu::readDocument (file);
    if (xml == nullptr)
    {
        ports.dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, KaModPresetMenu::notReadMessage + file.getFileName(), parent);
        return;
    }

    // The current file changes only after a successful read; a missing "presetname" attribute
    // gives an empty name.
    currentPresetFile = file.getFullPathName();
    applyPresetTree (juce::ValueTree::fromXml (*xml));
    presetName = xml->getStringAttribute ("presetname");
}

void KaPanelPresetHandler::savePreset (int result, juce::Component* parent)
{
    if (result == KaModPresetMenu::saveId && currentPresetFile.isNotEmpty())
    {
        // "Save" writes no name and leaves the handler's state alone.
        KaModPresetMenu::saveOver (
            ports.dialogs,
            parent,
            KaModPresetMenu::fileFromPath (currentPresetFile),
            [this] (const juce::File&)
            { return createPresetDocument (nullptr); },
            nullptr);
        return;
    }

    // A relative lastSaveFolder gives juce::File(), which saveAs reports as a missing folder.
    // Otherwise readyFolder creates the default folder when it is missing.
    const auto start = lastSaveFolder.isNotEmpty() ? KaModPresetMenu::fileFromPath (lastSaveFolder) : KaModPresetMenu::readyFolder (presetFolder, defaultPresetFolder);
    KaModPresetMenu::saveAs (
        ports.dialogs,
        parent,
        start,
        presetExtension,
        [this] (const juce::File& target)
        {
        const auto name = target.getFileNameWithoutExtension();
        return createPresetDocument (&name);
        },
        [this] (const juce::File& saved)
        {
        // This runs only after a successful write, so the saved file becomes current and later
        // plain Saves go to it.
        currentPresetFile = saved.getFullPathName();
        lastSaveFolder = saved.getParentDirectory().getFullPathName();
        presetName = saved.getFileNameWithoutExtension();
    });
}
