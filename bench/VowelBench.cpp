#include "BenchCounters.h"
#include "filters/KaTrivex_FilterModeEngine_Vowel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Vowel mode, stereo, with three formants on (argument 0: 1) or the defaults' one (0), each unit's
// vowel, pan and level modulated; the engine is prepared for `prepared` samples and run with blocks
// of `block`. Arguments: units on (0 or 1), sample rate, block, prepared maximum.
void vowelEngine (benchmark::State& state)
{
    const bool allOn = state.range (0) != 0;
    const double sampleRate = (double) state.range (1);
    const int blockSize = (int) state.range (2);
    const int prepared = (int) state.range (3);

    KaTrivex_FilterModeEngine_Vowel engine;
    engine.initialize();
    engine.parameterChanged ("vowel_v2_onoff", allOn ? 1.0f : 0.0f);
    engine.parameterChanged ("vowel_v3_onoff", allOn ? 1.0f : 0.0f);
    for (int k = 1; k <= 3; ++k)
    {
        const juce::String prefix = "vowel_v" + juce::String (k);
        engine.parameterChanged (prefix + "_vowel", (float) (3 * k));
        engine.parameterChanged (prefix + "_char", (float) (k - 1));
        engine.parameterChanged (prefix + "_reso", 0.7f);
        engine.parameterChanged (prefix + "_vowel_mod1", 0.8f);
        engine.parameterChanged (prefix + "_pan_mod2", 0.7f);
        engine.parameterChanged (prefix + "_lev_mod1", 0.6f);
    }

    juce::AudioBuffer<float> targets (10, prepared), modBuffer (2, prepared + 1), buffer (2, blockSize), source (2, blockSize);
    engine.prepare ({ sampleRate, (juce::uint32) prepared, 2 });
    engine.setModTargetBuffers (targets.getArrayOfWritePointers(), prepared, 10);
    engine.reset();

    for (int i = 0; i < modBuffer.getNumSamples(); ++i)
    {
        const double t = (double) i / sampleRate;
        modBuffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 3.0 * t));
        modBuffer.setSample (1, i, (float) std::sin (juce::MathConstants<double>::twoPi * 0.7 * t));
    }

    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, random.nextFloat() - 0.5f);

    // Fresh input every block, with denormals flushed as the processor does.
    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), source.getReadPointer (ch), blockSize);
        engine.process (context, modBuffer, 0.0f, false, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

// Budget: under 300 ns per stereo frame at 48 kHz with all three formants on.
BENCHMARK (vowelEngine)
    ->Args ({ 1, 48000, 512, 512 })
    ->Args ({ 1, 48000, 64, 4096 })
    ->Args ({ 1, 96000, 64, 64 })
    ->Args ({ 0, 48000, 64, 4096 })
    ->Unit (benchmark::kMicrosecond);
