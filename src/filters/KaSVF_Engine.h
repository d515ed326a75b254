#pragma once

#include "filters/KaSVF_EngineBase.h"

/** Stereo state-variable filter, linear trapezoidal form with damping k (type 0). Tangent and square
    root come from 128-point tables. Coefficients are computed from the base rate while the core runs
    on the 2x signal, so it sounds at about 2 / pi of the set cutoff. */
class KaSVF_Engine : public KaSVF_EngineBase
{
public:
    KaSVF_Engine();

    /** Filters a 2x-oversampled stereo block in place. resonance and mode in 0..1, offset in octaves
        (left channel only); cutoffMod holds N / 2 base-rate samples (nullptr for none). Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& block, float resonance, float mode, float offsetOctaves, const float* cutoffMod) noexcept
    {
        processBlock (*this, block, resonance, mode, offsetOctaves, cutoffMod);
    }

    /** Per-channel coefficients for smoothed cutoff s, damping k and left offset o in octaves. */
    void updateCoefficients (float s, float k, float o) noexcept;

    /** Damping k from resonance 0..1: 1.74 at 0 down to 0.004 at 1. */
    [[nodiscard]] static float dampingForResonance (float resonance) noexcept;

private:
    friend class KaSVF_EngineBase;

    /** One sample of channel ch through the core. */
    void tick (int ch, float x, float& low, float& band, float& high) noexcept
    {
        const float e = x - z2[ch];
        band = a1[ch] * z1[ch] + a2[ch] * e;
        low = z2[ch] + a2[ch] * z1[ch] + a3[ch] * e;
        z1[ch] = 2.0f * band - z1[ch];
        z2[ch] = 2.0f * low - z2[ch];
        high = x - k * band - low;
    }

    float k = 1.74f;
    float a1[2]{}, a2[2]{}, a3[2]{};

    juce::dsp::LookupTableTransform<float> tangent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSVF_Engine)
};
