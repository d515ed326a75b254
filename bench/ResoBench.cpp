/*
 * Times the Reso filter engine per stereo frame with Google Benchmark. Setup runs initialize, the
 * parameter changes, prepare, the binding of the modulation target buffers and reset, in that
 * order. Each timed iteration then restores fixed noise into the working buffer and processes it
 * in place.
 */
#include "BenchCounters.h"
#include "filters/KaTrivex_FilterModeEngine_Reso.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Reso mode, stereo, routing 1 (both LFOs run), follower on, drive on, resonance and spread
// modulated by both slots. Arguments: sample rate, block size.
void resoEngine (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    KaTrivex_FilterModeEngine_Reso engine;
    engine.initialize();
    const std::pair<const char*, float> settings[] = {
        { "reso_mode", 1.0f },
        { "reso_bp1", 0.3f },
        { "reso_bp2", 0.5f },
        { "reso_bp3", 0.7f },
        { "reso_cfsmooth", 0.5f },
        { "reso_reso", 0.6f },
        { "reso_sprd", 0.5f },
        { "reso_lfo_dep", 0.4f },
        { "reso_envf_dep", 0.8f },
        { "reso_drive_onoff", 1.0f },
        { "reso_drive_drive", 0.3f },
        { "reso_lfo_wave", 0.0f },
        { "reso_lfo_rate", 0.6f },
        { "reso_envf_atk", 0.5f },
        { "reso_envf_rel", 0.5f },
        { "reso_envf_gain", 0.0f },
        { "reso_reso_mod1", 0.7f },
        { "reso_sprd_mod2", 0.7f },
        { "reso_lfodep_mod1", 0.6f },
        { "reso_envfdep_mod2", 0.6f },
    };
    for (const auto& [id, value] : settings)
        engine.parameterChanged (id, value);

    // The ten channels and blockSize samples of targets must agree with the counts passed to
    // setModTargetBuffers below.
    juce::AudioBuffer<float> targets (10, blockSize), modBuffer (2, blockSize + 1), buffer (2, blockSize), source (2, blockSize);
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    engine.setModTargetBuffers (targets.getArrayOfWritePointers(), blockSize, 10);
    engine.reset();

    // Two sines, at 3 Hz and 0.7 Hz, fill the two slots once and are reused unchanged for every
    // block; at 48 kHz the 513 samples span about 10.7 ms, roughly a thirtieth of one 3 Hz period.
    for (int i = 0; i < modBuffer.getNumSamples(); ++i)
    {
        const double t = (double) i / sampleRate;
        modBuffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 3.0 * t));
        modBuffer.setSample (1, i, (float) std::sin (juce::MathConstants<double>::twoPi * 0.7 * t));
    }
    // Seed 1 gives the same noise, in [-0.5, 0.5), on every run.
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
        // process replaces the buffer's contents, so without this copy each block would run on the
        // previous block's output instead of the same noise.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), source.getReadPointer (ch), blockSize);
        engine.process (context, modBuffer, 0.0f, false, blockSize);
        // Keeps the compiler from treating the processed output as unused and dropping the work.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

// Budget: under 250 ns per stereo frame at 48 kHz.
BENCHMARK (resoEngine)
    ->Args ({ 48000, 512 })
    ->Args ({ 96000, 64 })
    ->Unit (benchmark::kMicrosecond);
