/*
 * Prepare fixes the rate and the 60 ms glide time. Each process call then recomputes the glide
 * coefficient and moves the centre one step per sample towards the target. It filters up to two
 * channels in place through the shared p, q and r coefficients, which are refreshed at sample 0
 * and every 32nd sample. Both channels' states are flushed after every block.
 */
#include "fx/KaFxLib_SmoothedBandPass.h"

namespace
{
// Zeroes NaN and any magnitude up to 1e-8, so a decaying state settles at exactly 0; infinities
// are left as they are.
void flushState (float& value) noexcept
{
    if (std::isnan (value) || (value >= -1.0e-8f && value <= 1.0e-8f))
        value = 0.0f;
}
} // namespace

KaFxLib_SmoothedBandPass::KaFxLib_SmoothedBandPass()
    : tangent ([] (float x)
               { return std::tan (x); },
               0.0f,
               1.0f,
               128)
{
}

void KaFxLib_SmoothedBandPass::prepare (double newSampleRate)
{
    sampleRate = juce::jmax ((float) newSampleRate, 1000.0f);
    inverseSampleRate = 1.0f / sampleRate;

    // These coefficients stand only until the next process call, which recomputes them at its
    // sample 0; reset then restarts the glide from 0 Hz.
    smoothedFrequency = 1000.0f;
    updateCoefficients (0.5f);

    reset();
    smoothingTime = 0.06f;
}

void KaFxLib_SmoothedBandPass::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        state1[ch] = state2[ch] = 0.0f;
    smoothedFrequency = 0.0f;
}

void KaFxLib_SmoothedBandPass::updateCoefficients (float k) noexcept
{
    const float g = tangent.processSample (juce::MathConstants<float>::pi * smoothedFrequency * inverseSampleRate);
    p = g / (1.0f + g * (k + g));
    q = p * (-g - k);
    r = g * p;
}

void KaFxLib_SmoothedBandPass::process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples, float targetFrequency, float damping) noexcept
{
    // At 48 kHz the 60 ms glide spans 2880 samples, so the coefficient is 0.693147 / 2880 ≈
    // 0.00024, and (1 - 0.00024)^2880 ≈ 0.5 halves the gap.
    smoothingCoefficient = halfLifeFactor / juce::jmax (smoothingTime * sampleRate, 1.0f);
    const float k = juce::jmax (damping, 0.005f);

    auto& out = context.getOutputBlock();
    const int numChannels = (int) juce::jmin ((size_t) 2, context.getInputBlock().getNumChannels(), out.getNumChannels());
    numSamples = juce::jmin (numSamples, (int) out.getNumSamples());

    float* channels[2] = { nullptr, nullptr };
    for (int ch = 0; ch < numChannels; ++ch)
        channels[ch] = out.getChannelPointer ((size_t) ch);

    for (int n = 0; n < numSamples; ++n)
    {
        smoothedFrequency += (targetFrequency - smoothedFrequency) * smoothingCoefficient;

        if ((n & 31) == 0)
            updateCoefficients (k);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float s1 = state1[ch];
            const float d = channels[ch][n] - state2[ch];
            const float v = p * d + q * s1;
            channels[ch][n] = s1 + v;
            state1[ch] = s1 + 2.0f * v;
            // r·d + p·s1 equals g times the band-pass output, because g·(1 - p(g + k)) = p, so s2
            // advances by 2 g bp as a trapezoidal integrator.
            state2[ch] += 2.0f * (r * d + p * s1);
        }
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        flushState (state1[ch]);
        flushState (state2[ch]);
    }

    if (!std::isfinite (smoothedFrequency))
        smoothedFrequency = 0.0f;
}
