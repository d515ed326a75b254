/*
 * Drives every filter mode against a rotating set of effect pairs, slot orders, sample rates and
 * block sizes, feeding a fixed sequence of hostile inputs and checking the output. CellRunner sets
 * one cell's parameters and prepares the processor. It then runs the whole input sequence on a
 * separate thread inside an allocation counter, keeping one Stretch of statistics per input. The
 * parameterised test builds the cells for one mode and runs each in a fresh runner. It requires
 * every stretch to stay finite, bounded and free of denormals, the sound to recover after a burst
 * of NaN and infinity, and silence to decay.
 */
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
// Every filter mode with every effect type in both slots and both slot orders, both modulation slots
// driving every depth knob, under hostile input. Each cell runs one rate/block pair from a rotating
// list, so all pairs meet every mode without the run time of the full product.
constexpr int numFilterModes = 5;
// Effect types are indexed 0 to 17; the partner formula in the test wraps modulo this count.
constexpr int numFxTypes = 18;
// Largest absolute sample that any stretch may reach.
constexpr float outputBound = 24.0f;

struct RateAndBlock
{
    double rate;
    int block;
};

// Eight pairs, covering block sizes from 1 to 4096; the test picks one by (cell index + mode)
// modulo eight, so each mode starts at a different place in the list.
constexpr RateAndBlock rateAndBlockPairs[] = {
    { 44100.0, 64 },
    { 48000.0, 512 },
    { 96000.0, 4096 },
    { 192000.0, 512 },
    { 48000.0, 1 },
    { 44100.0, 4096 },
    { 192000.0, 64 },
    { 96000.0, 128 },
};

struct Cell
{
    int filterMode;
    int firstSlotType;
    int secondSlotType;
    bool reversedOrder;
    RateAndBlock setting;
    // Seeds the knob and button draws, and picks slot 2's modulation type as seed % 5.
    int seed;
};

/** What one stretch of input left at the output. */
struct Stretch
{
    // Cleared by any NaN or infinity; such samples are left out of the peak, the sum and the
    // count.
    bool finite = true;
    bool hasDenormal = false;
    float peak = 0.0f;
    double sumSquares = 0.0;
    int samples = 0;

    // Returns 0 when no finite sample was counted, so a stretch that was all non-finite reads as
    // silent here and fails only through finite.
    [[nodiscard]] double rms() const { return samples > 0 ? std::sqrt (sumSquares / samples) : 0.0; }
};

enum class Input
{
    sine,
    noise,
    square,
    dc,
    silence,
    nanBurst
};

class CellRunner
{
public:
    explicit CellRunner (const Cell& c)
        : cell (c)
        , buffer (2, c.setting.block)
    {
    }

    // Must stay in the same order as the stretches array the test builds, since names are looked
    // up by the same index.
    static constexpr const char* stretchNames[] = { "sine", "noise", "square", "dc", "before burst", "burst", "after burst", "silence start", "silence end" };

    void configure()
    {
        set ("filt_mode", (float) cell.filterMode);
        set ("fx1_on", 1.0f);
        set ("fx2_on", 1.0f);
        set ("fx1_typ", (float) cell.firstSlotType);
        set ("fx2_typ", (float) cell.secondSlotType);
        set ("fx_rout", cell.reversedOrder ? 1.0f : 0.0f);
        set ("m1_typ", 0.0f);
        set ("m2_typ", (float) (cell.seed % 5));
        set ("m1_lfo_rate", 0.8f);
        set ("m2_lfo_rate", 0.7f);

        // Knob values stay between 0.1 and 0.9. Ids ending in _mod1 or _m1 get a deep 0.85 and
        // those for slot 2 a lighter 0.2, so both modulation slots act on every depth knob.
        juce::Random knobs (cell.seed);
        auto& processor = fixture.processor;
        for (const auto& id : processor.paramIds)
        {
            auto* param = processor.parameterState->getParameter (id);
            if (id.endsWith ("_mod1") || id.endsWith ("_m1"))
                param->setValueNotifyingHost (0.85f);
            else if (id.endsWith ("_mod2") || id.endsWith ("_m2"))
                param->setValueNotifyingHost (0.2f);
            else if (id.matchesWildcard ("fx?_k?", true))
                param->setValueNotifyingHost (0.1f + 0.8f * knobs.nextFloat());
            else if (id.matchesWildcard ("fx?_b?", true))
                param->setValueNotifyingHost (knobs.nextBool() ? 1.0f : 0.0f);
        }

        // Parameters are set before preparation, so the prepared state already reflects the cell.
        processor.setRateAndBufferSizeDetails (cell.setting.rate, cell.setting.block);
        processor.prepareToPlay (cell.setting.rate, cell.setting.block);
        // Blocks needed to cover 0.1 s, rounded up: at 48 kHz with 512-sample blocks, 4800 / 512 =
        // 9.375 gives 10 blocks, and with 1-sample blocks 4800.
        stretchLength = blocksFor (0.1);
    }

