#pragma once

#include <juce_dsp/juce_dsp.h>

#include <xmmintrin.h>

/** The fast Pade tanh of `juce::dsp::FastMathApproximations` used as a saturation: its argument is
    clamped to +-4.9717868, where the form rises monotonically to +-1. Beyond that the form keeps
    growing (x / 28 for large x) and overflows, so a loop fed a huge input would circulate infinity.
    Identical to the plain form inside the range; a NaN argument gives 0. Any thread. */
[[nodiscard]] inline float kaFx_saturatingTanh (float x) noexcept
{
    constexpr float limit = 4.9717868f;
    const float clamped = x >= -limit ? (x <= limit ? x : limit) : (x < -limit ? -limit : 0.0f);
    return juce::dsp::FastMathApproximations::tanh (clamped);
}

/** `kaFx_saturatingTanh` in every lane of a register: the same operations in the same order, so each
    lane gets exactly what the scalar form gives. */
[[nodiscard]] inline __m128 kaFx_saturatingTanhLanes (__m128 x) noexcept
{
    const __m128 limit = _mm_set1_ps (4.9717868f), negativeLimit = _mm_set1_ps (-4.9717868f);
    const __m128 inside = _mm_cmpge_ps (x, negativeLimit); // false for NaN
    const __m128 below = _mm_cmplt_ps (x, negativeLimit);
    const __m128 clamped = _mm_or_ps (_mm_and_ps (inside, _mm_min_ps (x, limit)), _mm_and_ps (below, negativeLimit));

    const __m128 x2 = _mm_mul_ps (clamped, clamped);
    const auto k = [] (float c) { return _mm_set1_ps (c); };
    const __m128 numerator = _mm_mul_ps (clamped, _mm_add_ps (k (135135.0f), _mm_mul_ps (x2, _mm_add_ps (k (17325.0f), _mm_mul_ps (x2, _mm_add_ps (k (378.0f), x2))))));
    const __m128 denominator = _mm_add_ps (k (135135.0f), _mm_mul_ps (x2, _mm_add_ps (k (62370.0f), _mm_mul_ps (x2, _mm_add_ps (k (3150.0f), _mm_mul_ps (k (28.0f), x2))))));
    return _mm_div_ps (numerator, denominator);
}

/** Lanes of `x` that are finite, the others 0: what a line takes in, so that nothing non-finite circulates. */
[[nodiscard]] inline __m128 kaFx_finiteOrZero (__m128 x) noexcept
{
    const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
    return _mm_and_ps (_mm_cmple_ps (magnitude, _mm_set1_ps (std::numeric_limits<float>::max())), x);
}
