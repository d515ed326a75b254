#include "BenchCounters.h"
#include "BenchRigs.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "processor/KatrivexAudioProcessor.h"
#include "support/FakePlayHead.h"
#include "support/TestProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{
enum Configuration
{
    defaults = 0,       // the processor as constructed: SVF, limiter on, effect slots off
    heaviestDual = 1,   // Dual serial, both units on
    heaviestReso = 2,   // Reso with its LFOs, follower and drive
    defaultsMoving = 3, // the defaults with all 610 parameters written once per block, as a host does
    defaultsRouted = 4, // the same changes handed straight to the engine, without JUCE's parameter layer
    defaultsUnheard = 5, // the same writes with the processor's listeners taken off: JUCE's parameter layer alone
};

void set (KatrivexAudioProcessor& processor, const benchrig::Settings& settings)
{
    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.parameterState->getParameter (id);
        jassert (parameter != nullptr);
        if (parameter != nullptr)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

/** The heaviest realistic set-up: the filter mode busy, reverb in slot 1, ping-pong delay in slot 2,
    a step LFO and a multi-point envelope in the modulation slots, EQ, amp/pan modulation and limiter. */
void makeHeaviest (KatrivexAudioProcessor& processor, int mode)
{
    set (processor, benchrig::filterMode (mode));
    set (processor, benchrig::fxType (11, 0));
    set (processor, benchrig::fxType (1, 1));
    set (processor, benchrig::modSource (1, 0));
    set (processor, benchrig::modSource (4, 1));
    set (processor, { { "eq_on", 1.0f }, { "eq_low_g", 0.7f }, { "eq_mid_g", 0.4f }, { "eq_hi_g", 0.6f }, { "out_lim", 1.0f }, { "filt_amp_m1", 0.7f }, { "filt_pan_m2", 0.7f }, { "m1_smth", 0.3f }, { "m2_smth", 0.3f } });
    processor.engine->getModManager()->getEngine (1, 4)->setTable (benchrig::envelopeTable());
}

/** Every parameter as a host writes automation on the audio thread: continuous ones alternate between
    their default and a value 1 % of the range away; stepped ones (modes, types, switches) are written
    with the value they hold, so the configuration stays the default one. */
class ParameterMover
{
public:
    explicit ParameterMover (KatrivexAudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const float value = ranged->getValue();
            const bool stepped = ranged->getNormalisableRange().interval > 0.0f;
            const float other = stepped ? value : (value <= 0.99f ? value + 0.01f : value - 0.01f);
            moves.push_back ({ ranged, ranged->getParameterID(), value, other });
        }
    }

    /** Through the parameters and their listeners, as a host's automation arrives. */
    void writeAll() noexcept
    {
        flip = !flip;
        for (const auto& move : moves)
        {
            const float value = flip ? move.other : move.home;
            move.parameter->setValue (value);
            move.parameter->sendValueChangedMessageToListeners (value);
        }
    }

    /** The same values in range units, straight to the engine's router. */
    void routeAll (KaTrivex_MainEngine& engine) noexcept
    {
        flip = !flip;
        for (const auto& move : moves)
            engine.parameterChanged (move.id, move.parameter->convertFrom0to1 (flip ? move.other : move.home));
    }

    [[nodiscard]] size_t size() const noexcept { return moves.size(); }

private:
    struct Move
    {
        juce::RangedAudioParameter* parameter;
        juce::String id;
        float home, other;
    };
    std::vector<Move> moves;
    bool flip = false;
};

