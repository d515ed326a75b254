/*
 * Times the whole engine's process call on a fixed stereo buffer. Setup runs in order: initialize,
 * build the section parameter id lists, push every default from ParamDefTable, apply the
 * overrides, then prepare for two channels.
 */
#include "BenchCounters.h"
#include "processor/ParamDefTable.h"
#include "engine/KaTrivex_MainEngine.h"

#include <benchmark/benchmark.h>

namespace
{
// The whole engine at its defaults (SVF, limiter on, effect slots off) with the EQ on and both
// modulation slots running LFOs into the amp and pan.
void mainEngineBlock (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);

    const ParamDefTable table;
    KaTrivex_MainEngine engine;
    engine.initialize();
    engine.buildSectionParamIdLists();
    // Every table entry is pushed by id, so the overrides below land on top of defaults that are
    // already in place.
    for (int i = 0; i < ParamDefTable::numParams; ++i)
        engine.parameterChanged (table.paramIds[i], table.defaultValues[i]);
    engine.parameterChanged ("eq_on", 1.0f);
    engine.parameterChanged ("eq_low_g", 0.8f);
    engine.parameterChanged ("filt_amp_m1", 0.8f);
    engine.parameterChanged ("filt_pan_m2", 0.3f);
    engine.prepare (sampleRate, blockSize, 2);

    juce::HeapBlock<char> analysisStorage;
    // A four-channel block over heap storage, blockSize frames long, handed to process as its
    // second argument.
    juce::dsp::AudioBlock<float> analysis (analysisStorage, 4, (size_t) blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    // nextFloat() lies in [0, 1), so the noise spans [-0.25, 0.25). It is written once; later
    // blocks run on the previous output.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        engine.process (juce::dsp::ProcessContextReplacing<float> (block), analysis);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

// 96 kHz / 64 makes 1500 process calls per second, against 93.75 at 48 kHz / 512.
BENCHMARK (mainEngineBlock)->Args ({ 48000, 512 })->Args ({ 96000, 64 })->Unit (benchmark::kMicrosecond);
