#include "BenchCounters.h"
#include "BenchRigs.h"
#include "engine/KaTrivex_ModManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Modulation source type 0..4 of slot 1, set up through the modulation section and run alone on
// noise with the transport playing at 120 BPM (see benchrig::modSource). Arguments: type, variant,
// sample rate, block size.
void modSource (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const int variant = (int) state.range (1);
    const double sampleRate = (double) state.range (2);
    const int blockSize = (int) state.range (3);

    KaTrivex_ModManager manager;
    for (const auto& [id, value] : benchrig::modSource (type, 0, variant))
        manager.parameterChanged (id, value);
    manager.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    manager.setBpm (120.0f);

    auto* source = manager.getEngine (0, type);
    if (type == 4)
        source->setTable (benchrig::envelopeTable());

    juce::AudioBuffer<float> input (2, blockSize);
    benchrig::NoiseLoop noise (blockSize);
    juce::dsp::AudioBlock<float> block (input);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out ((size_t) blockSize);

    const juce::ScopedNoDenormals noDenormals;
    float ppq = 0.0f;
    for (auto _ : state)
    {
        noise.next (input);
        source->process (out.data(), context, true, ppq, blockSize);
        ppq += (float) (blockSize / sampleRate * 2.0);
        benchmark::DoNotOptimize (out.data());
    }

    reportPerFrame (state, blockSize, sampleRate);
}

void modSourceCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "type", "variant", "rate", "block" });
    for (int type = 0; type < KaTrivex_ModManager::numTypes; ++type)
        for (const auto& [rate, block] : { std::pair{ 48000, 512 }, { 96000, 64 } })
            b->Args ({ type, 0, rate, block });

    // The LFO's random wave, the step LFO with full swing, the step sequencer's random direction.
    b->Args ({ 0, 7, 48000, 512 });
    b->Args ({ 1, 1, 48000, 512 });
    b->Args ({ 2, 4, 48000, 512 });
}

// Both slots running, with their smoothing, as the engine calls the section each block.
void modSection (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    KaTrivex_ModManager manager;
    for (const auto& settings : { benchrig::modSource (1, 0), benchrig::modSource (4, 1) })
        for (const auto& [id, value] : settings)
            manager.parameterChanged (id, value);
    manager.parameterChanged ("m1_smth", 0.5f);
    manager.parameterChanged ("m2_smth", 0.5f);
    manager.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    manager.setBpm (120.0f);
    manager.getEngine (1, 4)->setTable (benchrig::envelopeTable());

    juce::AudioBuffer<float> input (2, blockSize), modBuffer (2, blockSize + 1);
    benchrig::NoiseLoop noise (blockSize);
    juce::dsp::AudioBlock<float> block (input);
    const juce::dsp::ProcessContextReplacing<float> context (block);

    const juce::ScopedNoDenormals noDenormals;
    float ppq = 0.0f;
    for (auto _ : state)
    {
        noise.next (input);
        manager.process (modBuffer, context, true, ppq, blockSize);
        ppq += (float) (blockSize / sampleRate * 2.0);
        benchmark::DoNotOptimize (modBuffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (modSource)->Apply (modSourceCases)->Unit (benchmark::kMicrosecond);

// Step LFO in slot 1 and multi-point envelope in slot 2, smoothing on.
BENCHMARK (modSection)->ArgNames ({ "rate", "block" })->Args ({ 48000, 512 })->Args ({ 96000, 64 })->Unit (benchmark::kMicrosecond);
