#include "BenchCounters.h"
#include "engine/KaMod_EnvF.h"
#include "engine/KaMod_LFO.h"
#include "engine/KaMod_MPEnv.h"
#include "engine/KaMod_StepLFO.h"
#include "engine/KaMod_StepSEQ.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;

// Runs one modulation source per iteration block over a noise input, as a selected slot runs it.
void runSource (benchmark::State& state, KaModEngine_UnitBase& source, bool playing)
{
    source.prepare ({ benchRate, (juce::uint32) benchBlock, 2 });

    juce::AudioBuffer<float> input (2, benchBlock);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < benchBlock; ++i)
            input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    juce::dsp::AudioBlock<float> block (input);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out (benchBlock);

    float ppq = 0.0f;
    for (auto _ : state)
    {
        source.process (out.data(), context, playing, ppq, benchBlock);
        ppq += (float) (benchBlock / benchRate * 2.0); // 120 BPM
        benchmark::DoNotOptimize (out.data());
    }

    reportPerFrame (state, benchBlock, benchRate);
}

void lfo (benchmark::State& state)
{
    KaMod_LFO source (0);
    source.paramIds.addArray ({ "m1_lfo_wave", "m1_lfo_rate", "m1_lfo_sync", "m1_lfo_ph" });
    source.initialize();
    source.parameterChanged ("m1_lfo_wave", (float) state.range (0));
    source.parameterChanged ("m1_lfo_rate", 0.8f);
    runSource (state, source, true);
}

void envelopeFollower (benchmark::State& state)
{
    KaMod_EnvF source (0);
    source.paramIds.addArray ({ "m1_envf_hp", "m1_envf_lp", "m1_envf_atk", "m1_envf_rel", "m1_envf_gn", "m1_envf_lev" });
    source.initialize();
    for (const auto& [id, value] : { std::pair{ "m1_envf_hp", 0.0f }, { "m1_envf_lp", 1.0f }, { "m1_envf_atk", 0.5f }, { "m1_envf_rel", 0.5f }, { "m1_envf_gn", 0.5f }, { "m1_envf_lev", 1.0f } })
        source.parameterChanged (id, value);
    runSource (state, source, false);
}

// Sixteenth steps with the Sin wave; arg 1 turns full swing on.
void stepLfo (benchmark::State& state)
{
    KaMod_StepLFO source (0);
    source.parameterChanged ("m1_slfo_spd", 3.0f);
    source.parameterChanged ("m1_slfo_swg", (float) state.range (0));
    for (int j = 1; j <= 16; ++j)
        source.parameterChanged ("m1_slfo_vl" + juce::String (j), (float) j / 16.0f);
    runSource (state, source, true);
}

// 1/32 steps; arg 0 forward, 4 random (a clock reseed at every step).
void stepSequencer (benchmark::State& state)
{
    KaMod_StepSEQ source (0);
    source.paramIds.addArray ({ "m1_sseq_dir", "m1_sseq_spd", "m1_sseq_start", "m1_sseq_size", "m1_sseq_swg" });
    for (int j = 1; j <= 16; ++j)
        source.stepParamMap.set ("m1_sseq_vl" + juce::String (j), 16 + j - 1);
    source.makeStepOrderTables();
    source.initialize();
    source.parameterChanged ("m1_sseq_dir", (float) state.range (0));
    source.parameterChanged ("m1_sseq_spd", 0.0f);
    for (int j = 1; j <= 16; ++j)
        source.parameterChanged ("m1_sseq_vl" + juce::String (j), (float) j / 16.0f);
    runSource (state, source, true);
}

void multiPointEnvelope (benchmark::State& state)
{
    KaMod_MPEnv source (0);
    source.paramIds.addArray ({ "m1_mpenv_frate", "m1_mpenv_srate", "m1_mpenv_sync" });
    source.initialize();
    juce::Array<float> table;
    for (int i = 0; i < KaMod_MPEnv::tableSize; ++i)
        table.add ((float) i / 1023.0f);
    source.setTable (table);
    source.parameterChanged ("m1_mpenv_frate", 0.8f);
    runSource (state, source, true);
}
} // namespace

// Sin and the random wave of the LFO; the follower with its band filters.
BENCHMARK (lfo)->Arg (0)->Arg (7)->Unit (benchmark::kMicrosecond);
BENCHMARK (envelopeFollower)->Unit (benchmark::kMicrosecond);
BENCHMARK (stepLfo)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (stepSequencer)->Arg (0)->Arg (4)->Unit (benchmark::kMicrosecond);
BENCHMARK (multiPointEnvelope)->Unit (benchmark::kMicrosecond);
