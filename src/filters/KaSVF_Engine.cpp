#include "filters/KaSVF_Engine.h"

KaSVF_Engine::KaSVF_Engine()
{
    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);
    tangent.initialise ([] (float x)
                        { return std::tan (x); },
                        0.0f,
                        1.0f,
                        128);
    updateCoefficients (1.0f, k, 0.0f);
}

void KaSVF_Engine::prepare (double newSampleRate) noexcept
{
    sampleRate = juce::jmax (1000.0f, (float) newSampleRate);
    limitHz = kasvf::cutoffLimit (sampleRate);
    reset();
}

void KaSVF_Engine::reset() noexcept
{
    smoothed = 0.0f;
    z1[0] = z1[1] = z2[0] = z2[1] = 0.0f;
}

float KaSVF_Engine::dampingForResonance (float resonance) noexcept
{
    const float q = std::pow (resonance, 0.21f) * 0.868f + 0.13f;
    return juce::jmax (2.0f - 2.0f * q, 0.001f);
}

void KaSVF_Engine::updateCoefficients (float s, float damping, float o) noexcept
{
    k = damping;
    kasvf::cutoffs (s, o, limitHz, cutoffHz[1], cutoffHz[0]);

    for (int ch = 0; ch < 2; ++ch)
    {
        const float g = tangent.processSample (cutoffHz[ch] / sampleRate);
        a1[ch] = 1.0f / (1.0f + g * (g + k));
        a2[ch] = g * a1[ch];
        a3[ch] = g * a2[ch];
    }
}

void KaSVF_Engine::updateModeGains (float m) noexcept
{
    gains = kasvf::modeGains (squareRoot, m);
}

void KaSVF_Engine::process (const juce::dsp::AudioBlock<float>& block, float resonance, float mode, float offsetOctaves, const float* cutoffMod) noexcept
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
            const float e = x - z2[ch];
            const float band = a1[ch] * z1[ch] + a2[ch] * e;
            const float low = z2[ch] + a2[ch] * z1[ch] + a3[ch] * e;
            z1[ch] = 2.0f * band - z1[ch];
            z2[ch] = 2.0f * low - z2[ch];
            const float high = x - k * band - low;
            data[ch][j] = gains.lp * low + gains.bp * band + gains.hp * high;
        }
    }
}

void KaSVF_Engine::flushStates() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        kasvf::flush (z1[ch]);
        kasvf::flush (z2[ch]);
    }
    kasvf::flush (smoothed);
}
