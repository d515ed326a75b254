#pragma once

#include "engine/KaModEngine_UnitBase.h"

/** Modulation source type 0: a low-frequency oscillator with seven table waves and a random
    (sample-and-hold) wave, free (0.01..20 Hz) or tempo-synced, with a phase offset. Output 0..1.
    The display value is its phase; `getDisplayValue` gives the random wave's level. */
class KaMod_LFO : public KaModEngine_UnitBase
{
public:
    /** Waves 0..7: "Sin", "Tri", "Up", "Down", "UpC1", "DownC1", "RectDown", "Rnd". */
    static constexpr int numWaves = 8;
    static constexpr int randomWave = 7;

    /** Builds the phase table; the owner fills `paramIds`, then calls `initialize`. */
    explicit KaMod_LFO (int slotIndex);
    ~KaMod_LFO() override;

    void initialize() override;
    void reset() override;
    void setBpm (float bpm) override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept override;
    void advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept override;

    /** Own IDs in order: "_lfo_wave" (0..7), "_lfo_rate" (0..1), "_lfo_sync" (0/1), "_lfo_ph" (0..1 cycles). */
    void parameterChanged (const juce::String& id, float value) override;

    /** The random wave's level, published with the phase. Message thread. */
    [[nodiscard]] juce::Value getDisplayValue() override { return juce::Value (randomLevelValue); }

    void syncToPpq (float ppq) override;

    /** Current phase 0..1 (audio thread, or tests between blocks). */
    [[nodiscard]] float getPhase() const noexcept { return phasor.phase; }
    [[nodiscard]] float getIncrement() const noexcept { return phasor.increment; }
    [[nodiscard]] float getHeldValue() const noexcept { return heldValue; }

    std::atomic<int> wave{ 0 };

protected:
    void copyDisplayValues() override;

private:
    template <bool renderSamples>
    void run (float* out, bool playing, float ppq, int numSamples) noexcept;

    std::array<juce::dsp::LookupTableTransform<float>, 7> waveTables;
    float heldValue = 0.0f;
    juce::Value randomLevelValue{ juce::var (1.0) };
    Phasor phasor;

    std::atomic<bool> rateChanged{ false };
    std::atomic<float> heldShared{ 0.0f };
    std::atomic<bool> heldPending{ false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_LFO)
};
