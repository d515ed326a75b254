/*
 * Times the dual filter engine in its serial route with both units on, in stereo. The engine is
 * initialised, configured through parameterChanged, prepared, given ten modulation target channels
 * and then reset. The modulation sines and one noise block are built once. Each timed iteration
 * copies that noise into the working buffer and processes it in place.
 */
#include "BenchCounters.h"
#include "filters/KaTrivex_FilterModeEngine_Dual.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Dual mode, serial route with both units on (the heaviest case), stereo; both 4-pole, cutoffs,
// pans and levels modulated, drive and resonance up. Arguments: sample rate, block size.
void dualSerialBothOn (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    KaTrivex_FilterModeEngine_Dual engine;
    engine.initialize();
    engine.parameterChanged ("dual_route", 0.0f);
    engine.parameterChanged ("dual_f1_onoff", 1.0f);
    engine.parameterChanged ("dual_f2_onoff", 1.0f);
    for (const char* unit : { "dual_f1", "dual_f2" })
    {
        const juce::String prefix (unit);
        engine.parameterChanged (prefix + "_slope", 1.0f);
        engine.parameterChanged (prefix + "_cf", 0.6f);
        engine.parameterChanged (prefix + "_reso", 0.6f);
        engine.parameterChanged (prefix + "_drive", 0.4f);
        for (const char* id : { "_cf_mod1", "_pan_mod2", "_level_mod1", "_offset_mod2" })
            engine.parameterChanged (prefix + id, 0.7f);
    }

    // The engine receives raw pointers to the ten target channels, so targets must stay alive and
    // must not be resized while the engine processes.
    juce::AudioBuffer<float> targets (10, blockSize), modBuffer (2, blockSize + 1), buffer (2, blockSize), source (2, blockSize);
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    engine.setModTargetBuffers (targets.getArrayOfWritePointers(), blockSize, 10);
    // This follows the same order as the other engine benchmarks: prepare, attach the target
    // buffers, then reset.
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
        // The copy restores the input on every iteration, because processing replaces the buffer's
        // contents. The filter state still carries over from one block to the next.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), source.getReadPointer (ch), blockSize);
        engine.process (context, modBuffer, 0.0f, false, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // One block is processed per iteration, so the frame count is the block size times the number
    // of iterations.
    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (dualSerialBothOn)
    ->Args ({ 48000, 512 })
    ->Args ({ 96000, 64 })
    ->Unit (benchmark::kMicrosecond);
