#include "BenchCounters.h"
#include "engine/KaTrivex_Eq.h"

#include <benchmark/benchmark.h>

namespace
{
// The three-band EQ as the engine runs it while "eq_on" is on: one coefficient update, then the block.
// range(2) = 0: every band boosted or cut and at rest; 1: every band gliding all the time.
void eqBlock (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    const bool gliding = state.range (2) != 0;

    KaTrivex_Eq eq;
    eq.prepare (sampleRate);

    const juce::String ids[] = { "eq_low_g", "eq_low_f", "eq_mid_g", "eq_mid_f", "eq_hi_g", "eq_hi_f" };
    const float settings[2][6] = { { 0.9f, 0.3f, 0.2f, 0.6f, 0.75f, 0.4f }, { 0.1f, 0.7f, 0.8f, 0.2f, 0.25f, 0.9f } };
    for (int i = 0; i < 6; ++i)
        eq.parameterChanged (ids[i], settings[0][i]);
    for (int i = 0; i < KaTrivex_Eq::rampSteps; ++i)
        eq.updateCoefficients();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    int blockCount = 0;
    for (auto _ : state)
    {
        if (gliding && ++blockCount % KaTrivex_Eq::rampSteps == 0)
            for (int i = 0; i < 6; ++i)
                eq.parameterChanged (ids[i], settings[(blockCount / KaTrivex_Eq::rampSteps) % 2][i]);

        eq.updateCoefficients();
        juce::dsp::AudioBlock<float> block (buffer);
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (eqBlock)->Args ({ 48000, 512, 0 })->Args ({ 48000, 512, 1 })->Unit (benchmark::kMicrosecond);
