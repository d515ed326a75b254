/*
 * Runs resonant band-pass filters on the 2x signal, with left and right carried in the lanes of
 * one SSE register. Per block, runTogether copies each band's glide, damping and two integrator
 * states into locals. It then runs one sample loop in which each band glides its cutoff toward
 * target plus modulation, rebuilds coefficients on sample 0 and every 32nd after it, and writes
 * the band output. Afterwards it stores the glide and states back. process runs one band in place;
 * processTogether feeds three bands from one input, and both end by flushing.
 */
#include "filters/KaReso_BandPass.h"

#include "engine/kautils.h"
#include "filters/KaStereoLanes.h"

#include <cmath>

namespace
{
constexpr int coefficientInterval = 32;

/** Clamp that also turns a NaN into the lower bound. */
float clampOrLow (float x, float low, float high) noexcept
{
    // Every comparison with NaN is false, so NaN falls to low: clampOrLow (NaN, 0, 1) gives 0, and
    // 1.7 gives 1.
    return x > low ? (x < high ? x : high) : low;
}

void flush (float& value) noexcept
{
    // NaN, infinities and magnitudes up to 1e-8 all become 0, so a decaying state settles at exact
    // zero.
    if (!std::isfinite (value) || std::abs (value) <= 1.0e-8f)
        value = 0.0f;
}
} // namespace

KaReso_BandPass::KaReso_BandPass()
{
    tangent.initialise ([] (float x)
                        { return std::tan (x); },
                        0.0f,
                        1.0f,
                        128);

    // Ready for the middle of the range before the first block.
    const float saved = smoothed;
    // Coefficients are built for cutoff 0.5 (about 759 Hz) with the default damping, then the
    // glide is restored so the first block still sweeps up from 0.
    smoothed = 0.5f;
    updateCoefficients();
    smoothed = saved;
}

void KaReso_BandPass::setSampleRate (double rate) noexcept
{
    sampleRate = juce::jmax ((float) rate, 1000.0f);
}

void KaReso_BandPass::reset() noexcept
{
    smoothed = 0.0f;
    ic1[0] = ic1[1] = ic2[0] = ic2[1] = 0.0f;
}

float KaReso_BandPass::dampingForResonance (float resonance) noexcept
{
    // For example, resonance 0.25 gives 2 - 2 * (0.892 * 0.5 + 0.1) = 0.908, and a NaN resonance
    // clamps to 0 and gives 1.8.
    return 2.0f - 2.0f * (0.892f * std::sqrt (clampOrLow (resonance, 0.0f, 1.0f)) + 0.1f);
}

float KaReso_BandPass::cutoffHz (float smoothedCutoff) noexcept
{
    return kautils::expRange (smoothedCutoff, 32.0f, 18000.0f);
}

float KaReso_BandPass::getSmoothingCoefficient() const noexcept
{
    const float samples = sampleRate * rateFactor * smoothingTime.load (std::memory_order_relaxed);
    // This is the half-time in samples, with a floor of 1. At 44100 Hz, factor 1 and 0.015 s that
    // is 661.5 samples, giving a coefficient near 0.00105.
    return 0.693147f / (samples > 1.0f ? samples : 1.0f);
}

