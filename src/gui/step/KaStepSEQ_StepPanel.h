#pragma once

#include "KaStepLfo_StepPanel.h"

/** The step sequencer's row of 16 step bars: level and waveform per step, painted by press and
    drag, a waveform popup on a popup-menu click, the wheel over a step, a marker on the step the
    engine plays, rotation inside the step window and the editor-state tree "stepwave". It works
    exactly as the step LFO's row, so it is that row under the sequencer's name; the editor binds
    it to the "_sseq_w" and "_sseq_vl" families. Message thread only. */
class KaStepSEQ_StepPanel : public KaStepLfo_StepPanel
{
public:
    KaStepSEQ_StepPanel() = default;
    ~KaStepSEQ_StepPanel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepSEQ_StepPanel)
};
