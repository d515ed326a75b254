#pragma once

#include "KaStepLfo_LockButtonPanel.h"
#include "KaStepSEQ_ControlPanel.h"
#include "KaStepSEQ_StepOnOffPanel.h"
#include "KaStepSEQ_StepPanel.h"
#include "gui/modulation/KaPanelPresetHandler.h"

/** The step sequencer's presets (".kastpseq" files, root "stepseq" holding the trees "stepwave",
    "steplock", "steponoff", "numbsliders", read back by position) and the editor's four step
    panels themselves, so that they outlive the editor's panel base. Pasted roots of the other
    editors ("parent", "steplfo") and of the plug-in ("KATRIVEX") are ignored. Message thread. */
class KaPresetMenuHandler : public KaPanelPresetHandler
{
public:
    explicit KaPresetMenuHandler (KaPlatformPorts ports);
    ~KaPresetMenuHandler();

    // The four panels, in construction and document order.
    KaStepSEQ_StepPanel stepPanel;
    KaStepLfo_LockButtonPanel lockPanel;
    KaStepSEQ_StepOnOffPanel onOffPanel;
    KaStepSEQ_ControlPanel controlPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (KaPresetMenuHandler)
};
