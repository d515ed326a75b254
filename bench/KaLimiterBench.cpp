#include "BenchCounters.h"
#include "engine/KaLimiter.h"

#include <benchmark/benchmark.h>

namespace
{
// The output limiter on a stereo block of loud noise, so it is limiting all the time.
void limiterBlock (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    KaLimiter limiter;
    limiter.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, 2.0f * (random.nextFloat() * 2.0f - 1.0f));

    for (auto _ : state)
    {
        // Fresh loud input every block (the copy costs well under a nanosecond per frame).
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, 0, blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (limiterBlock)->Args ({ 48000, 512 })->Unit (benchmark::kMicrosecond);
