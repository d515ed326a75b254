#pragma once

#include "engine/KaMod_StepSourceBase.h"

/** Modulation source type 2: 16 steps, each with a wave shape, a level and an on switch, visited
    through a window of steps in one of six directions at the main step rate, with swing, locked to
    the host's song position while the transport plays. Output 0..1; the display value is the
    sounding step. While the transport is stopped the output holds the last value it played. */
class KaMod_StepSEQ : public KaMod_StepSourceBase
{
public:
    /** The owner fills `paramIds` and `stepParamMap`, then calls `makeStepOrderTables`,
        `initialize` and `updateStepRate`. The source starts its own 40 ms timer, which only copies
        the display value on the message thread. */
    explicit KaMod_StepSEQ (int slotIndex);
    ~KaMod_StepSEQ() override;

    /** Restarts the pattern from the song position; the sounding step is kept for the random walk. */
    void reset() override;
    void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept override;
    void advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept override;

    /** Own IDs in order: "_sseq_dir" (0..5), "_sseq_spd" (0..24), "_sseq_start", "_sseq_size" (0..15),
        "_sseq_swg" (0..1); then `stepParamMap` positions 0..47 (wave, level, on; 16 each). */
    void parameterChanged (const juce::String& id, float value) override;

    /** Main step rate from the speed index and tempo; an index outside 0..24 changes nothing. */
    void updateStepRate() noexcept;

private:
    template <bool renderSamples>
    void run (float* out, bool playing, float ppq, int numSamples) noexcept;

    void updateRates() noexcept override { updateStepRate(); }

    std::atomic<int> direction{ 0 };
    int lastCycleStep = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_StepSEQ)
};
