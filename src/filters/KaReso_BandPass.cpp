#include "filters/KaReso_BandPass.h"

#include "engine/kautils.h"

#include <cmath>

namespace
{
constexpr int coefficientInterval = 32;

/** Clamp that also turns a NaN into the lower bound. */
float clampOrLow (float x, float low, float high) noexcept
{
    return x > low ? (x < high ? x : high) : low;
}

void flush (float& value) noexcept
{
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
    return 2.0f - 2.0f * (0.892f * std::sqrt (clampOrLow (resonance, 0.0f, 1.0f)) + 0.1f);
}

float KaReso_BandPass::cutoffHz (float smoothedCutoff) noexcept
{
    return kautils::expRange (smoothedCutoff, 32.0f, 18000.0f);
}

float KaReso_BandPass::getSmoothingCoefficient() const noexcept
{
    const float samples = sampleRate * rateFactor * smoothingTime.load (std::memory_order_relaxed);
    return 0.693147f / (samples > 1.0f ? samples : 1.0f);
}

void KaReso_BandPass::updateCoefficients() noexcept
{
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

    if (numChannels > 0 && numSamples > 0)
    {
        const float sc = getSmoothingCoefficient();
        const float target = cutoff.load (std::memory_order_relaxed);
        const int half = juce::jmax (1, numSamples / 2);
        k = dampingForResonance (resonance);
        countdown = 0;

        float* data[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
        float m = 0.0f;

        for (int j = 0; j < numSamples; ++j)
        {
            // Each base-rate modulation value serves two oversampled samples.
            if ((j & 1) == 0 && mod != nullptr)
                m = mod[(j / 2) % half];

            smoothed += (clampOrLow (target + m, 0.0f, 1.0f) - smoothed) * sc;

            if (countdown-- <= 1)
            {
                countdown = coefficientInterval;
                updateCoefficients();
            }

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const float x = data[ch][j];
                const float e = x - ic2[ch];
                const float bp = a1 * ic1[ch] + a2 * e;
                const float lp = ic2[ch] + a2 * ic1[ch] + a3 * e;
                ic1[ch] = 2.0f * bp - ic1[ch];
                ic2[ch] = 2.0f * lp - ic2[ch];
                data[ch][j] = bp;
            }
        }
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        flush (ic1[ch]);
        flush (ic2[ch]);
    }

    flush (smoothed);
}
