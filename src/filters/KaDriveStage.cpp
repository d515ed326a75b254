#include "filters/KaDriveStage.h"

#include "platform/KaVectorOps.h"

float kaFastSineShaper (float x) noexcept
{
    return juce::dsp::FastMathApproximations::sin (x);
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
                data[i] = juce::dsp::FastMathApproximations::sin (data[i]);
        else
            for (int i = 0; i < numSamples; ++i)
                data[i] = shaper (data[i]);

        kavec::multiplyByScalar (data, 1.0f / norm, data, numSamples);
        kavec::multiplyByScalar (data, 2.0f, data, numSamples);
    }
}
