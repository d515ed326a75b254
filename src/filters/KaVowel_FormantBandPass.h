#pragma once

#include <juce_dsp/juce_dsp.h>

/** One formant of a vowel unit: a stereo trapezoidal (zero-delay-feedback) state-variable band-pass
    whose centre frequency glides to its target with a one-pole smoother of half-life T. Coefficients
    are refreshed at the first sample of each call and then every 32 samples, with the tangent read
    from a 128-point table. The gain at the centre frequency is 1 / damping. */
struct KaVowel_FormantBandPass
{
    KaVowel_FormantBandPass();

    /** Sets the rate (at least 1000 Hz) and clears the glide and the states. Message thread. */
    void prepare (double sampleRate) noexcept;

    /** The glide starts again from 0 Hz and both channels' states are cleared. */
    void reset() noexcept;

    /** Filters channels 0 .. numChannels - 1 (at most two) of `channels` in place over numSamples,
        gliding towards targetHz, with damping k (the band-pass gain at the centre is 1 / k). Audio thread. */
    void process (float* const* channels, int numChannels, int numSamples, float targetHz, float damping) noexcept;

    /** Half-life of the frequency glide, seconds. */
    float halfLife = 0.015f;

    /** The gliding centre frequency, Hz. */
    [[nodiscard]] float getFrequency() const noexcept { return (float) frequency; }

    [[nodiscard]] float getSampleRate() const noexcept { return fs; }

private:
    float fs = 44100.0f, invFs = 1.0f / 44100.0f;
    double frequency = 0.0;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1[2]{}, ic2[2]{};
    juce::dsp::LookupTableTransform<float> tangent;
};