    /** Runs the input sequence on a thread of its own, as a host's audio thread would. */
    void run()
    {
        std::thread audio ([this]
                           {
            // Constructed inside the audio thread's lambda, so the count covers only the stretches
            // run below; the test expects zero.
            const katest::AllocationCounter counter;
            sine = runStretch (Input::sine, stretchLength);
            noise = runStretch (Input::noise, stretchLength);
            square = runStretch (Input::square, stretchLength);
            dc = runStretch (Input::dc, stretchLength);
            // A second sine stretch just before the burst gives the reference level for recovery.
            beforeBurst = runStretch (Input::sine, stretchLength);
            // A single block of NaN and infinities.
            burst = runStretch (Input::nanBurst, 1);
            afterBurst = runStretch (Input::sine, stretchLength);
            // Two long silent halves of 15 stretches each, so a decaying echo tail can be compared
            // between the start and the end.
            silenceStart = runStretch (Input::silence, 15 * stretchLength);
            silenceEnd = runStretch (Input::silence, 15 * stretchLength);
            allocations = counter.count(); });
        audio.join();
    }

    Stretch sine, noise, square, dc, beforeBurst, burst, afterBurst, silenceStart, silenceEnd;
    std::size_t allocations = 0;

private:
    void set (const juce::String& id, float rangeValue)
    {
        auto* param = fixture.processor.parameterState->getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (rangeValue));
    }

    [[nodiscard]] int blocksFor (double seconds) const
    {
        // jmax keeps at least one block, even when a single block is longer than the time asked
        // for.
        return juce::jmax (1, (int) std::ceil (seconds * cell.setting.rate / cell.setting.block));
    }

    void fill (Input input)
    {
        const int n = buffer.getNumSamples();
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < n; ++i)
            {
                // Time follows the running position across blocks and stretches, so the sine and
                // square carry on without a phase jump.
                const double t = (double) (position + i) / cell.setting.rate;
                float value = 0.0f;
                switch (input)
                {
                    case Input::sine:
                        value = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * t);
                        break;
                    case Input::noise:
                        // Noise uses the member generator seeded with 77, which keeps running
                        // across stretches.
                        value = random.nextFloat() * 2.0f - 1.0f;
                        break;
                    case Input::square:
                        value = std::fmod (t * 110.0, 1.0) < 0.5 ? 1.0f : -1.0f;
                        break;
                    case Input::dc:
                        value = 1.0f;
                        break;
                    case Input::silence:
                        value = 0.0f;
                        break;
                    case Input::nanBurst:
                        // Cycles NaN, +infinity and -infinity along the samples, shifted by one
                        // per channel, so the two channels never carry the same value at the same
                        // index.
                        value = (i + ch) % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                  : ((i + ch) % 3 == 1 ? std::numeric_limits<float>::infinity()
                                                                       : -std::numeric_limits<float>::infinity());
                        break;
                }
                samples[i] = value;
            }
        }
    }

    Stretch runStretch (Input input, int blocks)
    {
        Stretch result;
        for (int b = 0; b < blocks; ++b)
        {
            fill (input);
            // Processes in place; the buffer then holds the output that the loop below inspects.
            fixture.processor.processBlock (buffer, midi);
            position += buffer.getNumSamples();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const float x = buffer.getSample (ch, i);
                    if (! std::isfinite (x))
                    {
                        result.finite = false;
                        continue;
                    }
                    // Subnormal output is flagged on its own and does not clear finite.
                    result.hasDenormal = result.hasDenormal || std::fpclassify (x) == FP_SUBNORMAL;
                    result.peak = juce::jmax (result.peak, std::abs (x));
                    result.sumSquares += (double) x * x;
                    ++result.samples;
                }
        }
        return result;
    }

    Cell cell;
    katest::TestProcessor fixture;
    // Sized to the block once in the constructor and never resized, so filling and processing need
    // no allocation.
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random{ 77 };
    // Sample counter that fill uses for time; it is not reset between stretches.
    juce::int64 position = 0;
    int stretchLength = 1;
};

