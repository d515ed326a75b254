#include "BenchCounters.h"
#include "engine/KaMod_EnvF.h"
#include "engine/KaMod_LFO.h"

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
} // namespace

// Sin and the random wave of the LFO; the follower with its band filters.
BENCHMARK (lfo)->Arg (0)->Arg (7)->Unit (benchmark::kMicrosecond);
BENCHMARK (envelopeFollower)->Unit (benchmark::kMicrosecond);
