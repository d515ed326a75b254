#pragma once

#include <juce_dsp/juce_dsp.h>

/** A fixed-length delay memory of one or two channels, written and read a sample or a block at a time.

    Each channel holds length + 1 samples and cycles through the first `length`. The wrap is a pointer
    compare, so a sample costs a subtract, a compare, a load, a store and a compare.
*/
class KaRingBuffer
{
public:
    KaRingBuffer() = default;

    /** Allocates `length` + 1 zeroed samples for each of 1..2 channels and sets the delay (0..length - 1).
        Allocates: call from preparation only. */
    void setSize (int length, int numChannels, int delaySamples);

    /** Delay in samples, clamped to 0..length - 1; the read position moves at once. Audio thread. */
    void setDelay (int delaySamples) noexcept;

    /** Stores `x` in `channel` and returns the sample that entered that channel `delay` calls earlier
        (0 until that many have entered since the last clear; `x` itself at delay 0). Audio thread. */
    float processSample (int channel, float x) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, numChannels));

        float* const write = writePos[channel];
        *write = x;

        float* read = write - delay;
        if (read < begin[channel])
            read += length;

        float* next = write + 1;
        writePos[channel] = next == end[channel] ? begin[channel] : next;
        return *read;
    }

    /** `numSamples` samples of `channel` through the delay, as that many `processSample` calls; `out`
        may be `in`. Copies in at most two pieces each way where the block and the delay fit the
        length. Audio thread. */
    void processBlock (int channel, const float* in, float* out, int numSamples) noexcept;

    /** Zero-fills every channel; the positions and the delay stay. Audio thread. */
    void clear() noexcept;

    [[nodiscard]] int getDelay() const noexcept { return delay; }
    [[nodiscard]] int getLength() const noexcept { return length; }
    [[nodiscard]] int getNumChannels() const noexcept { return numChannels; }

    /** The first of the `length` samples that `channel` cycles through. */
    [[nodiscard]] float* getChannelMemory (int channel) noexcept { return begin[juce::jlimit (0, maxChannels - 1, channel)]; }

private:
    static constexpr int maxChannels = 2;

    juce::dsp::AudioBlock<float> storage;
    juce::HeapBlock<char> memory;
    int delay = 0;
    int length = 0;
    int numChannels = 0;
    float* writePos[maxChannels]{};
    float* begin[maxChannels]{};
    float* end[maxChannels]{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaRingBuffer)
};
