#pragma once

#include "engine/KaModEngine_UnitBase.h"
#include "engine/KaMod_StepSwing.h"
#include "engine/kamod.h"

/** Modulation source type 2: 16 steps, each with a wave shape, a level and an on switch, visited
    through a window of steps in one of six directions at the main step rate, with swing, locked to
    the host's song position while the transport plays. Output 0..1; the display value is the
    sounding step. While the transport is stopped the output holds the last value it played. */
class KaMod_StepSEQ : public KaModEngine_UnitBase
{
public:
    static constexpr int numSteps = 16;

    /** The owner fills `paramIds` and `stepParamMap`, then calls `makeStepOrderTables`,
        `initialize` and `updateStepRate`. The source starts its own 40 ms timer, which only copies
        the display value on the message thread. */
    explicit KaMod_StepSEQ (int slotIndex);
    ~KaMod_StepSEQ() override;

    void initialize() override;

    /** Restarts the pattern from the song position; the sounding step is kept for the random walk. */
    void reset() override;
    void setBpm (float bpm) override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept override;

    /** Own IDs in order: "_sseq_dir" (0..5), "_sseq_spd" (0..24), "_sseq_start", "_sseq_size" (0..15),
        "_sseq_swg" (0..1); then `stepParamMap` positions 0..47 (wave, level, on; 16 each). */
    void parameterChanged (const juce::String& id, float value) override;
    void syncToPpq (float ppq) override;

    /** Main step rate from the speed index and tempo; an index outside 0..24 changes nothing. */
    void updateStepRate() noexcept;

    [[nodiscard]] int getCurrentStep() const noexcept { return currentStep; }

    /** Per-step parameter ID to position 0..47, filled by the owner. */
    juce::HashMap<juce::String, int> stepParamMap;

private:
    std::array<std::atomic<int>, numSteps> stepWave{};
    std::array<std::atomic<float>, numSteps> stepLevel{};
    std::array<std::atomic<bool>, numSteps> stepOn{};
    std::array<juce::dsp::LookupTableTransform<float>, kamod::numWaveShapes> waveTables;
    std::atomic<int> direction{ 0 };
    std::atomic<int> speedIndex{ 9 };
    std::atomic<int> windowStart{ 0 };
    std::atomic<int> windowSize{ 15 };
    int cycleCount = 0;
    std::atomic<float> swingAmount{ 0.5f };
    Phasor cyclePhasor;
    int lastCycleStep = -1;
    int currentStep = 0;
    Phasor stepPhasor;
    KaMod_StepSwing swing;

    std::atomic<bool> rateChanged{ false };
    float lastOutput = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_StepSEQ)
};
