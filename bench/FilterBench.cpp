#include "BenchCounters.h"
#include "filters/KaTrivex_Amp.h"
#include "filters/KaTrivex_FilterModeEngine_SVF.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void fillNoise (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (1);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
}

/** A fresh block each iteration (a few tenths of a nanosecond per frame). */
void copyStereo (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination)
{
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::copy (destination.getWritePointer (ch), source.getReadPointer (ch), source.getNumSamples());
}

/** A slow sine on slot 1 and a slower one on slot 2, as the modulation slots would deliver them. */
void fillModulation (juce::AudioBuffer<float>& modBuffer, double sampleRate)
{
    for (int i = 0; i < modBuffer.getNumSamples(); ++i)
    {
        const double t = (double) i / sampleRate;
        modBuffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 3.0 * t));
        modBuffer.setSample (1, i, (float) std::sin (juce::MathConstants<double>::twoPi * 0.7 * t));
    }
}

// SVF mode, stereo, cutoff, mode and resonance modulated, drive before the filter.
// Arguments: core type (0 or 1), sample rate, block size.
void svfEngine (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const double sampleRate = (double) state.range (1);
    const int blockSize = (int) state.range (2);

    KaTrivex_FilterModeEngine_SVF engine;
    engine.initialize();
    engine.parameterChanged ("svf_ftype", (float) type);
    engine.parameterChanged ("svf_cf", 0.6f);
    engine.parameterChanged ("svf_reso", 0.5f);
    engine.parameterChanged ("svf_mode", 0.2f);
    engine.parameterChanged ("svf_drive", 0.3f);
    for (const char* id : { "svf_cf_mod1", "svf_mode_mod2", "svf_reso_mod1" })
        engine.parameterChanged (id, 0.7f);
    for (const char* id : { "svf_drive_mod1", "svf_drive_mod2", "svf_cf_mod2", "svf_mode_mod1", "svf_reso_mod2", "svf_offset_mod1", "svf_offset_mod2" })
        engine.parameterChanged (id, 0.5f);

    juce::AudioBuffer<float> targets (10, blockSize), modBuffer (2, blockSize + 1), buffer (2, blockSize);
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    engine.setModTargetBuffers (targets.getArrayOfWritePointers(), blockSize, 10);
    engine.reset();
    fillModulation (modBuffer, sampleRate);
    juce::AudioBuffer<float> source (2, blockSize);
    fillNoise (source);

    // Fresh input every block, with denormals flushed as the processor does.
    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        copyStereo (source, buffer);
        engine.process (context, modBuffer, 0.0f, false, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}

// The filter amp/pan stage, stereo. Arguments: level and pan modulated (0 or 1), sample rate, block size.
void ampPan (benchmark::State& state)
{
    const bool modulated = state.range (0) != 0;
    const double sampleRate = (double) state.range (1);
    const int blockSize = (int) state.range (2);

    KaTrivex_Amp amp;
    amp.parameterChanged ("filt_amp", 0.8f);
    amp.parameterChanged ("filt_pan", 0.4f);
    for (const char* id : { "filt_amp_m1", "filt_pan_m2" })
        amp.parameterChanged (id, modulated ? 0.7f : 0.5f);

    juce::AudioBuffer<float> modBuffer (2, blockSize + 1), buffer (2, blockSize);
    amp.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    fillModulation (modBuffer, sampleRate);
    juce::AudioBuffer<float> source (2, blockSize);
    fillNoise (source);

    // Fresh input every block, with denormals flushed as the processor does.
    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        copyStereo (source, buffer);
        amp.process (context, modBuffer, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (svfEngine)
    ->Args ({ 0, 48000, 512 })
    ->Args ({ 0, 96000, 64 })
    ->Args ({ 1, 48000, 512 })
    ->Args ({ 1, 96000, 64 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (ampPan)
    ->Args ({ 0, 48000, 512 })
    ->Args ({ 0, 96000, 64 })
    ->Args ({ 1, 48000, 512 })
    ->Args ({ 1, 96000, 64 })
    ->Unit (benchmark::kMicrosecond);
