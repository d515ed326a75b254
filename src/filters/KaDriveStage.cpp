#include "filters/KaDriveStage.h"

#include "platform/KaVectorOps.h"

namespace
{
constexpr float pi = 3.14159265f;
constexpr float twoPi = 6.28318531f;

/** x itself within -pi..pi, else x less the nearest whole number of turns. Branch-free, so the
    drive loop still vectorises; far beyond float's integer range the result is clamped instead. */
inline float reduceToPi (float x) noexcept
{
    const float turns = juce::jlimit (-4194304.0f, 4194304.0f, x * (1.0f / twoPi));
    const float whole = (float) (int) (turns + (turns >= 0.0f ? 0.5f : -0.5f));
    const float reduced = juce::jlimit (-pi, pi, x - whole * twoPi);
    return std::abs (x) <= pi ? x : reduced;
}

inline float fastSine (float x) noexcept
{
    return juce::dsp::FastMathApproximations::sin (reduceToPi (x));
}
} // namespace

float kaFastSineShaper (float x) noexcept
{
    return fastSine (x);
}

void processDriveStage (const KaDriveShaper& shaper, const juce::dsp::ProcessContextReplacing<float>& context, float amount) noexcept
{
    const auto& block = context.getOutputBlock();
    const int numSamples = (int) block.getNumSamples();
    const int numChannels = (int) block.getNumChannels();

    if (numSamples == 0 || numChannels == 0)
        return;

    const float x = amount * 0.31415927f;
    const float xc = x < 0.01f ? 0.01f : juce::jmin (x, 1.5707964f);
    const float norm = shaper (xc);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* data = block.getChannelPointer ((size_t) ch);

        kavec::multiplyByScalar (data, 0.5f, data, numSamples);
        kavec::multiplyByScalar (data, x, data, numSamples);

        // The common shaper inlined, so the loop vectorises; any other goes through the pointer.
        if (shaper == &kaFastSineShaper)
            for (int i = 0; i < numSamples; ++i)
                data[i] = fastSine (data[i]);
        else
            for (int i = 0; i < numSamples; ++i)
                data[i] = shaper (data[i]);

        kavec::multiplyByScalar (data, 1.0f / norm, data, numSamples);
        kavec::multiplyByScalar (data, 2.0f, data, numSamples);
    }
}
