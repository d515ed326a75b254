#pragma once

#include "KaStepLfo_ControlPanel.h"
#include "KaStepLfo_LockButtonPanel.h"
#include "KaStepLfo_StepPanel.h"
#include "KaStepLfo_StepRatePanel.h"
#include "KaStepSEQ_StepOnOffPanel.h"
#include "gui/modulation/KaPanelPresetHandler.h"

/** The step-LFO editor's presets (".kastplfo" files, root "steplfo" holding the five panels' trees
    "stepwave", "steplock", "steprate", "steponoff", "numbsliders", read back by position) and
    the five step panels themselves, so that they outlive the editor's panel base. Pasted roots of
    the other editors ("parent", "stepseq") and of the plug-in ("KATRIVEX") are ignored; the
    clipboard carries one line without declaration. Message thread only. */
class KaStepLfo_PresetMenuHandler : public KaPanelPresetHandler
{
public:
    explicit KaStepLfo_PresetMenuHandler (KaPlatformPorts ports);
    ~KaStepLfo_PresetMenuHandler();

    // The five panels, in construction and document order.
    KaStepLfo_StepPanel stepPanel;
    KaStepLfo_LockButtonPanel lockPanel;
    KaStepLfo_StepRatePanel stepRatePanel;
    KaStepSEQ_StepOnOffPanel onOffPanel;
    KaStepLfo_ControlPanel controlPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (KaStepLfo_PresetMenuHandler)
};
