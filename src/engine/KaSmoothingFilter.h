#pragma once

#include <juce_core/juce_core.h>

/** Second-order Butterworth low-pass for smoothing control signals, designed like
    `juce::IIRCoefficients::makeLowPass` but computed and run in double precision: the single-precision
    filter settles to wrong DC gains when its cutoff is low relative to the rate.

    Transposed direct form II. Coefficient writes and processing take the filter's own spin lock, so a
    message-thread update never tears a running filter; the lock is held for a handful of instructions.
*/
class KaSmoothingFilter
{
public:
    KaSmoothingFilter() = default;

    /** Low-pass at `frequencyHz` (clamped to 1 Hz .. 0.49 of the rate). Allocation-free, any thread. */
    void setLowPass (double sampleRate, double frequencyHz) noexcept;

    /** Zeroes the state; the coefficients stay. */
    void reset() noexcept;

    /** Filters `data` in place. Audio thread. */
    void processSamples (float* data, int numSamples) noexcept;

    /** One sample; no locking, for callers that already hold `lock`. */
    [[nodiscard]] double processSingleSampleUnlocked (double input) noexcept;

    [[nodiscard]] bool isActive() const noexcept { return active; }

    juce::SpinLock lock;

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSmoothingFilter)
};
