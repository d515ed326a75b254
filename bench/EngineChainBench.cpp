#include "BenchCounters.h"
#include "support/EngineRunner.h"

#include <benchmark/benchmark.h>

namespace
{
// The engine's own chain: every filter mode a pass-through and both effect slots off, with input
// and output levels, EQ on, amp and pan modulated by two LFOs and the limiter on.
void engineChain (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    katest::EngineRunner runner (true);
    for (const auto& [id, value] : { std::pair{ "eq_on", 1.0f }, { "eq_low_g", 0.8f }, { "eq_mid_g", 0.3f }, { "eq_hi_g", 0.7f }, { "filt_amp_m1", 0.8f }, { "filt_pan_m2", 0.3f }, { "m1_lfo_rate", 0.9f }, { "m2_lfo_rate", 0.8f }, { "filt_mode", 0.25f } })
        runner.set (id, value);
    runner.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    for (auto _ : state)
    {
        runner.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (engineChain)->Args ({ 48000, 512 })->Args ({ 96000, 64 })->Unit (benchmark::kMicrosecond);
