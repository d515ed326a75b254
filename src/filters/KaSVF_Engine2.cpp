#include "filters/KaSVF_Engine2.h"

KaSVF_Engine2::KaSVF_Engine2()
{
    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);
    updateCoefficients (1.0f, R, 0.0f);
}

void KaSVF_Engine2::prepare (double newSampleRate) noexcept
{
    sampleRate = juce::jmax (1000.0f, (float) newSampleRate);
    limitHz = kasvf::cutoffLimit (sampleRate);
    reset();
}

void KaSVF_Engine2::reset() noexcept
{
    smoothed = 0.0f;
    z1[0] = z1[1] = z2[0] = z2[1] = 0.0f;
}

float KaSVF_Engine2::dampingForResonance (float resonance) noexcept
{
    return juce::jmax (1.0f - std::pow (resonance * 0.985f + 0.01f, 0.92f), 0.005f);
}

void KaSVF_Engine2::updateCoefficients (float s, float damping, float o) noexcept
{
    R = damping;
    kasvf::cutoffs (s, o, limitHz, cutoffHz[1], cutoffHz[0]);

    for (int ch = 0; ch < 2; ++ch)
    {
        g[ch] = std::tan (juce::MathConstants<float>::pi * cutoffHz[ch] / sampleRate);
        h[ch] = 1.0f / (g[ch] * g[ch] + 2.0f * R * g[ch] + 1.0f);
    }
}

void KaSVF_Engine2::updateModeGains (float m) noexcept
{
    gains = kasvf::modeGains (squareRoot, m);
}

void KaSVF_Engine2::process (const juce::dsp::AudioBlock<float>& block, float resonance, float mode, float offsetOctaves, const float* cutoffMod) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const int numChannels = juce::jmin (2, (int) block.getNumChannels());
    if (numChannels == 0)
        return;

    alpha = 0.693147f / juce::jmax (1.0f, sampleRate * smoothingTime.load (std::memory_order_relaxed));
    const float damping = dampingForResonance (resonance);
    const float target = cutoff.load (std::memory_order_relaxed);
    countdown = 0;

    float* data[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };

    for (int j = 0; j < numSamples; ++j)
    {
        const float d = cutoffMod != nullptr ? cutoffMod[j / 2] : 0.0f;
        smoothed += (juce::jlimit (0.0f, 1.0f, target + d) - smoothed) * alpha;

        if (countdown-- <= 1)
        {
            countdown = kasvf::coefficientInterval;
            updateCoefficients (smoothed, damping, offsetOctaves);
            updateModeGains (mode);
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float x = data[ch][j];
            const float high = (x - 2.0f * R * z1[ch] - g[ch] * z1[ch] - z2[ch]) * h[ch];
            const float band = g[ch] * high + z1[ch];
            z1[ch] = band + g[ch] * high;
            const float low = g[ch] * band + z2[ch];
            z2[ch] = low + g[ch] * band;
            data[ch][j] = gains.lp * low + gains.bp * band + gains.hp * high;
        }
    }
}

void KaSVF_Engine2::flushStates() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        kasvf::flush (z1[ch]);
        kasvf::flush (z2[ch]);
    }
    kasvf::flush (smoothed);
}
