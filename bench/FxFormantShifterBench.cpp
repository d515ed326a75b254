#include "BenchCounters.h"
#include "fx/KaFxLib_FxSlotUnit.h"

#include <benchmark/benchmark.h>

namespace
{
// The formant effect (8) or the frequency shifter (10) through its slot at full mix, 48 kHz,
// 512-sample blocks; range 1 is the second knob (the formant's Q, the shifter's feedback).
void fxSlotFormantShifter (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const double sampleRate = 48000.0;
    const int blockSize = 512;

    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", (float) type);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_k1", 0.6f);
    slot.parameterChanged ("fx1_k2", (float) state.range (1) / 100.0f);
    slot.parameterChanged ("fx1_k3", 0.4f);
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
        // Moves the vowel or the shift now and then, so glides and ramps run part of the time.
        if (++blockCount % 64 == 0)
            slot.parameterChanged ("fx1_k1", (blockCount / 64) % 2 == 0 ? 0.6f : 0.9f);
        state.ResumeTiming();

        slot.process (context, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

// Budget: under 120 ns per stereo frame each.
BENCHMARK (fxSlotFormantShifter)
    ->Args ({ 8, 50 })
    ->Args ({ 10, 0 })
    ->Args ({ 10, 100 })
    ->Unit (benchmark::kMicrosecond);
