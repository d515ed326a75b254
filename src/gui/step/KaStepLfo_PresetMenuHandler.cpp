/*
 * Gives the shared panel preset handler the step-LFO file format and the ordered list of panels
 * whose trees make up a preset.
 */
#include "KaStepLfo_PresetMenuHandler.h"

#include "platform/KaPlatformFolders.h"

namespace
{
KaPanelPresetHandler::Format stepLfoFormat()
{
    KaPanelPresetHandler::Format f;
    f.defaultFolder = kafolders::sharedDataFolder().getChildFile ("Audio/Presets/RI-Revuziz/KA-Pulsor").getFullPathName();
    f.extension = ".kastplfo";
    f.rootType = "steplfo";
    // Clipboard text whose root is one of these types is refused by this editor.
    f.foreignRoots = { "parent", "stepseq", "KATRIVEX" };
    f.clipboardOneLine = true;
    f.folderChooserAtParent = true;
    return f;
}
} // namespace

KaStepLfo_PresetMenuHandler::KaStepLfo_PresetMenuHandler (KaPlatformPorts platformPorts)
    : KaPanelPresetHandler (platformPorts, stepLfoFormat())
{
    // The wave chooser is not listed, so presets do not carry its choice.
    setPresetPanels ({ &stepPanel, &lockPanel, &stepRatePanel, &onOffPanel, &controlPanel });
}

KaStepLfo_PresetMenuHandler::~KaStepLfo_PresetMenuHandler() = default;
