/*
 * Times the reverb slot alone on stereo noise. All parameters are written through parameterChanged
 * before prepare. Each iteration then refills one reused buffer with the timer paused and
 * processes it in place.
 */
#include "BenchCounters.h"
#include "fx/KaFxLib_FxSlotUnit.h"

#include <benchmark/benchmark.h>

namespace
{
// The reverb (type 11) through its slot at 48 kHz, 512-sample stereo blocks, full mix, with some
// pre-delay, a long decay and middle damping.
void fxSlotReverb (benchmark::State& state)
{
    const double sampleRate = 48000.0;
    const int blockSize = 512;

    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", 11.0f);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_k1", 0.3f);
    slot.parameterChanged ("fx1_k2", 0.8f);
    slot.parameterChanged ("fx1_k3", 0.5f);
    slot.parameterChanged ("fx1_k4", 0.2f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    juce::dsp::AudioBlock<float> block (buffer);
    // The context wraps the same buffer for every iteration, so the refill is the only thing that
    // changes between blocks.
    const juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        // The refill is kept out of the timing. Without it, each block would process the previous
        // block's output in place.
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

BENCHMARK (fxSlotReverb)->Unit (benchmark::kMicrosecond);
