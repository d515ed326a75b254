/*
 * Times the crossover engine per stereo frame with Google Benchmark, with band modulation off or
 * on, at 48 kHz with 512-sample blocks and at 96 kHz with 64-sample blocks. Setup sets every
 * band's parameters, prepares the engine, binds ten modulation target channels and resets it. Each
 * iteration restores fixed noise and processes it in place.
 */
#include "BenchCounters.h"
#include "filters/KaTrivex_FilterModeEngine_Xover.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Crossover mode, stereo: three bands with drive; with modulation on, each band's drive, width,
// pan and level follow the two slots (level through its 20 Hz smoother, pan per sample).
// Arguments: modulated (0 or 1), sample rate, block size.
void xoverEngine (benchmark::State& state)
{
    const bool modulated = state.range (0) != 0;
    const double sampleRate = (double) state.range (1);
    const int blockSize = (int) state.range (2);

    KaTrivex_FilterModeEngine_Xover engine;
    engine.initialize();
    engine.parameterChanged ("xover_xfreq_lowmid", 0.4f);
    engine.parameterChanged ("xover_xfreq_midhigh", 0.6f);
    for (const char* band : { "low", "mid", "high" })
    {
        // Ids are built by concatenation: for example "xover_" + "low" + "_drive" + "_mod1" gives
        // "xover_low_drive_mod1".
        const juce::String prefix = juce::String ("xover_") + band;
        engine.parameterChanged (prefix + "_drive", 0.3f);
        engine.parameterChanged (prefix + "_mix", 0.8f);
        engine.parameterChanged (prefix + "_level", 0.5f);
        engine.parameterChanged (prefix + "_width", 0.4f);
        engine.parameterChanged (prefix + "_pan", 0.5f);
        for (const char* target : { "_drive", "_mix", "_level", "_width", "_pan" })
        {
            // Only the mod1 amounts differ between the two cases (0.7 against 0.5); every mod2
            // amount stays 0.5 in both.
            engine.parameterChanged (prefix + target + "_mod1", modulated ? 0.7f : 0.5f);
            engine.parameterChanged (prefix + target + "_mod2", 0.5f);
        }
        engine.parameterChanged (prefix + "_mute", 0.0f);
        engine.parameterChanged (prefix + "_byp", 0.0f);
    }

    // The ten channels and blockSize samples of targets must agree with the counts given to
    // setModTargetBuffers.
    juce::AudioBuffer<float> targets (10, blockSize), modBuffer (2, blockSize + 1), buffer (2, blockSize), source (2, blockSize);
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    engine.setModTargetBuffers (targets.getArrayOfWritePointers(), blockSize, 10);
    engine.reset();

    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, random.nextFloat() - 0.5f);
    // The 3 Hz and 0.7 Hz sines are written once, so the same 513 or 65 samples feed every block.
    for (int i = 0; i < modBuffer.getNumSamples(); ++i)
    {
        const double t = (double) i / sampleRate;
        modBuffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 3.0 * t));
        modBuffer.setSample (1, i, (float) std::sin (juce::MathConstants<double>::twoPi * 0.7 * t));
    }

    // Fresh input every block, with denormals flushed as the processor does.
    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        // Without this copy each block would process the previous block's output, since process
        // works in place.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), source.getReadPointer (ch), blockSize);
        engine.process (context, modBuffer, 0.0f, false, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

// At 96 kHz a 64-sample block lasts about 0.67 ms, against about 10.7 ms for 512 samples at 48
// kHz.
BENCHMARK (xoverEngine)
    ->Args ({ 0, 48000, 512 })
    ->Args ({ 1, 48000, 512 })
    ->Args ({ 0, 96000, 64 })
    ->Args ({ 1, 96000, 64 })
    ->Unit (benchmark::kMicrosecond);
