#include "BenchCounters.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/kaFx_PassThroughUnit.h"

#include <benchmark/benchmark.h>

namespace
{
std::unique_ptr<kaFx_FxUnitBase> passThroughFactory (int)
{
    return std::make_unique<kaFx_PassThroughUnit>();
}

// The slot's own cost around a unit: dry copy, mix ramps and fades, with a type that passes audio.
void fxSlotPassThrough (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    KaFxLib_FxSlotUnit slot (0, &passThroughFactory);
    slot.parameterChanged ("fx1_typ", 17.0f);
    slot.parameterChanged ("fx1_mix", 0.5f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        slot.process (context, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}

// One delay type (range 0) through its slot at full mix, with feedback and both syncs on.
void fxSlotDelay (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const double sampleRate = 48000.0;
    const int blockSize = 512;

    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", (float) type);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_k1", 0.6f);
    slot.parameterChanged ("fx1_k2", 0.9f);
    slot.parameterChanged ("fx1_k3", 0.7f);
    slot.parameterChanged ("fx1_b1", 1.0f);
    slot.parameterChanged ("fx1_b2", 1.0f);
    slot.parameterChanged ("fx1_b4", 1.0f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        state.ResumeTiming();

        slot.process (context, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (fxSlotPassThrough)->Args ({ 48000, 512 })->Args ({ 48000, 64 })->Unit (benchmark::kMicrosecond);
BENCHMARK (fxSlotDelay)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
