/*
 * Drives the envelope editor's presets. A menu choice or an arrow step ends in handleMenuResult,
 * which either runs a command or loads the file at that item's index in presetFiles. Each
 * buildPresetMenu refills presetFiles, so file item IDs only match the latest build. A good load
 * or "Save as..." updates currentPresetFile and presetName, and arrowStart remembers a failed load
 * so that arrows can move past it.
 */
#include "KaMPE_PresetMenuHandler.h"

#include "platform/KaPlatformFolders.h"

// defaultPresetFolder keeps the starting path, so readyFolder can still create it after Set Preset
// Folder has moved presetFolder elsewhere.
KaMPE_PresetMenuHandler::KaMPE_PresetMenuHandler (KaPlatformPorts platformPorts)
    : presetFolder (kafolders::sharedDataFolder().getChildFile ("Audio/Presets/RI-Revuziz/KA-Envola").getFullPathName())
    , defaultPresetFolder (presetFolder)
    , ports (platformPorts)
{
}

KaMPE_PresetMenuHandler::~KaMPE_PresetMenuHandler() = default;

juce::PopupMenu KaMPE_PresetMenuHandler::buildPresetMenu()
{
    return KaModPresetMenu::build (KaModPresetMenu::fileFromPath (presetFolder), presetExtension, presetFiles);
}

void KaMPE_PresetMenuHandler::showPresetMenu (juce::Button& button)
{
    auto menu = buildPresetMenu();
    // Without an owner no menu appears, but the button is still reset below; a result of 0 means
    // the menu was dismissed.
    if (ownerPanel != nullptr)
        ownerPanel->showPopupMenu (ports.dialogs, std::move (menu), button, [this] (int result)
                                   {
                                       if (result > 0)
                                           handleMenuResult (result); });
    button.setState (juce::Button::buttonNormal);
}

void KaMPE_PresetMenuHandler::stepPresetFile (bool forward)
{
    const auto from = arrowStart.from (currentPresetFile);
    // The menu is thrown away; rebuilding only refreshes presetFiles so the step sees the folder's
    // current contents.
    if (from.isNotEmpty())
    {
        juce::ignoreUnused (buildPresetMenu());
        currentPresetIndex = presetFiles.indexOf (from);
    }

    // Example: with presetFiles [a, b, c] and from = c stepping forward, the index is 0, so item
    // 1006 loads a. If from is not listed, forward gives 0 and backward gives 2. An empty list
    // fails the range check in handleMenuResult.
    const int index = KaModPresetMenu::stepIndex (presetFiles, from, forward);
    currentPresetIndex = index;
    handleMenuResult (KaModPresetMenu::firstFileId + index);
}

void KaMPE_PresetMenuHandler::handleMenuResult (int id)
{
    auto& field = envPanel.getField();

    switch (id)
    {
        case KaModPresetMenu::saveId:
        case KaModPresetMenu::saveAsId:
            savePreset (id);
            return;

        case KaModPresetMenu::copyId:
            ports.clipboard.copyText (field.toXmlString (presetName.toString()));
            return;

        case KaModPresetMenu::pasteId:
            field.loadXmlString (ports.clipboard.readText());
            return;

        case KaModPresetMenu::openFolderId:
            KaModPresetMenu::openFolder (ports, presetFolder, defaultPresetFolder, ownerPanel, juce::MessageBoxIconType::WarningIcon);
            return;

        case KaModPresetMenu::setFolderId:
            ports.dialogs.chooseFolder ("Select Preset Folder", KaModPresetMenu::fileFromPath (presetFolder).getParentDirectory(), ownerPanel, [this] (const juce::File& chosen)
                                        {
                                            if (chosen != juce::File())
                                                presetFolder = chosen.getFullPathName(); });
            return;

        default:
            break;
    }

    // IDs outside the list from the last build are ignored, and a listed file deleted since then
    // is skipped without a message.
    const int index = id - KaModPresetMenu::firstFileId;
    if (index < 0 || index >= presetFiles.size())
        return;

    const auto file = KaModPresetMenu::fileFromPath (presetFiles[index]);
    if (file.existsAsFile())
        loadPresetFile (file);
}

void KaMPE_PresetMenuHandler::loadPresetFile (const juce::File& file)
{
    const auto xml = KaModPresetMenu::readDocument (file);
    if (xml == nullptr)
    {
        // The failure is recorded with the preset that was current at the time, so the next arrow
        // step starts from the broken file instead of landing on it again.
        arrowStart.failed (file.getFullPathName(), currentPresetFile);
        ports.dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, KaModPresetMenu::notReadMessage + file.getFileName(), ownerPanel);
        return;
    }

    arrowStart.loaded();
    // The current file and name change only after the field has taken the document; a missing
    // "presetname" attribute gives an empty name.
    envPanel.getField().fromValueTree (*xml);
    currentPresetFile = file.getFullPathName();
    presetName = xml->getStringAttribute ("presetname");
}

std::unique_ptr<juce::XmlElement> KaMPE_PresetMenuHandler::createPresetDocument (const juce::String& name)
{
    auto xml = envPanel.getField().createPresetXml (name);
    xml->setAttribute ("loopspd_free", loopSpeedKnob.getValue());
    // A combo box reports 0 when nothing is selected, and jmax turns any negative ID into 0.
    xml->setAttribute ("loopspd_sync", juce::jmax (loopSpeedSyncBox.getSelectedId(), 0));
    xml->setAttribute ("syncstate", syncButton.getToggleState() ? "1" : "0");
    return xml;
}

void KaMPE_PresetMenuHandler::savePreset (int mode)
{
    // Without an onSaved callback, a plain Save leaves the current file, folder and name as they
    // are.
    if (mode == KaModPresetMenu::saveId && currentPresetFile.isNotEmpty())
    {
        // "Save" keeps the shown name and writes the file's own.
        KaModPresetMenu::saveOver (
            ports.dialogs,
            ownerPanel,
            KaModPresetMenu::fileFromPath (currentPresetFile),
            [this] (const juce::File& target)
            { return createPresetDocument (target.getFileNameWithoutExtension()); },
            nullptr);
        return;
    }

    // A relative lastSaveFolder gives juce::File(), which saveAs reports as a missing folder.
    // Otherwise the default folder is created if it is needed.
    const auto start = lastSaveFolder.isNotEmpty() ? KaModPresetMenu::fileFromPath (lastSaveFolder) : KaModPresetMenu::readyFolder (presetFolder, defaultPresetFolder);
    KaModPresetMenu::saveAs (
        ports.dialogs,
        ownerPanel,
        start,
        presetExtension,
        [this] (const juce::File& target)
        { return createPresetDocument (target.getFileNameWithoutExtension()); },
        [this] (const juce::File& saved)
        {
        currentPresetFile = saved.getFullPathName();
        lastSaveFolder = saved.getParentDirectory().getFullPathName();
        presetName = saved.getFileNameWithoutExtension();
        });
}
