/*
 * Provides the shared engine's setup, reset, mode-gain update and end-of-block flush. prepare
 * stores the rate and limit, then resets. reset clears the glide, states and coefficient markers,
 * so the next block rebuilds its coefficients.
 */
#include "filters/KaSVF_EngineBase.h"

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

KaSVF_EngineBase::KaSVF_EngineBase()
{
    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);
    // NaN markers never compare equal, so the first coefficient check in runBlock always rebuilds.
    forgetCoefficients();
}

void KaSVF_EngineBase::prepare (double newSampleRate) noexcept
{
    sampleRate = juce::jmax (1000.0f, (float) newSampleRate);
    limitHz = kasvf::cutoffLimit (sampleRate);
    reset();
}

void KaSVF_EngineBase::reset() noexcept
{
    smoothed = 0.0f;
    forgetCoefficients();
    z1[0] = z1[1] = z2[0] = z2[1] = 0.0f;
}

void KaSVF_EngineBase::updateModeGains (float m) noexcept
{
    gains = kasvf::modeGains (squareRoot, m);
}

void KaSVF_EngineBase::flushStates() noexcept
{
#if JUCE_USE_SSE_INTRINSICS
    // kasvf::flush on the four states at once: kept only when finite and beyond 1e-8.
    const __m128 states = _mm_setr_ps (z1[0], z1[1], z2[0], z2[1]);
    // Clearing the sign bit gives each state's magnitude.
    const __m128 magnitude = _mm_and_ps (states, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    // NaN fails both comparisons, so NaN lanes get a zero mask along with infinities and tiny
    // values; ANDing with the mask clears them.
    const __m128 keep = _mm_and_ps (_mm_cmpgt_ps (magnitude, _mm_set1_ps (1.0e-8f)),
                                    _mm_cmplt_ps (magnitude, _mm_set1_ps (std::numeric_limits<float>::infinity())));
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_and_ps (states, keep));
    z1[0] = lanes[0];
    z1[1] = lanes[1];
    z2[0] = lanes[2];
    z2[1] = lanes[3];
#else
    for (int ch = 0; ch < 2; ++ch)
    {
        kasvf::flush (z1[ch]);
        kasvf::flush (z2[ch]);
    }
#endif
    kasvf::flush (smoothed);
}
