/*
 * Times the effect slot on each modulation type with the same knob and switch settings, so the
 * types can be compared directly. Noise is refilled every block with the timer paused, and only
 * the in-place process call is measured.
 */
#include "BenchCounters.h"
#include "fx/KaFxLib_FxSlotUnit.h"

#include <benchmark/benchmark.h>

namespace
{
// One modulation type (range 0: 4 chorus, 5 flanger, 6 comb, 7 phaser, 9 tremolo/pan) through its slot
// at 48 kHz, 512-sample stereo blocks, full mix, stereo width on and every knob past the middle.
void fxSlotModulation (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const double sampleRate = 48000.0;
    const int blockSize = 512;

    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", (float) type);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_k1", 0.6f);
    slot.parameterChanged ("fx1_k2", 0.7f);
    slot.parameterChanged ("fx1_k3", 0.7f);
    slot.parameterChanged ("fx1_k4", 0.6f);
    slot.parameterChanged ("fx1_b2", 1.0f);
    slot.parameterChanged ("fx1_b4", 1.0f);
    slot.parameterChanged ("fx1_on", 1.0f);
    // Called once every parameter, fx1_on included, has been written.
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

// Each Arg registers its own run, and each run builds and prepares a fresh slot.
BENCHMARK (fxSlotModulation)->Arg (4)->Arg (5)->Arg (6)->Arg (7)->Arg (9)->Unit (benchmark::kMicrosecond);
