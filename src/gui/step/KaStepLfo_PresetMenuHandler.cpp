#include "KaStepLfo_PresetMenuHandler.h"

#include "platform/KaPlatformFolders.h"

KaStepLfo_PresetMenuHandler::KaStepLfo_PresetMenuHandler (KaPlatformPorts platformPorts)
    : presetFolder (kafolders::sharedDataFolder().getChildFile ("Audio/Presets/RI-Revuziz/KA-Pulsor").getFullPathName())
    , ports (platformPorts)
{
    presetName = juce::String();
}

KaStepLfo_PresetMenuHandler::~KaStepLfo_PresetMenuHandler() = default;

juce::PopupMenu KaStepLfo_PresetMenuHandler::buildPresetMenu()
{
    return KaModPresetMenu::build (KaModPresetMenu::fileFromPath (presetFolder), presetExtension, presetFiles);
}

std::unique_ptr<juce::XmlElement> KaStepLfo_PresetMenuHandler::createPresetDocument (const juce::String* name)
{
    juce::ValueTree root ("steplfo");
    root.appendChild (stepPanel.getState().createCopy(), nullptr);
    root.appendChild (lockPanel.getState().createCopy(), nullptr);
    root.appendChild (stepRatePanel.getState().createCopy(), nullptr);
    root.appendChild (onOffPanel.getState().createCopy(), nullptr);
    root.appendChild (controlPanel.getState().createCopy(), nullptr);

    auto xml = root.createXml();
    if (xml != nullptr && name != nullptr)
        xml->setAttribute ("presetname", *name);
    return xml;
}

void KaStepLfo_PresetMenuHandler::applyPresetTree (const juce::ValueTree& root)
{
    const int n = root.getNumChildren();
    if (n > 0)
        stepPanel.setState (root.getChild (0));
    if (n > 1)
        lockPanel.setState (root.getChild (1));
    if (n > 2)
        stepRatePanel.setState (root.getChild (2));
    if (n > 3)
        onOffPanel.setState (root.getChild (3));
    if (n > 4)
        controlPanel.setState (root.getChild (4));
}

void KaStepLfo_PresetMenuHandler::handleMenuResult (int result, juce::Component* parent)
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
                ports.clipboard.copyText (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
            return;
        }

        case KaModPresetMenu::pasteId:
            pasteFromClipboard();
            return;

        case KaModPresetMenu::openFolderId:
            if (!ports.shell.openFolder (KaModPresetMenu::fileFromPath (presetFolder)))
                ports.dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, KaModPresetMenu::folderNotFoundMessage, parent);
            return;

        case KaModPresetMenu::setFolderId:
            ports.dialogs.chooseFolder ("Select Preset Folder", KaModPresetMenu::fileFromPath (presetFolder).getParentDirectory(), parent, [this] (const juce::File& chosen)
                                        {
                                            if (chosen != juce::File())
                                                presetFolder = chosen.getFullPathName(); });
            return;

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

void KaStepLfo_PresetMenuHandler::pasteFromClipboard()
{
    const auto xml = juce::parseXML (ports.clipboard.readText());
    if (xml == nullptr)
        return;

    // Another editor's preset or the plug-in's whole state would reset every panel to defaults.
    for (const auto* foreign : { "parent", "stepseq", "KATRIVEX" })
        if (xml->hasTagName (foreign))
            return;

    applyPresetTree (juce::ValueTree::fromXml (*xml));
    presetName = xml->getStringAttribute ("presetname");
}

void KaStepLfo_PresetMenuHandler::loadPresetFile (const juce::File& file, juce::Component* parent)
{
    const auto xml = KaModPresetMenu::readDocument (file);
    if (xml == nullptr)
    {
        ports.dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, KaModPresetMenu::notReadMessage + file.getFileName(), parent);
        return;
    }

    currentPresetFile = file.getFullPathName();
    applyPresetTree (juce::ValueTree::fromXml (*xml));
    presetName = xml->getStringAttribute ("presetname");
}

void KaStepLfo_PresetMenuHandler::savePreset (int result, juce::Component* parent)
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

    const auto start = KaModPresetMenu::fileFromPath (lastSaveFolder.isNotEmpty() ? lastSaveFolder : presetFolder);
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
        currentPresetFile = saved.getFullPathName();
        lastSaveFolder = saved.getParentDirectory().getFullPathName();
        presetName = saved.getFileNameWithoutExtension();
    });
}
