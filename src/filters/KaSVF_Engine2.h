#pragma once

#include "filters/KaSVF_EngineBase.h"

/** Stereo topology-preserving state-variable filter with damping factor R and exact prewarp
    (type 1). Coefficients are computed from the base rate while the core runs on the 2x signal, so
    it sounds at twice the set cutoff. */
class KaSVF_Engine2 : public KaSVF_EngineBase
{
public:
    KaSVF_Engine2();

    /** Filters a 2x-oversampled stereo block in place. resonance and mode in 0..1, offset in octaves
        (left channel only); cutoffMod holds N / 2 base-rate samples (nullptr for none). Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& block, float resonance, float mode, float offsetOctaves, const float* cutoffMod) noexcept
    {
        processBlock (*this, block, resonance, mode, offsetOctaves, cutoffMod);
    }

    /** Per-channel coefficients for smoothed cutoff s, damping factor R and left offset o in octaves. */
    void updateCoefficients (float s, float damping, float o) noexcept;

    /** Damping factor R from resonance 0..1: about 0.9855 at 0 down to 0.005 at 1. */
    [[nodiscard]] static float dampingForResonance (float resonance) noexcept;

private:
    friend class KaSVF_EngineBase;

    /** One sample of channel ch through the core. */
    void tick (int ch, float x, float& low, float& band, float& high) noexcept
    {
        high = (x - 2.0f * R * z1[ch] - g[ch] * z1[ch] - z2[ch]) * h[ch];
        band = g[ch] * high + z1[ch];
        z1[ch] = band + g[ch] * high;
        low = g[ch] * band + z2[ch];
        z2[ch] = low + g[ch] * band;
    }

    float R = 0.9855f;
    float g[2]{}, h[2]{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSVF_Engine2)
};
