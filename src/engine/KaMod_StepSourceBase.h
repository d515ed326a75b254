#pragma once

#include "engine/KaModEngine_UnitBase.h"
#include "engine/KaMod_StepSwing.h"
#include "engine/kamod.h"

#include <cmath>

/** Common part of the two step sources: 16 steps with a wave shape, a level and an on switch,
    a window of steps, swing, and a cycle of 16 steps locked to the host's song position. The
    derived source picks the sounding step and its wave rate. While the transport is stopped the
    output holds the last value it played. */
class KaMod_StepSourceBase : public KaModEngine_UnitBase
{
public:
    static constexpr int numSteps = 16;

    /** Starts the 40 ms display timer; `firstStep` is the sounding step before the first block. */
    KaMod_StepSourceBase (int slotIndex, int firstStep);
    ~KaMod_StepSourceBase() override;

    /** Indexes the own list, then `stepParamMap` (both filled by now), and builds the tables. */
    void initialize() override;
    void setBpm (float bpm) override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void syncToPpq (float ppq) override;

    [[nodiscard]] int getCurrentStep() const noexcept { return currentStep; }

    /** Per-step parameter ID to position (16 per kind of step value); filled before `initialize`. */
    juce::HashMap<juce::String, int> stepParamMap;

protected:
    /** `paramIndex` holds a step-map position p as firstStepEntry + p, above the own list's positions. */
    static constexpr int firstStepEntry = 1 << 16;

    /** Recomputes the step and cycle rates from the speed index and tempo. Audio thread. */
    virtual void updateRates() noexcept = 0;

    /** When the transport is stopped, fills `out` with the last value and shows the window start;
        returns true if the block is done. Otherwise applies pending rate changes and syncs to `ppq`. */
    bool beginBlock (float* out, bool playing, float ppq, int numSamples) noexcept;

    /** Rebuilds the swing map if the amount moved; returns true if the cycle is swung. */
    bool updateSwing() noexcept;

    /** Advances the cycle phase by one sample and returns the cycle step 0..15 it falls in. */
    int advanceCycle (float& cyclePhase, float cycleIncrement, bool swung) noexcept
    {
        cyclePhase += cycleIncrement;
        while (cyclePhase > 1.0f)
        {
            cyclePhase -= 1.0f;
            ++cycleCount;
        }

        const float p = swung ? swing.map (cyclePhase) : cyclePhase;
        return (int) std::floor (p * 15.9999f);
    }

    /** One output sample of a step's wave at `stepPhase`, after advancing it by `increment`. */
    float renderStep (float& stepPhase, float increment, int wave, bool on, float level) const noexcept
    {
        stepPhase += increment;
        while (stepPhase > 1.0f)
            stepPhase -= 1.0f;

        return on ? level * waveTables[(size_t) wave].processSampleUnchecked (stepPhase) : 0.0f;
    }

    /** One sample of a step's wave where nobody listens: the phase moves as in `renderStep`, and
        only the block's last sample (kept for a stopped transport) is looked up. */
    template <bool renderSamples>
    float stepSample (float& stepPhase, float increment, int wave, bool on, float level, bool last) const noexcept
    {
        if (renderSamples || last)
            return renderStep (stepPhase, increment, wave, on, level);

        stepPhase += increment;
        while (stepPhase > 1.0f)
            stepPhase -= 1.0f;
        return 0.0f;
    }

    /** Stores the phases, keeps the last output and shows the sounding step if it changed. */
    void endBlock (float cyclePhase, float stepPhase, const float* out, int numSamples, bool stepChanged) noexcept;

    /** Stores a step wave (clamped to the shapes) or level; false if `kind` is neither 0 nor 1. */
    bool storeStepWaveOrLevel (int kind, size_t step, float value) noexcept;

    std::array<std::atomic<int>, numSteps> stepWave{};
    std::array<std::atomic<float>, numSteps> stepLevel{};
    std::array<std::atomic<bool>, numSteps> stepOn{};
    std::array<juce::dsp::LookupTableTransform<float>, kamod::numWaveShapes> waveTables;
    std::atomic<int> speedIndex{ 9 };
    std::atomic<int> windowStart{ 0 };
    std::atomic<int> windowSize{ 15 };
    int cycleCount = 0;
    std::atomic<float> swingAmount{ 0.5f };
    Phasor cyclePhasor;
    int currentStep = 0;
    Phasor stepPhasor;
    KaMod_StepSwing swing;

    std::atomic<bool> ratesChanged{ false };
    float lastOutput = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_StepSourceBase)
};
