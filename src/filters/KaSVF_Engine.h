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

    /** `numSamples` samples of each channel through the core, in place. */
    template <int numChannels>
    void runSegment (float* left, float* right, int numSamples) noexcept
    {
        const kasvf::ModeGains mix = gains;
        if constexpr (numChannels == 2)
        {
            const __m128 c1 = kalanes::pairOf (a1), c2 = kalanes::pairOf (a2), c3 = kalanes::pairOf (a3);
            const __m128 damping = _mm_set1_ps (k), two = _mm_set1_ps (2.0f);
            const __m128 lp = _mm_set1_ps (mix.lp), bp = _mm_set1_ps (mix.bp), hp = _mm_set1_ps (mix.hp);
            __m128 s1 = kalanes::pairOf (z1), s2 = kalanes::pairOf (z2);
            for (int i = 0; i < numSamples; ++i)
            {
                const __m128 in = kalanes::loadPair (left, right, i);
                const __m128 e = _mm_sub_ps (in, s2);
                const __m128 band = _mm_add_ps (_mm_mul_ps (c1, s1), _mm_mul_ps (c2, e));
                const __m128 low = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (c2, s1)), _mm_mul_ps (c3, e));
                s1 = _mm_sub_ps (_mm_mul_ps (two, band), s1);
                s2 = _mm_sub_ps (_mm_mul_ps (two, low), s2);
                const __m128 high = _mm_sub_ps (_mm_sub_ps (in, _mm_mul_ps (damping, band)), low);
                kalanes::storePair (_mm_add_ps (_mm_add_ps (_mm_mul_ps (lp, low), _mm_mul_ps (bp, band)), _mm_mul_ps (hp, high)), left, right, i);
            }
            kalanes::storeLanes (s1, z1);
            kalanes::storeLanes (s2, z2);
        }
        else
        {
            const float c1 = a1[0], c2 = a2[0], c3 = a3[0], damping = k;
            float s1 = z1[0], s2 = z2[0];
            for (int i = 0; i < numSamples; ++i)
            {
                const float in = left[i];
                const float e = in - s2;
                const float band = c1 * s1 + c2 * e;
                const float low = s2 + c2 * s1 + c3 * e;
                s1 = 2.0f * band - s1;
                s2 = 2.0f * low - s2;
                const float high = in - damping * band - low;
                left[i] = mix.lp * low + mix.bp * band + mix.hp * high;
            }
            z1[0] = s1;
            z2[0] = s2;
        }
    }

    float k = 1.74f;
    float a1[2]{}, a2[2]{}, a3[2]{};

    juce::dsp::LookupTableTransform<float> tangent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaSVF_Engine)
};
