/*
 * Times the filter's amp/pan stage on its own. Parameters are set first, then the stage is
 * prepared for stereo at the benchmark's rate and block size. Each iteration feeds it a fresh
 * noise block with a fixed modulation buffer, and the run reports cost per frame.
 */
#include "BenchCounters.h"
#include "BenchRigs.h"
#include "filters/KaTrivex_Amp.h"

#include <benchmark/benchmark.h>

namespace
{
// The filter amp/pan stage, stereo. Arguments: level and pan modulated (0 or 1), sample rate, block size.
void ampPan (benchmark::State& state)
{
    const bool modulated = state.range (0) != 0;
    const double sampleRate = (double) state.range (1);
    const int blockSize = (int) state.range (2);

    KaTrivex_Amp amp;
    amp.parameterChanged ("filt_amp", 0.8f);
    amp.parameterChanged ("filt_pan", 0.4f);
    // Depth 0.5 is the unmodulated case and 0.7 the modulated one, for both the slot-1 level
    // target and the slot-2 pan target.
    for (const char* id : { "filt_amp_m1", "filt_pan_m2" })
        amp.parameterChanged (id, modulated ? 0.7f : 0.5f);

    juce::AudioBuffer<float> modBuffer (2, blockSize + 1), buffer (2, blockSize);
    amp.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    benchrig::fillModulation (modBuffer, sampleRate);
    benchrig::NoiseLoop input (blockSize);

    // Denormals flushed as the processor does.
    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (buffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        input.next (buffer);
        amp.process (context, modBuffer, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Every iteration processes exactly one block, so the per-frame figures are derived from the
    // block size and the iteration count.
    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (ampPan)
    ->ArgNames ({ "modulated", "rate", "block" })
    ->Args ({ 0, 48000, 512 })
    ->Args ({ 0, 96000, 64 })
    ->Args ({ 1, 48000, 512 })
    ->Args ({ 1, 96000, 64 })
    ->Unit (benchmark::kMicrosecond);
