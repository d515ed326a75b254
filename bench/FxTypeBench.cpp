#include "BenchCounters.h"
#include "BenchRigs.h"
#include "fx/KaFxLib_FxSlotUnit.h"

#include <benchmark/benchmark.h>

namespace
{
// Effect type 0..17 through its slot, stereo, busy (see benchrig::fxType), on noise with swells so
// that the dynamics types open and close. Arguments: type, first knob in percent (-1: the type's
// usual setting), sample rate, block size.
void fxType (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const float knob1 = state.range (1) < 0 ? -1.0f : (float) state.range (1) / 100.0f;
    const double sampleRate = (double) state.range (2);
    const int blockSize = (int) state.range (3);

    KaFxLib_FxSlotUnit slot (0);
    for (const auto& [id, value] : benchrig::fxType (type, 0, knob1))
        slot.parameterChanged (id, value);
    slot.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    benchrig::NoiseLoop input (blockSize);

    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        input.next (buffer);
        slot.process (context, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}

void fxTypeCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "type", "knob1", "rate", "block" });
    for (int type = 0; type < KaFxLib_FxSlotUnit::numTypes; ++type)
        for (const auto& [rate, block] : { std::pair{ 48000, 512 }, { 96000, 64 } })
            b->Args ({ type, -1, rate, block });

    // The bit crusher's four modes.
    for (int mode : { 0, 30, 60, 90 })
        b->Args ({ 16, mode, 48000, 512 });
}
} // namespace

// Budgets at 48 kHz / 512: under 80 ns per stereo frame for each distortion type (15..17), under
// 120 ns for the formant (8) and the frequency shifter (10).
BENCHMARK (fxType)->Apply (fxTypeCases)->Unit (benchmark::kMicrosecond);
