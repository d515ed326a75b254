/*
 * Drives an audio processor offline. prepare hands it the configured rate and block size, and run
 * slices a whole signal into consecutive blocks processed in place. For example, 1000 samples with
 * a block size of 256 go through as 256, 256, 256 and 232.
 */
#include "support/BlockRunner.h"

namespace katest
{
BlockRunner::BlockRunner (double rate, int block, int channels)
    : sampleRate (rate), blockSize (block), numChannels (channels)
{
}

void BlockRunner::prepare (juce::AudioProcessor& processor) const
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void BlockRunner::run (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal) const
{
    // One MIDI buffer is shared by all blocks, so anything the processor leaves in it is seen by
    // the next block.
    juce::MidiBuffer midi;
    run ([&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); }, signal);
}

void BlockRunner::run (const std::function<void (juce::AudioBuffer<float>&)>& processBlock, juce::AudioBuffer<float>& signal) const
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // Only the final block can be shorter than blockSize.
        const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
        // A view over the signal's own memory: no copy, no allocation.
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        processBlock (view);
    }
}
} // namespace katest
