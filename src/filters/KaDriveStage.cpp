#include "filters/KaDriveStage.h"

#include "platform/KaVectorOps.h"

#include <algorithm>

namespace
{
constexpr float pi = 3.14159265f;
constexpr float twoPi = 6.28318531f;
constexpr float turnsPerRadian = 1.0f / twoPi; // float (pi) x this rounds to 0.5 exactly
constexpr float maxTurns = 4194304.0f;         // 2^22: beyond it a float has no fraction left to keep
constexpr float roundingShift = 12582912.0f;   // 1.5 x 2^23: adding it rounds to a whole number

/** x less the nearest whole number of turns, clamped to -pi..pi. Within -pi..pi the number of turns
    rounds to 0 (0.5 rounds to even), so x comes back unchanged, bit for bit. */
inline float reduceToPi (float x) noexcept
{
    const float turns = std::min (std::max (x * turnsPerRadian, -maxTurns), maxTurns);
    const float whole = (turns + roundingShift) - roundingShift;
    return std::min (std::max (x - whole * twoPi, -pi), pi);
}

/** The stage over a block in place, in chunks that stay in cache: scale, reduce, sine, scale. The
    two pairs of scalings are folded into one each, bit for bit (the halving and doubling are exact). */
void sineStage (float* data, int numSamples, float inputScale, float outputScale) noexcept
{
    constexpr int chunk = 64;
    float whole[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = juce::jmin (chunk, numSamples - start);
        float* x = data + start;

        for (int i = 0; i < n; ++i)
            x[i] *= inputScale;
        for (int i = 0; i < n; ++i)
            whole[i] = std::min (std::max (x[i] * turnsPerRadian, -maxTurns), maxTurns);
        for (int i = 0; i < n; ++i)
            whole[i] = (whole[i] + roundingShift) - roundingShift;
        for (int i = 0; i < n; ++i)
            x[i] = std::min (std::max (x[i] - whole[i] * twoPi, -pi), pi);
        for (int i = 0; i < n; ++i)
            x[i] = juce::dsp::FastMathApproximations::sin (x[i]) * outputScale;
    }
}
} // namespace

float kaFastSineShaper (float x) noexcept
{
    return juce::dsp::FastMathApproximations::sin (reduceToPi (x));
}

void processDriveStage (const KaDriveShaper& shaper, const juce::dsp::ProcessContextReplacing<float>& context, float amount) noexcept
{
    KaDriveNorm cache;
    processDriveStage (shaper, context, amount, cache);
}

void processDriveStage (const KaDriveShaper& shaper, const juce::dsp::ProcessContextReplacing<float>& context, float amount, KaDriveNorm& cache) noexcept
{
    const auto& block = context.getOutputBlock();
    const int numSamples = (int) block.getNumSamples();
    const int numChannels = (int) block.getNumChannels();

    if (numSamples == 0 || numChannels == 0)
        return;

    const float x = amount * 0.31415927f;
    if (!(amount == cache.amount))
    {
        const float xc = x < 0.01f ? 0.01f : juce::jmin (x, 1.5707964f);
        cache.norm = shaper (xc);
        cache.amount = amount;
    }
    const float norm = cache.norm;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* data = block.getChannelPointer ((size_t) ch);

        // The common shaper inlined, so the loop vectorises; any other goes through the pointer.
        if (shaper == &kaFastSineShaper)
        {
            sineStage (data, numSamples, 0.5f * x, (1.0f / norm) * 2.0f);
            continue;
        }

        kavec::multiplyByScalar (data, 0.5f, data, numSamples);
        kavec::multiplyByScalar (data, x, data, numSamples);
        for (int i = 0; i < numSamples; ++i)
            data[i] = shaper (data[i]);
        kavec::multiplyByScalar (data, 1.0f / norm, data, numSamples);
        kavec::multiplyByScalar (data, 2.0f, data, numSamples);
    }
}
