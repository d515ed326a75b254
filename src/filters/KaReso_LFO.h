#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** The Reso mode's own low-frequency oscillator: one unipolar value 0..1 per base-rate sample from
    seven wave tables or a random sample-and-hold, at a free rate or a tempo-synced division. Rate
    changes glide over about a millisecond. Setters may come from any thread; `prepare` from the
    preparation; `reset`, `setTempo`, `syncToPosition` and `render` from the audio thread. */
class KaReso_LFO
{
public:
    /** Wave numbers: 0..6 tables, this one the sample-and-hold. */
    static constexpr int sampleAndHold = 7;

    /** Number of tempo divisions ("1/64" .. "16/1"). */
    static constexpr int numDivisions = 27;

    KaReso_LFO();

    /** Sample rate (at least 1000 Hz); phase to 0, the rate jumps to its target. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    /** Phase to 0; the rate jumps to its target. */
    void reset() noexcept;

    /** Host tempo in BPM (the engine passes at least 10); a synced rate follows at once. */
    void setTempo (float bpm) noexcept;

    /** Tempo sync on for v > 0. */
    void setSync (float v) noexcept { synced.store (v > 0.0f, std::memory_order_relaxed); }

    /** Division 0..26 ("1/64" .. "16/1"); any other index stands the synced LFO still. */
    void setDivision (int index) noexcept { division.store (index, std::memory_order_relaxed); }

    /** Rate in Hz while free. */
    void setFreeRate (float hz) noexcept { freeRate.store (hz, std::memory_order_relaxed); }

    /** Wave 0..7 (clamped). */
    void setWaveform (int index) noexcept { waveform.store (juce::jlimit (0, sampleAndHold, index), std::memory_order_relaxed); }

    /** Phase offset in cycles, 0..0.9999; it shifts a synced LFO only. */
    void setPhaseOffset (float offset) noexcept { phaseOffset.store (juce::jlimit (0.0f, 0.9999f, offset), std::memory_order_relaxed); }

    /** Locks the phase to the host position in quarter notes (cycles of the rate since the start). */
    void syncToPosition (float ppq) noexcept;

    /** Rate in Hz of division 0..26 at `tempo` BPM; 0 for any other index. */
    [[nodiscard]] static float getDivisionRate (int index, float tempo) noexcept;

    /** Writes numSamples values 0..1 into every channel of the view. Audio thread, allocation-free. */
    void render (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;

    /** The rate the LFO is heading for: the division rate while synced, else the free rate. */
    [[nodiscard]] float getRateTarget() const noexcept;

    /** Phase 0..1 at which the next block starts (audio-thread state). */
    [[nodiscard]] float getPhase() const noexcept { return phase; }

    /** True while tempo sync is on. Any thread. */
    [[nodiscard]] bool isSynced() const noexcept { return synced.load (std::memory_order_relaxed); }

private:
    void updateRateTarget() noexcept;

    float sampleRate = 48000.0f;
    float inverse = 1.0f / 48000.0f;
    std::atomic<float> tempo{ 120.0f };

    std::atomic<int> division{ 0 };
    std::atomic<bool> synced{ false };
    std::atomic<float> freeRate{ 0.1f };
    std::atomic<int> waveform{ 0 };
    std::atomic<float> phaseOffset{ 0.0f };

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> rate{ 0.1f };
    float phase = 0.0f;

    float lastEndPhase = -1.0f;
    float heldValue = 0.0f;
    juce::Random random;

    std::array<juce::dsp::LookupTableTransform<float>, sampleAndHold> tables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaReso_LFO)
};
