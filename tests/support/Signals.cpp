/*
 * Fills audio buffers with simple test signals, writing the same samples to every channel.
 */
#include "support/Signals.h"

namespace katest
{
void Signals::sine (juce::AudioBuffer<float>& buffer, double frequencyHz, double sampleRate, float amplitude, int startSample)
{
    // Adding startSample to the index continues the phase, so later blocks of one sine can be made
    // by passing the number of samples already written.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (i + startSample) / sampleRate));
}

void Signals::impulse (juce::AudioBuffer<float>& buffer, int position, float amplitude)
{
    // The buffer is cleared first, so a position outside it leaves pure silence.
    buffer.clear();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (juce::isPositiveAndBelow (position, buffer.getNumSamples()))
            buffer.setSample (ch, position, amplitude);
}

void Signals::dc (juce::AudioBuffer<float>& buffer, float value)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, buffer.getNumSamples());
}

void Signals::noise (juce::AudioBuffer<float>& buffer, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // One random value per sample is shared by all channels, so the sequence for a seed does
        // not depend on the channel count.
        const float value = amplitude * (2.0f * random.nextFloat() - 1.0f);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, value);
    }
}

juce::AudioBuffer<float> Signals::make (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // AudioBuffer does not zero its memory on construction, hence the clear.
    buffer.clear();
    return buffer;
}
} // namespace katest
