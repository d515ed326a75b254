/*
 * Configures the shared preset handler for the step sequencer's format and registers its four
 * panels.
 */
#include "KaPresetMenuHandler.h"

#include "platform/KaPlatformFolders.h"

KaPresetMenuHandler::KaPresetMenuHandler (KaPlatformPorts platformPorts)
    : KaPanelPresetHandler (platformPorts,
                            { kafolders::sharedDataFolder().getChildFile ("Audio/Presets/RI-Revuziz/KA-Sequor").getFullPathName(),
                              ".kastpseq",
                              "stepseq",
                              { "parent", "steplfo", "KATRIVEX" } })
{
    // This runs in the body, after the member panels exist, and this order fixes each panel's
    // child position in the document.
    setPresetPanels ({ &stepPanel, &lockPanel, &onOffPanel, &controlPanel });
}

KaPresetMenuHandler::~KaPresetMenuHandler() = default;
