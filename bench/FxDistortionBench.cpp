#include "BenchCounters.h"
#include "fx/KaFxLib_FxSlotUnit.h"

#include <benchmark/benchmark.h>

namespace
{
// One of the overdrive (15), bit crusher (16) or clipper (17) through its slot at full mix, 48 kHz,
// 512-sample blocks; range 1 is the first knob (the crusher's mode), range 2 the second button set.
void fxSlotDistortion (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const float knob1 = (float) state.range (1) / 100.0f;
    const double sampleRate = 48000.0;
    const int blockSize = 512;

    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", (float) type);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_k1", knob1);
    slot.parameterChanged ("fx1_k2", 0.3f);
    slot.parameterChanged ("fx1_k3", 0.8f);
    slot.parameterChanged ("fx1_k4", 0.7f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    int blockCount = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        // Keeps the tone stages gliding part of the time, as a moving knob does.
        if (++blockCount % 64 == 0)
            slot.parameterChanged ("fx1_k2", (blockCount / 64) % 2 == 0 ? 0.3f : 0.4f);
        state.ResumeTiming();

        slot.process (context, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

// Budget: under 80 ns per stereo frame each.
BENCHMARK (fxSlotDistortion)
    ->Args ({ 15, 50 })
    ->Args ({ 16, 0 })
    ->Args ({ 16, 30 })
    ->Args ({ 16, 60 })
    ->Args ({ 16, 90 })
    ->Args ({ 17, 50 })
    ->Unit (benchmark::kMicrosecond);
