/*
 * Builds the type 0 core's tangent table and coefficients: the damping curve, and per-channel
 * trapezoidal coefficients from the table.
 */
#include "filters/KaSVF_Engine.h"

KaSVF_Engine::KaSVF_Engine()
{
    tangent.initialise ([] (float x)
                        { return std::tan (x); },
                        0.0f,
                        1.0f,
                        128);
    updateCoefficients (1.0f, k, 0.0f);
}

float KaSVF_Engine::dampingForResonance (float resonance) noexcept
{
    const float q = std::pow (resonance, 0.21f) * 0.868f + 0.13f;
    // For example, resonance 0 gives q = 0.13 and k = 1.74.
    return juce::jmax (2.0f - 2.0f * q, 0.001f);
}

void KaSVF_Engine::updateCoefficients (float s, float damping, float o) noexcept
{
    k = damping;
    kasvf::cutoffs (s, o, limitHz, cutoffHz[1], cutoffHz[0]);

    for (int ch = 0; ch < 2; ++ch)
    {
        // The argument omits pi, and the table clamps it to 0..1.
        const float g = tangent.processSample (cutoffHz[ch] / sampleRate);
        a1[ch] = 1.0f / (1.0f + g * (g + k));
        a2[ch] = g * a1[ch];
        a3[ch] = g * a2[ch];
    }
}
