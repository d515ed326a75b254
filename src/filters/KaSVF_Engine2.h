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
        const float twoR = 2.0f * R;
        if constexpr (numChannels == 2)
        {
            const __m128 gc = kalanes::pairOf (g), hc = kalanes::pairOf (h), r2 = _mm_set1_ps (twoR);
            const __m128 lp = _mm_set1_ps (mix.lp), bp = _mm_set1_ps (mix.bp), hp = _mm_set1_ps (mix.hp);
            __m128 s1 = kalanes::pairOf (z1), s2 = kalanes::pairOf (z2);
            for (int i = 0; i < numSamples; ++i)
            {
                const __m128 in = kalanes::loadPair (left, right, i);
                const __m128 high = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (_mm_sub_ps (in, _mm_mul_ps (r2, s1)), _mm_mul_ps (gc, s1)), s2), hc);
                const __m128 band = _mm_add_ps (_mm_mul_ps (gc, high), s1);
                s1 = _mm_add_ps (band, _mm_mul_ps (gc, high));
                const __m128 low = _mm_add_ps (_mm_mul_ps (gc, band), s2);
                s2 = _mm_add_ps (low, _mm_mul_ps (gc, band));
                kalanes::storePair (_mm_add_ps (_mm_add_ps (_mm_mul_ps (lp, low), _mm_mul_ps (bp, band)), _mm_mul_ps (hp, high)), left, right, i);
            }
            kalanes::storeLanes (s1, z1);
            kalanes::storeLanes (s2, z2);
        }
        else
        {
            const float gc = g[0], hc = h[0];
            float s1 = z1[0], s2 = z2[0];
            for (int i = 0; i < numSamples; ++i)
            {
                const float high = (left[i] - twoR * s1 - gc * s1 - s2) * hc;
                const float band = gc * high + s1;
                s1 = band + gc * high;
                const float low = gc * band + s2;
                s2 = low + gc * band;
                left[i] = mix.lp * low + mix.bp * band + mix.hp * high;
            }
            z1[0] = s1;
            z2[0] = s2;
        }
    }

    float R = 0.9855f;
    float g[2]{}, h[2]{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSVF_Engine2)
};
