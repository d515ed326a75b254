#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

#include <xmmintrin.h>

/** A first-order filter stage (JUCE's arithmetic: y = b0 x + s, s = b1 x - a1 y) with a left and a
    right channel in lanes 0 and 1 of a register: packed products and sums are the scalar ones lane by
    lane, so each channel gets exactly what it gets alone. A copy in a loop's locals keeps coefficients
    and states in registers. */
struct kaFx_FirstOrderLanes
{
    __m128 b0, b1, a1, s;

    /** One coefficient set (b0, b1, a1) for both channels. */
    kaFx_FirstOrderLanes (const float* c, float left, float right) noexcept
        : kaFx_FirstOrderLanes (c, c, left, right)
    {
    }

    /** A set of each channel's own. */
    kaFx_FirstOrderLanes (const float* leftSet, const float* rightSet, float left, float right) noexcept
        : b0 (_mm_setr_ps (leftSet[0], rightSet[0], 0.0f, 0.0f)),
          b1 (_mm_setr_ps (leftSet[1], rightSet[1], 0.0f, 0.0f)),
          a1 (_mm_setr_ps (leftSet[2], rightSet[2], 0.0f, 0.0f)),
          s (_mm_setr_ps (left, right, 0.0f, 0.0f))
    {
    }

    __m128 operator() (__m128 input) noexcept
    {
        const __m128 output = _mm_add_ps (_mm_mul_ps (input, b0), s);
        s = _mm_sub_ps (_mm_mul_ps (input, b1), _mm_mul_ps (output, a1));
        return output;
    }

    [[nodiscard]] float leftState() const noexcept { return _mm_cvtss_f32 (s); }
    [[nodiscard]] float rightState() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (s, s, _MM_SHUFFLE (1, 1, 1, 1))); }

    /** Hands the states back to a stage's memories, snapped to zero as after a block. */
    void keep (std::array<float, 2>& left, std::array<float, 2>& right) const noexcept
    {
        left[0] = leftState();
        right[0] = rightState();
        juce::dsp::util::snapToZero (left[0]);
        juce::dsp::util::snapToZero (right[0]);
    }
};
