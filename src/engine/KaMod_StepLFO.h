#pragma once

#include "engine/KaModEngine_UnitBase.h"
#include "engine/KaMod_StepSwing.h"
#include "engine/kamod.h"

/** Modulation source type 1: 16 steps, each with a wave shape, a level, an on switch and its own
    wave rate, played forward through a window of steps with swing and locked to the host's song
    position while the transport plays. Output 0..1; the display value is the sounding step.
    While the transport is stopped the output holds the last value it played. */
class KaMod_StepLFO : public KaModEngine_UnitBase
{
public:
    static constexpr int numSteps = 16;

    /** Fills its own IDs ("m<k+1>_slfo_...") and step map, builds its tables and starts its 40 ms
        display timer. Message thread. */
    explicit KaMod_StepLFO (int slotIndex);
    ~KaMod_StepLFO() override;

    void initialize() override;

    /** Restarts the pattern: the next playing sample starts a step at wave phase 0. */
    void reset() override;
    void setBpm (float bpm) override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept override;

    /** "_slfo_spd" (0..24), "_slfo_start", "_slfo_size" (0..15), "_slfo_stepratemode" (0/1),
        "_slfo_swg" (0..1), and per step j "_slfo_w"j (0..12), "_slfo_vl"j (0..1), "_slfo_m1_r"j
        (0..25), "_slfo_m2_r"j (0..1), "_slfo_on"j (0/1). Other IDs are ignored. */
    void parameterChanged (const juce::String& id, float value) override;
    void syncToPpq (float ppq) override;

    [[nodiscard]] int getCurrentStep() const noexcept { return currentStep; }
    [[nodiscard]] int getCycleCount() const noexcept { return cycleCount; }

    /** Per-step parameter ID to position 0..79 (wave, level, synced rate, multiplier, on; 16 each). */
    juce::HashMap<juce::String, int> stepParamMap;

private:
    struct Latched
    {
        int wave = 0;
        bool on = true;
        float level = 0.0f;
        float increment = 0.0f;
    };

    void updateRates() noexcept;
    Latched latch (int step, float mainIncrement) const noexcept;

    std::array<std::atomic<int>, numSteps> stepWave{};
    std::array<std::atomic<float>, numSteps> stepLevel{};
    std::array<std::atomic<int>, numSteps> stepRateIndex{};
    std::array<std::atomic<float>, numSteps> stepMultiplier{};
    std::array<std::atomic<bool>, numSteps> stepOn{};
    std::array<float, numSteps> stepRateInc{};
    std::array<juce::dsp::LookupTableTransform<float>, kamod::numWaveShapes> waveTables;
    std::atomic<int> stepRateMode{ 0 };
    std::atomic<int> speedIndex{ 9 };
    std::atomic<int> windowStart{ 0 };
    std::atomic<int> windowSize{ 15 };
    int cycleCount = 0;
    std::atomic<float> swingAmount{ 0.5f };
    Phasor cyclePhasor;
    int currentStep = -1;
    Phasor stepPhasor;
    std::array<int, 64> stepOrder{};
    KaMod_StepSwing swing;

    std::atomic<bool> ratesChanged{ false };
    float lastOutput = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_StepLFO)
};
