#include "BenchCounters.h"
#include "processor/KatrivexAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// The whole processor's block path; reports ns per frame and the real-time factor.
void processorBlock (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    KatrivexAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (processorBlock)->Args ({ 48000, 512 })->Args ({ 96000, 64 })->Unit (benchmark::kMicrosecond);
