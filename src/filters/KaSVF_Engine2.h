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

    /** `numSamples` samples of each channel through the core, in place. */
    template <int numChannels>
    void runSegment (float* left, float* right, int numSamples) noexcept
    {
        const kasvf::ModeGains mix = gains;
        float* const data[2] = { left, right };
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* const x = data[ch];
            const float gc = g[ch], hc = h[ch], r = R;
            float s1 = z1[ch], s2 = z2[ch];
            for (int i = 0; i < numSamples; ++i)
            {
                const float high = (x[i] - 2.0f * r * s1 - gc * s1 - s2) * hc;
                const float band = gc * high + s1;
                s1 = band + gc * high;
                const float low = gc * band + s2;
                s2 = low + gc * band;
                x[i] = mix.lp * low + mix.bp * band + mix.hp * high;
            }
            z1[ch] = s1;
            z2[ch] = s2;
        }
    }

    float R = 0.9855f;
    float g[2]{}, h[2]{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSVF_Engine2)
};
