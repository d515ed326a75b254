#include "filters/KaVowel_FormantBandPass.h"

#include "filters/KaStereoLanes.h"

#include <cmath>

namespace
{
constexpr float stateFloor = 1.0e-8f;
constexpr float antiDenormal = 1.0e-25f;
constexpr int refreshInterval = 32;

/** Small or broken states become 0 so that a silent band costs nothing and a bad sample heals. */
float flushed (float state) noexcept
{
    return std::abs (state) > stateFloor && std::isfinite (state) ? state : 0.0f;
}
} // namespace

KaVowel_FormantBandPass::KaVowel_FormantBandPass()
{
    tangent.initialise ([] (float x)
                        { return std::tan (x); },
                        0.0f,
                        1.0f,
                        128);
}

void KaVowel_FormantBandPass::prepare (double sampleRate) noexcept
{
    fs = juce::jmax (1000.0f, (float) sampleRate);
    invFs = 1.0f / fs;
    reset();
}

void KaVowel_FormantBandPass::reset() noexcept
{
    frequency = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        ic1[ch] = ic2[ch] = 0.0f;
}

void KaVowel_FormantBandPass::process (float* const* channels, int numChannels, int numSamples, float targetHz, float damping) noexcept
{
    numChannels = juce::jlimit (0, 2, numChannels);

    // Halves the distance to the target every `halfLife` seconds.
    const double alpha = 0.6931471805599453 / juce::jmax ((double) halfLife * fs, 1.0);
    const float k = damping;
    const float piOverFs = juce::MathConstants<float>::pi * invFs;

    // The glide runs in double: in single precision it stalls short of the target once a step
    // falls below the float spacing (several hertz for long half-lives).
    double f = frequency;
    float s1L = ic1[0], s2L = ic2[0], s1R = ic1[1], s2R = ic2[1];
    float* left = numChannels > 0 ? channels[0] : nullptr;
    float* right = numChannels > 1 ? channels[1] : nullptr;

    // Coefficients in locals: the sample pointers could otherwise alias the members.
    float c1 = a1, c2 = a2, c3 = a3;
    const auto tick = [&c1, &c2, &c3] (float* x, float& s1, float& s2) noexcept
    {
        const float d = *x - s2;
        const float b = c1 * s1 + c2 * d;
        const float l = s2 + c2 * s1 + c3 * d;
        s1 = 2.0f * b - s1 + antiDenormal;
        s2 = 2.0f * l - s2 + antiDenormal;
        *x = b;
    };

    for (int start = 0; start < numSamples; start += refreshInterval)
    {
        const int end = juce::jmin (numSamples, start + refreshInterval);

        // Coefficients from the glide's value at the first sample of each run of 32; the glide
        // itself moves every sample.
        f += alpha * (targetHz - f);
        const float g = tangent.processSample (juce::jlimit (0.0f, 1.0f, (float) f * piOverFs));
        c1 = 1.0f / (1.0f + g * (g + k));
        c2 = g * c1;
        c3 = g * c2;

        for (int i = start + 1; i < end; ++i)
            f += alpha * (targetHz - f);

        if (right != nullptr)
        {
            // Both channels in two lanes of one register: the same steps at the cost of one.
            const __m128 l1 = _mm_set1_ps (c1), l2 = _mm_set1_ps (c2), l3 = _mm_set1_ps (c3);
            const __m128 two = _mm_set1_ps (2.0f), tiny = _mm_set1_ps (antiDenormal);
            __m128 s1 = kalanes::pairOf (s1L, s1R), s2 = kalanes::pairOf (s2L, s2R);
            for (int i = start; i < end; ++i)
            {
                const __m128 d = _mm_sub_ps (kalanes::loadPair (left, right, i), s2);
                const __m128 b = _mm_add_ps (_mm_mul_ps (l1, s1), _mm_mul_ps (l2, d));
                const __m128 l = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (l2, s1)), _mm_mul_ps (l3, d));
                s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (two, b), s1), tiny);
                s2 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (two, l), s2), tiny);
                kalanes::storePair (b, left, right, i);
            }
            kalanes::storeLanes (s1, s1L, s1R);
            kalanes::storeLanes (s2, s2L, s2R);
        }
        else if (left != nullptr)
        {
            for (int i = start; i < end; ++i)
                tick (left + i, s1L, s2L);
        }
    }

    a1 = c1;
    a2 = c2;
    a3 = c3;
    frequency = std::isfinite (f) ? f : 0.0;
    ic1[0] = flushed (s1L);
    ic2[0] = flushed (s2L);
    ic1[1] = flushed (s1R);
    ic2[1] = flushed (s2R);
}
