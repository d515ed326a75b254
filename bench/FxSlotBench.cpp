/*
 * Measures the effect slot's cost around a unit. The slot is handed a factory that returns a
 * kaFx_PassThroughUnit whatever type it asks for, and is run at two block sizes.
 */
#include "BenchCounters.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/kaFx_PassThroughUnit.h"

#include <benchmark/benchmark.h>

namespace
{
// The type argument is ignored, so every type the slot requests gets the same unit class.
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
    // The buffer is filled only once, so later iterations process the previous iteration's output
    // in place.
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
} // namespace

// At the same rate, 64-sample blocks mean eight times as many process calls per second as 512,
// which brings out per-block overhead.
BENCHMARK (fxSlotPassThrough)->Args ({ 48000, 512 })->Args ({ 48000, 64 })->Unit (benchmark::kMicrosecond);