void KaReso_BandPass::updateCoefficients() noexcept
{
    // The angle is capped at 1 because the tangent table spans 0..1, so at 44100 Hz every cutoff
    // above about 14037 Hz gives the same coefficients.
    const float w = clampOrLow (cutoffHz (smoothed) * 3.1415927f / sampleRate, 0.0f, 1.0f);
    const float g = tangent.processSample (w);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void KaReso_BandPass::process (const juce::dsp::AudioBlock<float>& block, int numChannels, const float* mod, int numSamples, float resonance) noexcept
{
    numChannels = juce::jmin (numChannels, 2, (int) block.getNumChannels());
    numSamples = juce::jmin (numSamples, (int) block.getNumSamples());

    // One-element arrays send a single band through the same template. Input and output are the
    // same channels, and each sample is loaded before its result is stored.
    KaReso_BandPass* self[] = { this };
    float* left[] = { block.getChannelPointer (0) };
    float* right[] = { numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    const float* mods[] = { mod };
    if (numChannels > 0 && numSamples > 0)
        runTogether<1> (self, left[0], right[0], left, right, mods, numSamples, resonance);
    flushAll();
}

void KaReso_BandPass::processTogether (KaReso_BandPass* const (&bands)[3], const float* inLeft, const float* inRight, float* const (&outLeft)[3], float* const (&outRight)[3], const float* const (&mods)[3], int numSamples, float resonance) noexcept
{
    if (numSamples > 0 && inLeft != nullptr)
        runTogether<3> (bands, inLeft, inRight, outLeft, outRight, mods, numSamples, resonance);
    for (auto* band : bands)
        band->flushAll();
}

template <size_t count>
void KaReso_BandPass::runTogether (KaReso_BandPass* const (&bands)[count], const float* inLeft, const float* inRight, float* const (&outLeft)[count], float* const (&outRight)[count], const float* const (&mods)[count], int numSamples, float resonance) noexcept
{
    const bool stereo = inRight != nullptr;
    // The modulo keeps the modulation index below numSamples / 2: with 5 samples, half is 2 and
    // sample 4 wraps to index 0.
    const int half = juce::jmax (1, numSamples / 2);
    const __m128 two = _mm_set1_ps (2.0f);

    // Glides and states in locals: a store into a block could alias a member, which would put a
    // memory round trip into every sample's chain. The bands' chains are independent, so one loop
    // runs them side by side.
    float sc[count], target[count], glided[count], m[count];
    __m128 s1[count], s2[count], c1[count], c2[count], c3[count];
    for (size_t b = 0; b < count; ++b)
    {
        auto& band = *bands[b];
        sc[b] = band.getSmoothingCoefficient();
        target[b] = band.cutoff.load (std::memory_order_relaxed);
        band.k = dampingForResonance (resonance);
        glided[b] = band.smoothed;
        m[b] = 0.0f;
        s1[b] = kalanes::pairOf (band.ic1);
        s2[b] = kalanes::pairOf (band.ic2);
        c1[b] = c2[b] = c3[b] = _mm_setzero_ps();
    }

    int countdown = 0;
    for (int j = 0; j < numSamples; ++j)
    {
        // countdown starts at 0, so sample 0 always updates. The next updates fall on samples 32,
        // 64 and so on.
        const bool update = countdown-- <= 1;
        if (update)
            countdown = coefficientInterval;

        const __m128 x = stereo ? kalanes::loadPair (inLeft, inRight, j) : _mm_load_ss (inLeft + j);

        for (size_t b = 0; b < count; ++b)
        {
            // Each base-rate modulation value serves two oversampled samples.
            if ((j & 1) == 0 && mods[b] != nullptr)
                m[b] = mods[b][(j / 2) % half];

            // A NaN sum clamps to 0, so the glide then heads toward the lowest cutoff.
            glided[b] += (clampOrLow (target[b] + m[b], 0.0f, 1.0f) - glided[b]) * sc[b];

            if (update)
            {
                auto& band = *bands[b];
                band.smoothed = glided[b];
                band.updateCoefficients();
                c1[b] = _mm_set1_ps (band.a1);
                c2[b] = _mm_set1_ps (band.a2);
                c3[b] = _mm_set1_ps (band.a3);
            }

            // This is one trapezoidal step: e is input minus the low state, bp and lp are the band
            // and low outputs, and each state becomes twice its output minus itself.
            const __m128 e = _mm_sub_ps (x, s2[b]);
            const __m128 bp = _mm_add_ps (_mm_mul_ps (c1[b], s1[b]), _mm_mul_ps (c2[b], e));
            const __m128 lp = _mm_add_ps (_mm_add_ps (s2[b], _mm_mul_ps (c2[b], s1[b])), _mm_mul_ps (c3[b], e));
            s1[b] = _mm_sub_ps (_mm_mul_ps (two, bp), s1[b]);
            s2[b] = _mm_sub_ps (_mm_mul_ps (two, lp), s2[b]);
            if (stereo)
                kalanes::storePair (bp, outLeft[b], outRight[b], j);
            else
                _mm_store_ss (outLeft[b] + j, bp);
        }
    }

    for (size_t b = 0; b < count; ++b)
    {
        auto& band = *bands[b];
        band.smoothed = glided[b];
        // Mono stores only lane 0, so the right-channel states keep their old values.
        if (stereo)
        {
            kalanes::storeLanes (s1[b], band.ic1);
            kalanes::storeLanes (s2[b], band.ic2);
        }
        else
        {
            band.ic1[0] = _mm_cvtss_f32 (s1[b]);
            band.ic2[0] = _mm_cvtss_f32 (s2[b]);
        }
    }
}

void KaReso_BandPass::flushAll() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        flush (ic1[ch]);
        flush (ic2[ch]);
    }

    // The glide is flushed as well, so a NaN glide restarts at 0.
    flush (smoothed);
}
