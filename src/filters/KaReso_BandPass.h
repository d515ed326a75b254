#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** One of the Reso mode's three band-passes: a stereo trapezoidal (zero-delay feedback) state-variable
    filter whose band output replaces the input. The cutoff 0..1 plus a per-sample modulation glides
    through a one-pole smoother and maps to 32 .. 18000 Hz; coefficients follow it every 32 samples.
    It runs on the 2x signal with coefficients from the base rate, so it sounds an octave higher. */
class KaReso_BandPass
{
public:
    KaReso_BandPass();

    /** Base sample rate in Hz (at least 1000). Preparation only. */
    void setSampleRate (double rate) noexcept;

    /** Multiplier of the base rate in the glide coefficient. Preparation only. */
    void setRateFactor (float factor) noexcept { rateFactor = factor; }

    /** Normalised cutoff 0..1 (32 .. 18000 Hz before the octave shift). Any thread. */
    void setCutoff (float value) noexcept { cutoff.store (value, std::memory_order_relaxed); }

    /** Cutoff glide half-time in seconds. Any thread. */
    void setSmoothingTime (float seconds) noexcept { smoothingTime.store (seconds, std::memory_order_relaxed); }

    /** States and the smoothed cutoff to 0: the cutoff sweeps in from 32 Hz afterwards. */
    void reset() noexcept;

    /** Filters numChannels (1 or 2) channels of the block over numSamples (2x) samples in place. mod
        holds numSamples / 2 base-rate values in -1..1 (nullptr for none); resonance 0..1 for the
        whole block. Audio thread, allocation-free. */
    void process (const juce::dsp::AudioBlock<float>& block, int numChannels, const float* mod, int numSamples, float resonance) noexcept;

    /** Three band-passes over one input (numSamples 2x samples, right nullptr for mono), each into its
        own output; as `process` for each, but in one loop, where the bands' chains overlap. */
    static void processTogether (KaReso_BandPass* const (&bands)[3], const float* inLeft, const float* inRight, float* const (&outLeft)[3], float* const (&outRight)[3], const float* const (&mods)[3], int numSamples, float resonance) noexcept;

    /** Damping k for resonance 0..1: 1.8 at 0 down to 0.016 at 1. */
    [[nodiscard]] static float dampingForResonance (float resonance) noexcept;

    /** Cutoff in Hz for a smoothed normalised cutoff: 32 * 562.5^s. */
    [[nodiscard]] static float cutoffHz (float smoothedCutoff) noexcept;

    /** The glided normalised cutoff 0..1 (audio-thread state). */
    [[nodiscard]] float getSmoothedCutoff() const noexcept { return smoothed; }

    /** Damping of the last block. */
    [[nodiscard]] float getDamping() const noexcept { return k; }

    /** The glide's per-sample coefficient for the current rate and smoothing time. */
    [[nodiscard]] float getSmoothingCoefficient() const noexcept;

private:
    void updateCoefficients() noexcept;
    void flushAll() noexcept;

    template <size_t count>
    static void runTogether (KaReso_BandPass* const (&bands)[count], const float* inLeft, const float* inRight, float* const (&outLeft)[count], float* const (&outRight)[count], const float* const (&mods)[count], int numSamples, float resonance) noexcept;

    float sampleRate = 44100.0f;
    float rateFactor = 1.0f;
    std::atomic<float> cutoff{ 0.5f };
    std::atomic<float> smoothingTime{ 0.015f };
    float smoothed = 0.0f;

    float ic1[2]{}, ic2[2]{};
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 1.8f;

    juce::dsp::LookupTableTransform<float> tangent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaReso_BandPass)
};
