/*
 * Computes the type 1 core's damping R and per-channel coefficients g and h, with tan evaluated
 * directly.
 */
#include "filters/KaSVF_Engine2.h"

KaSVF_Engine2::KaSVF_Engine2()
{
    updateCoefficients (1.0f, R, 0.0f);
}

float KaSVF_Engine2::dampingForResonance (float resonance) noexcept
{
    // Resonance 0 gives 1 - 0.01^0.92, about 0.9855; resonance 1 falls below 0.005 and is held
    // there.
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
