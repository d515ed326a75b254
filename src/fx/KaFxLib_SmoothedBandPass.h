#pragma once

#include <juce_dsp/juce_dsp.h>

/** Stereo band-pass with a gliding centre frequency: a topology-preserving (trapezoidal) state-variable
    filter whose band-pass output (gain 1/k at the centre) replaces the signal. The centre glides towards
    the target with a one-pole whose distance halves every 60 ms; coefficients refresh every 32 samples
    from a 128-point tangent table, so frequencies above rate / pi act as rate / pi. Two channels at most. */
class KaFxLib_SmoothedBandPass
{
public:
    KaFxLib_SmoothedBandPass();

    /** Sets the rate (at least 1000 Hz), clears the states and the glide. Owner's prepare. */
    void prepare (double sampleRate);

    /** Clears the states; the centre glides up from 0 Hz again. */
    void reset() noexcept;

    /** Filters the first `numSamples` of the context's first two channels in place, towards
        `targetFrequency` (Hz) with damping `damping` (k, at least 0.005). Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples, float targetFrequency, float damping) noexcept;

    /** The centre frequency the coefficients follow, in Hz. */
    [[nodiscard]] float getSmoothedFrequency() const noexcept { return smoothedFrequency; }

private:
    void updateCoefficients (float k) noexcept;

    float sampleRate = 1000.0f, inverseSampleRate = 0.0f;
    float p = 0.0f, q = 0.0f, r = 0.0f;
    float state1[2] = { 0.0f, 0.0f }, state2[2] = { 0.0f, 0.0f };
    float smoothedFrequency = 0.0f;
    float smoothingCoefficient = 0.0f;
    float smoothingTime = 0.025f;
    const float halfLifeFactor = 0.693147f;
    juce::dsp::LookupTableTransform<float> tangent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_SmoothedBandPass)
};
