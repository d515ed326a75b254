#include "engine/KaTrivex_MainEngine.h"

void KaTrivex_MainEngine::initialize()
{
    // Provisional until the first preparation.
    spec = { 1000.0, 10, 2 };
    reset();
}

void KaTrivex_MainEngine::buildSectionParamIdLists() {}

void KaTrivex_MainEngine::prepare (double sampleRate, int maximumBlockSize, int numOutputChannels)
{
    const bool rateChanged = ! (spec.sampleRate == sampleRate); // a NaN stored rate counts as changed
    const bool blockGrew = spec.maximumBlockSize < (juce::uint32) maximumBlockSize;
    const bool channelsChanged = spec.numChannels != (juce::uint32) numOutputChannels;

    if (! (rateChanged || blockGrew || channelsChanged))
        return;

    spec.sampleRate = sampleRate;
    spec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, (juce::uint32) maximumBlockSize);
    spec.numChannels = (juce::uint32) numOutputChannels;

    reset();
    prepared = true;
}

void KaTrivex_MainEngine::reset() {}

void KaTrivex_MainEngine::process (const juce::dsp::ProcessContextReplacing<float>& context,
                                   juce::dsp::AudioBlock<float>& analysis)
{
    if (! prepared)
        return;

    const auto& block = context.getOutputBlock();
    const auto numSamples = juce::jmin (block.getNumSamples(), analysis.getNumSamples());
    const auto numChannels = juce::jmin ((size_t) 2, block.getNumChannels());

    // Input level channels 0 and 1, output level channels 2 and 3: the same signal while audio passes through.
    for (size_t ch = 0; ch < numChannels && ch + 2 < analysis.getNumChannels(); ++ch)
    {
        juce::FloatVectorOperations::copy (analysis.getChannelPointer (ch), block.getChannelPointer (ch), (int) numSamples);
        juce::FloatVectorOperations::copy (analysis.getChannelPointer (ch + 2), block.getChannelPointer (ch), (int) numSamples);
    }
}

void KaTrivex_MainEngine::parameterChanged (const juce::String& paramId, float value)
{
    juce::ignoreUnused (paramId, value);
}
