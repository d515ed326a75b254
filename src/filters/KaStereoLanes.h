#pragma once

#include <xmmintrin.h>

/** A stereo pair in lanes 0 and 1 of one register, for filters whose samples each depend on the one
    before: the two channels' chains then run as one, at the cost of one. */
namespace kalanes
{
/** Sample i of the left and right channels in lanes 0 and 1: the two channels' chains of dependent
    steps then run as one. */
inline __m128 loadPair (const float* left, const float* right, int i) noexcept
{
    return _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
}

/** The left channel's sample i and the right channel's sample j in lanes 0 and 1. */
inline __m128 loadPair (const float* left, int i, const float* right, int j) noexcept
{
    return _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + j));
}

inline void storePair (__m128 pair, float* left, float* right, int i) noexcept
{
    _mm_store_ss (left + i, pair);
    _mm_store_ss (right + i, _mm_shuffle_ps (pair, pair, _MM_SHUFFLE (1, 1, 1, 1)));
}

/** Lanes 0 and 1 from two per-channel values. */
inline __m128 pairOf (float left, float right) noexcept
{
    return _mm_setr_ps (left, right, 0.0f, 0.0f);
}

inline __m128 pairOf (const float (&values)[2]) noexcept
{
    return pairOf (values[0], values[1]);
}

inline void storeLanes (__m128 pair, float& left, float& right) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, pair);
    left = lanes[0];
    right = lanes[1];
}

inline void storeLanes (__m128 pair, float (&values)[2]) noexcept
{
    storeLanes (pair, values[0], values[1]);
}
} // namespace kalanes
