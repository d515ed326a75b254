#pragma once

#include "engine/KaMod_StepSourceBase.h"

/** Modulation source type 1: 16 steps, each with a wave shape, a level, an on switch and its own
    wave rate, played forward through a window of steps with swing and locked to the host's song
    position while the transport plays. Output 0..1; the display value is the sounding step.
    While the transport is stopped the output holds the last value it played. */
class KaMod_StepLFO : public KaMod_StepSourceBase
{
public:
    /** Fills its own IDs ("m<k+1>_slfo_...") and step map, builds its tables and starts its 40 ms
        display timer. Message thread. */
    explicit KaMod_StepLFO (int slotIndex);
    ~KaMod_StepLFO() override;

    void initialize() override;

    /** Restarts the pattern: the next playing sample starts a step at wave phase 0. */
    void reset() override;
    void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept override;
    void advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept override;

    /** "_slfo_spd" (0..24), "_slfo_start", "_slfo_size" (0..15), "_slfo_stepratemode" (0/1),
        "_slfo_swg" (0..1), and per step j "_slfo_w"j (0..12), "_slfo_vl"j (0..1), "_slfo_m1_r"j
        (0..25), "_slfo_m2_r"j (0..1), "_slfo_on"j (0/1). Other IDs are ignored. */
    void parameterChanged (const juce::String& id, float value) override;

    [[nodiscard]] int getCycleCount() const noexcept { return cycleCount; }

private:
    template <bool renderSamples>
    void run (float* out, bool playing, float ppq, int numSamples) noexcept;

    struct Latched
    {
        int wave = 0;
        bool on = true;
        float level = 0.0f;
        float increment = 0.0f;
    };

    void updateRates() noexcept override;
    Latched latch (int step, float mainIncrement) const noexcept;

    std::array<std::atomic<int>, numSteps> stepRateIndex{};
    std::array<std::atomic<float>, numSteps> stepMultiplier{};
    std::array<float, numSteps> stepRateInc{};
    std::atomic<int> stepRateMode{ 0 };
    std::array<int, 64> stepOrder{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_StepLFO)
};
