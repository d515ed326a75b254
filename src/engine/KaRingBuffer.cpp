#include "engine/KaRingBuffer.h"

void KaRingBuffer::setSize (int newLength, int newNumChannels, int delaySamples)
{
    jassert (newLength > 0 && juce::isPositiveAndNotGreaterThan (newNumChannels, maxChannels));

    length = juce::jmax (1, newLength);
    numChannels = juce::jlimit (1, maxChannels, newNumChannels);

    storage = juce::dsp::AudioBlock<float> (memory, (size_t) numChannels, (size_t) length + 1);
    storage.clear();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        begin[ch] = storage.getChannelPointer ((size_t) ch);
        end[ch] = begin[ch] + length;
        writePos[ch] = begin[ch] + length - 1;
    }

    for (int ch = numChannels; ch < maxChannels; ++ch)
        begin[ch] = end[ch] = writePos[ch] = nullptr;

    setDelay (delaySamples);
}

void KaRingBuffer::setDelay (int delaySamples) noexcept
{
    delay = juce::jlimit (0, juce::jmax (0, length - 1), delaySamples);
}

void KaRingBuffer::clear() noexcept
{
    storage.clear();
}
