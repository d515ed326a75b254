/*
 * Allocates and runs the delay memory: setSize lays out the channels and positions, and
 * processBlock either copies whole pieces or falls back to per-sample processSample calls.
 */
#include "engine/KaRingBuffer.h"

#include <algorithm>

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
        // Writing starts at the last sample of the cycle, so the first write wraps to the front.
        writePos[ch] = begin[ch] + length - 1;
    }

    for (int ch = numChannels; ch < maxChannels; ++ch)
        begin[ch] = end[ch] = writePos[ch] = nullptr;

    setDelay (delaySamples);
}

void KaRingBuffer::setDelay (int delaySamples) noexcept
{
    // The inner jmax covers a length of 0 before setSize has run.
    delay = juce::jlimit (0, juce::jmax (0, length - 1), delaySamples);
}

void KaRingBuffer::processBlock (int channel, const float* in, float* out, int numSamples) noexcept
{
    jassert (juce::isPositiveAndBelow (channel, numChannels));

    // The whole block goes in before any of it comes out, so the reads of older samples must not
    // reach what it overwrites.
    if (numSamples + delay > length)
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = processSample (channel, in[i]);
        return;
    }

    float* const first = begin[channel];
    const int start = (int) (writePos[channel] - first);
    const int written = juce::jmin (numSamples, length - start);
    std::copy (in, in + written, first + start);
    std::copy (in + written, in + numSamples, first);

    // Example: length 8, start 6, 4 samples, delay 2 writes slots 6, 7, 0, 1 and reads 4 to 7, the
    // same as four processSample calls.
    const int readStart = start >= delay ? start - delay : start - delay + length;
    const int read = juce::jmin (numSamples, length - readStart);
    std::copy (first + readStart, first + readStart + read, out);
    std::copy (first, first + numSamples - read, out + read);

    // The next write position in that example is (6 + 4) % 8 = 2.
    writePos[channel] = first + (start + numSamples) % length;
}

void KaRingBuffer::clear() noexcept
{
    storage.clear();
}
