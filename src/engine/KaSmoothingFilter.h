#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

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

    /** High-pass of the same design at `frequencyHz` (clamped to 1 Hz .. 0.49 of the rate), for
        band-limiting control sources. Allocation-free, any thread. */
    void setHighPass (double sampleRate, double frequencyHz) noexcept;

    /** Zeroes the state; the coefficients stay. */
    void reset() noexcept;

    /** Sets the state as if `value` had been the input for a long time, so that a constant `value`
        passes without a transient. The coefficients stay. Any thread. */
    void resetTo (double value) noexcept;

    /** Filters `data` in place. Audio thread. */
    void processSamples (float* data, int numSamples) noexcept;

    /** One sample; no locking, for callers that already hold `lock`. Inline, so a caller can run
        several filters in one loop and let their recursions overlap. */
    [[nodiscard]] double processSingleSampleUnlocked (double input) noexcept
    {
        const double out = b0 * input + s1;
        s1 = b1 * input - a1 * out + s2;
        s2 = b2 * input - a2 * out;

        // A non-finite input would stay in the state for good; start again from silence instead.
        if (! std::isfinite (s1) || ! std::isfinite (s2))
        {
            s1 = s2 = 0.0;
            return 0.0;
        }

        // Flush denormals that double precision would otherwise carry for a long time.
        if (std::abs (s1) < 1.0e-30)
            s1 = 0.0;
        if (std::abs (s2) < 1.0e-30)
            s2 = 0.0;

        return out;
    }

    /** One sample without the guards against non-finite and denormal state, for tight loops that
        call `sanitiseState` once after the block. No locking. */
    [[nodiscard]] double processSingleSampleUnguarded (double input) noexcept
    {
        const double out = b0 * input + s1;
        s1 = b1 * input - a1 * out + s2;
        s2 = b2 * input - a2 * out;
        return out;
    }

    /** Clears a non-finite state and flushes denormal state values; returns false when the state
        was not finite. No locking. */
    bool sanitiseState() noexcept
    {
        if (! std::isfinite (s1) || ! std::isfinite (s2))
        {
            s1 = s2 = 0.0;
            return false;
        }

        if (std::abs (s1) < 1.0e-30)
            s1 = 0.0;
        if (std::abs (s2) < 1.0e-30)
            s2 = 0.0;
        return true;
    }

    [[nodiscard]] bool isActive() const noexcept { return active; }

    juce::SpinLock lock;

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSmoothingFilter)
};
