#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace katest
{
/** Feeds a long signal through a processor (or any block function) in blocks of a fixed size, the
    way a host does, and collects the output in place. */
class BlockRunner
{
public:
    BlockRunner (double sampleRate, int blockSize, int numChannels = 2);

    /** prepareToPlay with this runner's rate and block size. */
    void prepare (juce::AudioProcessor& processor) const;

    /** Processes `signal` in place, block by block (the last block may be shorter). */
    void run (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal) const;

    /** The same for a bare function over (block buffer view). */
    void run (const std::function<void (juce::AudioBuffer<float>&)>& processBlock, juce::AudioBuffer<float>& signal) const;

    const double sampleRate;
    const int blockSize;
    const int numChannels;
};
} // namespace katest