// The whole processor on a playing transport at 120 BPM. The timed loop runs on a thread of its own,
// as a host's audio thread is not its message thread. Arguments: configuration, sample rate, block size.
void processor (benchmark::State& state)
{
    const auto configuration = (Configuration) state.range (0);
    const double sampleRate = (double) state.range (1);
    const int blockSize = (int) state.range (2);

    katest::TestProcessor testProcessor;
    auto& processor = testProcessor.processor;
    if (configuration == heaviestDual || configuration == heaviestReso)
        makeHeaviest (processor, configuration == heaviestDual ? 3 : 1);

    katest::FakePlayHead playHead;
    playHead.setPlaying (true);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    ParameterMover mover (processor);
    if (configuration == defaultsUnheard)
        for (const auto& id : processor.paramIds)
            processor.parameterState->removeParameterListener (id, &processor);

    const bool moving = configuration == defaultsMoving || configuration == defaultsUnheard;
    const bool routed = configuration == defaultsRouted;
    if (moving || routed)
        state.counters["parameters"] = (double) mover.size();

    juce::AudioBuffer<float> buffer (2, blockSize);
    benchrig::NoiseLoop input (blockSize);
    juce::MidiBuffer midi;

    std::thread audioThread ([&]
                             {
                                 for (auto _ : state)
                                 {
                                     input.next (buffer);
                                     if (moving)
                                         mover.writeAll();
                                     if (routed)
                                         mover.routeAll (*processor.engine);
                                     processor.processBlock (buffer, midi);
                                     playHead.advance (blockSize, sampleRate);
                                     benchmark::DoNotOptimize (buffer.getReadPointer (0));
                                 } });
    audioThread.join();

    reportPerFrame (state, blockSize, sampleRate);
    processor.setPlayHead (nullptr);
}

void processorCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "config", "rate", "block" });
    for (int configuration = defaults; configuration <= defaultsUnheard; ++configuration)
        for (const auto& [rate, block] : { std::pair{ 48000, 512 }, { 96000, 64 } })
            b->Args ({ configuration, rate, block });
}
// The plug-in's own routing alone: every parameter's change handed to the processor's listener with
// the value it holds, as the parameter state hands it over, on an audio thread of its own. Nothing
// moves, so no block follows; the tables stay warm, which makes this the routing's lower bound.
void parameterRouting (benchmark::State& state)
{
    katest::TestProcessor testProcessor;
    auto& processor = testProcessor.processor;
    processor.prepareToPlay (48000.0, 512);

    std::vector<std::pair<juce::String, float>> changes;
    for (const auto& id : processor.paramIds)
        changes.emplace_back (id, processor.parameterState->getRawParameterValue (id)->load());

    std::thread audioThread ([&]
                             {
                                 for (auto _ : state)
                                     for (const auto& [id, value] : changes)
                                         processor.parameterChanged (id, value); });
    audioThread.join();

    state.counters["ns_per_change"] = benchmark::Counter ((double) state.iterations() * (double) changes.size() * 1.0e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// A processor with effect slot 1 on at `type`, prepared, and a timed block of noise through it.
struct TypeChangeRig
{
    TypeChangeRig (double sampleRate, int blockSize, int type)
        : buffer (2, blockSize)
        , input (blockSize)
    {
        set (processor, benchrig::fxType (type, 0));
        set (processor, { { "fx1_on", 1.0f } });
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    double timedBlock()
    {
        input.next (buffer);
        const double start = threadSeconds();
        processor.processBlock (buffer, midi);
        return threadSeconds() - start;
    }

    [[nodiscard]] bool holding() { return processor.engine->getFxSlot (0)->isHoldingForClear(); }

    katest::TestProcessor testProcessor;
    KatrivexAudioProcessor& processor = testProcessor.processor;
    juce::AudioBuffer<float> buffer;
    benchrig::NoiseLoop input;
    juce::MidiBuffer midi;
};

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

// Blocks around an effect type change with what the new unit reads full. Scenario 0: a reverse
// delay runs for 3.1 s, then the simple delay is selected (the shared memory it reads is cleared
// while it waits), then the reverse delay again. Scenario 1: the same with the reverb, the
// compressor between (the reverb's own lines are cleared while it waits). Each iteration repeats
// the whole run; a block's time is its least over the iterations (the machine's own spikes fall
// out), in the running thread's CPU time. Reports the median block of the steady run, the largest
// block from each switch to 1000 blocks after it, and the largest of the blocks that cleared while
// the new unit waited.
void typeChangeBlocks (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    const bool reverb = state.range (2) == 1;
    const int first = reverb ? 11 : 2, between = reverb ? 12 : 0;
    constexpr int steadyBlocks = 2000, afterSwitch = 1000;

    std::vector<double> steady (steadyBlocks, 1.0e9), switching;
    std::vector<bool> clearing; // per switching block: the slot was clearing, the new unit waiting
    int heldBlocks = 0;
    for (auto _ : state)
    {
        TypeChangeRig rig (sampleRate, blockSize, first);
        for (int b = 0; b < (int) (3.1 * sampleRate) / blockSize; ++b)
            rig.timedBlock();

        for (auto& least : steady)
            least = std::min (least, rig.timedBlock());

        size_t index = 0;
        heldBlocks = 0;
        for (const int type : { between, first })
        {
            set (rig.processor, benchrig::fxType (type, 0));
            for (int b = 0; b < afterSwitch || rig.holding(); ++b, ++index)
            {
                const double t = rig.timedBlock();
                const bool held = rig.holding();
                heldBlocks += held ? 1 : 0;
                if (index < switching.size())
                    switching[index] = std::min (switching[index], t);
                else
                    switching.push_back (t), clearing.push_back (held);
            }
        }
    }

    const double median = medianOf (steady);
    double largest = 0.0, largestClearing = 0.0;
    for (size_t i = 0; i < switching.size(); ++i)
    {
        largest = std::max (largest, switching[i]);
        if (clearing[i])
            largestClearing = std::max (largestClearing, switching[i]);
    }
    state.counters["steady_median_us"] = 1.0e6 * median;
    state.counters["switch_largest_us"] = 1.0e6 * largest;
    state.counters["switch_vs_median"] = largest / median;
    state.counters["clearing_largest_us"] = 1.0e6 * largestClearing;
    state.counters["clearing_vs_median"] = largestClearing / median;
    state.counters["held_blocks"] = heldBlocks;
}

// The first block of each newly selected unit where nothing needs clearing: the overdrive runs for
// 0.5 s, then the type is selected on memory nothing has written. Reports, per type, that block
// over the median of the unit's own blocks 500..999 after the switch (least over the iterations),
// and the largest of these: the cost of running a unit's code for the first time in a while.
void firstBlockOfANewUnit (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    constexpr int start = 15, afterSwitch = 1000;

    std::vector<std::vector<double>> blocks (KaFxLib_FxSlotUnit::numTypes, std::vector<double> (afterSwitch, 1.0e9));
    for (auto _ : state)
        for (int type = 0; type < KaFxLib_FxSlotUnit::numTypes; ++type)
        {
            if (type == start)
                continue;
            TypeChangeRig rig (sampleRate, blockSize, start);
            for (int b = 0; b < (int) (0.5 * sampleRate) / blockSize; ++b)
                rig.timedBlock();
            set (rig.processor, benchrig::fxType (type, 0));
            rig.timedBlock(); // the running unit fades out
            for (auto& least : blocks[(size_t) type])
                least = std::min (least, rig.timedBlock());
        }

    double largest = 0.0;
    for (int type = 0; type < KaFxLib_FxSlotUnit::numTypes; ++type)
    {
        if (type == start)
            continue;
        const auto& times = blocks[(size_t) type];
        const double ratio = times[0] / medianOf ({ times.begin() + afterSwitch / 2, times.end() });
        state.counters["type_" + std::to_string (type)] = ratio;
        largest = std::max (largest, ratio);
    }
    state.counters["largest_vs_settled"] = largest;
}

// Budgets for the heaviest configuration (1 or 2, whichever costs more): under 830 ns per stereo frame
// at 48 kHz / 512 (4 % of a core), under 6 % of a core at 96 kHz / 64. Configuration 3 adds under 10 %
// to configuration 0; configuration 4 shows the engine's own routing, 5 what JUCE's parameter layer costs
// before any of the plug-in's code runs.
BENCHMARK (processor)->Apply (processorCases)->Unit (benchmark::kMicrosecond);
BENCHMARK (typeChangeBlocks)->ArgNames ({ "rate", "block", "scenario" })->Args ({ 192000, 64, 0 })->Args ({ 192000, 64, 1 })->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (firstBlockOfANewUnit)->Args ({ 192000, 64 })->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (parameterRouting)->Unit (benchmark::kMicrosecond);