juce::String describe (const Cell& c)
{
    // The trace label shows the mode, both slot types, "reversed" when the order is flipped, the
    // rate and the block size.
    return "mode " + juce::String (c.filterMode) + ", fx " + juce::String (c.firstSlotType) + "/"
           + juce::String (c.secondSlotType) + (c.reversedOrder ? " reversed" : "") + ", "
           + juce::String (c.setting.rate) + " Hz, block " + juce::String (c.setting.block);
}

class ReliabilityMatrixTest : public testing::TestWithParam<int>
{
};

TEST_P (ReliabilityMatrixTest, EveryEffectPairStaysFiniteBoundedAndSilentWithoutAllocating)
{
    // Each mode runs 36 cells, 18 types times two slot orders, one after another.
    const int mode = GetParam();
    int cellIndex = 0;
    for (int type = 0; type < numFxTypes; ++type)
    {
        // The partner type is type + 5 in normal order and type + 11 reversed, modulo 18: type 15
        // reversed pairs with 26 % 18 = 8. The seed 1000 * mode + cell index gives every cell its
        // own draws.
        for (const bool reversed : { false, true })
        {
            // The partner type walks the list too, so every type also sits in the second slot.
            const Cell cell{ mode, type, (type + 5 + (reversed ? 6 : 0)) % numFxTypes, reversed, rateAndBlockPairs[(size_t) ((cellIndex + mode) % (int) std::size (rateAndBlockPairs))], 1000 * mode + cellIndex };
            // Advanced only after the cell is built, because both the seed and the rate pair use
            // the current index.
            ++cellIndex;
            SCOPED_TRACE (describe (cell).toStdString());

            // A fresh runner, and with it a fresh processor, for each cell, so no state carries
            // from one cell into the next.
            CellRunner runner (cell);
            runner.configure();
            runner.run();

            EXPECT_EQ (runner.allocations, 0u);

            const Stretch* stretches[] = { &runner.sine, &runner.noise, &runner.square, &runner.dc, &runner.beforeBurst, &runner.burst, &runner.afterBurst, &runner.silenceStart, &runner.silenceEnd };
            for (size_t s = 0; s < std::size (stretches); ++s)
            {
                // The stretch name goes into the failure message, matched by index with
                // stretchNames.
                EXPECT_TRUE (stretches[s]->finite) << CellRunner::stretchNames[s];
                EXPECT_LE (stretches[s]->peak, outputBound) << CellRunner::stretchNames[s];
                EXPECT_FALSE (stretches[s]->hasDenormal) << CellRunner::stretchNames[s];
            }

            // The sound comes back right after the burst instead of a stuck or silenced chain.
            EXPECT_GT (runner.afterBurst.rms(), 0.05 * runner.beforeBurst.rms());

            // Silence in gives silence or a tail that dies away (echoes included, hence the long
            // halves), never a sound that sustains or builds itself.
            EXPECT_TRUE (runner.silenceEnd.peak == 0.0f || runner.silenceEnd.rms() < runner.silenceStart.rms())
                << runner.silenceStart.rms() << " " << runner.silenceEnd.rms();
            // A long feedback tail held at the limiter's ceiling may tie there to a few millionths.
            EXPECT_LE (runner.silenceEnd.peak, runner.silenceStart.peak + 1.0e-5f);
        }
    }
}

// Parameters 0 to 4, one instantiation per filter mode.
INSTANTIATE_TEST_SUITE_P (EveryFilterMode, ReliabilityMatrixTest, testing::Range (0, numFilterModes));
} // namespace
