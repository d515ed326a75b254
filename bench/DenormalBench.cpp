#include "BenchCounters.h"
#include "processor/KatrivexAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// Silent input after loud input, against noise all along, per filter mode, with a reverb and a
// delay in the effect slots and resonance up: the tails that decay towards denormal numbers must
// cost no more than processing sound does (the goal is at most twice).
void silenceAfterSound (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const int mode = (int) state.range (0);
    const bool silent = state.range (1) != 0;

    KatrivexAudioProcessor processor;
    const auto set = [&] (const char* id, float rangeValue)
    {
        auto* param = processor.parameterState->getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (rangeValue));
    };
    set ("filt_mode", (float) mode);
    set ("svf_reso", 0.8f);
    set ("reso_reso", 0.8f);
    set ("fx1_on", 1.0f);
    set ("fx1_typ", 11.0f); // reverb
    set ("fx2_on", 1.0f);
    set ("fx2_typ", 0.0f); // delay
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    const auto fillNoise = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    };

    juce::MidiBuffer midi;
    for (int b = 0; b < (int) sampleRate / blockSize; ++b)
    {
        fillNoise();
        processor.processBlock (buffer, midi);
    }

    // Three seconds of silence bring the tails down to where denormal numbers would appear.
    if (silent)
        for (int b = 0; b < 3 * (int) sampleRate / blockSize; ++b)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

    for (auto _ : state)
    {
        if (silent)
            buffer.clear();
        else
            fillNoise();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerFrame (state, blockSize, sampleRate);
}
} // namespace

BENCHMARK (silenceAfterSound)->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1 } })->ArgNames ({ "mode", "silent" })->Unit (benchmark::kMicrosecond);
