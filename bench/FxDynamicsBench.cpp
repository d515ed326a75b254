#include "BenchCounters.h"
#include "fx/KaFxLib_FxSlotUnit.h"

#include <benchmark/benchmark.h>

namespace
{
// The compressor (12), gate (13) or envelope shaper (14) through its slot at 48 kHz and full mix, on
// noise with 6 dB swells, so that the compressor works above its threshold and the gate opens and closes.
void fxSlotDynamics (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const double sampleRate = 48000.0;
    const int blockSize = 512;

    KaFxLib_FxSlotUnit slot (0);
    slot.parameterChanged ("fx1_typ", (float) type);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_k1", type == 14 ? 0.8f : 0.4f);
    slot.parameterChanged ("fx1_k2", 0.3f);
    slot.parameterChanged ("fx1_k3", 0.3f);
    slot.parameterChanged ("fx1_k4", 0.5f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (sampleRate, blockSize);

    const int sourceLength = blockSize * 64;
    juce::AudioBuffer<float> source (2, sourceLength);
    juce::Random random (1);
    for (int i = 0; i < sourceLength; ++i)
    {
        const float swell = (i / 2048) % 2 == 0 ? 0.5f : 0.25f;
        for (int ch = 0; ch < 2; ++ch)
            source.setSample (ch, i, swell * (random.nextFloat() * 2.0f - 1.0f));
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    int position = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % sourceLength;

        slot.process (context, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (fxSlotDynamics)->DenseRange (12, 14)->Unit (benchmark::kMicrosecond);
