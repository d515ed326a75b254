#pragma once

#include <atomic>

/** A free-running low-frequency phase in [0, 1): a normalised rate knob mapped exponentially between
    a minimum and a maximum rate in Hz. It never follows the host tempo.

    The knob and the increment are written by whichever thread changes the parameter; the phase
    belongs to the audio thread. */
class kaFxLib_PhasorNoSync
{
public:
    kaFxLib_PhasorNoSync() = default;
    virtual ~kaFxLib_PhasorNoSync() = default;

    /** Sets the rates in Hz at knob 0 and knob 1 (both above 0). Construction only. */
    void setRateRange (float minimumHz, float maximumHz) noexcept;

    /** Stores the 0..1 knob and re-derives the increment for `sampleRate` (44100 when <= 0). Any thread. */
    void setRate (float normalisedRate, double sampleRate) noexcept;

    /** increment = expRange (rate, min, max) / fs, fs being `sampleRate` or 44100 when that is <= 0. */
    void deriveIncrement (double sampleRate) noexcept;

    /** Rate in Hz that the knob `normalisedRate` gives: min x (max / min)^knob. */
    [[nodiscard]] float rateHzFor (float normalisedRate) const noexcept;

    /** The 0..1 rate knob. */
    [[nodiscard]] float getRate() const noexcept { return rate.load (std::memory_order_relaxed); }
    /** Phase advance per sample. */
    [[nodiscard]] float getIncrement() const noexcept { return increment.load (std::memory_order_relaxed); }
    /** Current phase, 0 <= phase < 1. Audio thread. */
    [[nodiscard]] float getPhase() const noexcept { return phase; }
    /** Rates in Hz at knob 0 and knob 1. */
    [[nodiscard]] float getMinRateHz() const noexcept { return minRateHz; }
    [[nodiscard]] float getMaxRateHz() const noexcept { return maxRateHz; }

protected:
    /** `from` advanced by `step` (0 <= step < 1), wrapping once at 1. */
    [[nodiscard]] static float advanced (float from, float step) noexcept
    {
        const float to = from + step;
        return to >= 1.0f ? to - 1.0f : to;
    }

    std::atomic<float> rate{ 0.5f };
    float minRateHz = 0.01f;
    float maxRateHz = 20.0f;
    float phase = 0.0f;
    std::atomic<float> increment{ 0.0f };
};
