#include "BenchCounters.h"
#include "BenchRigs.h"
#include "filters/KaTrivex_FilterModeFactory.h"

#include <benchmark/benchmark.h>

namespace
{
// Filter mode 0..4 from the product's factory, stereo, busy (see benchrig::filterMode), with both
// modulation slots moving. Arguments: mode, variant, sample rate, block size, prepared maximum block.
void filterMode (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const int variant = (int) state.range (1);
    const double sampleRate = (double) state.range (2);
    const int blockSize = (int) state.range (3);
    const int prepared = (int) state.range (4);

    auto engine = KaTrivex_FilterModeFactory::create (mode);
    engine->initialize();
    for (const auto& [id, value] : benchrig::filterMode (mode, variant))
        if (id != "filt_mode")
            engine->parameterChanged (id, value);

    juce::AudioBuffer<float> targets (10, prepared), modBuffer (2, prepared + 1), buffer (2, blockSize);
    engine->prepare ({ sampleRate, (juce::uint32) prepared, 2 });
    engine->setModTargetBuffers (targets.getArrayOfWritePointers(), prepared, 10);
    engine->reset();
    benchrig::fillModulation (modBuffer, sampleRate);
    benchrig::NoiseLoop input (blockSize);

    // Denormals flushed as the processor does.
    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto _ : state)
    {
        input.next (buffer);
        engine->process (context, modBuffer, 0.0f, false, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}

void filterModeCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "mode", "variant", "rate", "block", "prepared" });
    for (int mode = 0; mode < KaTrivex_FilterModeFactory::numModes; ++mode)
        for (const auto& [rate, block] : { std::pair{ 48000, 512 }, { 96000, 64 } })
            b->Args ({ mode, 1, rate, block, block });

    // The other SVF core, crossover unmodulated, and the vowel engine run with blocks far below the
    // prepared size with three formants and with the defaults' one.
    for (int mode : { 0, 2 })
        for (const auto& [rate, block] : { std::pair{ 48000, 512 }, { 96000, 64 } })
            b->Args ({ mode, 0, rate, block, block });
    b->Args ({ 4, 1, 48000, 64, 4096 });
    b->Args ({ 4, 0, 48000, 64, 4096 });
}
} // namespace

// Budgets: Reso under 250 ns and Vowel (three formants) under 300 ns per stereo frame at 48 kHz.
BENCHMARK (filterMode)->Apply (filterModeCases)->Unit (benchmark::kMicrosecond);
