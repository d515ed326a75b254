#include "engine/KaMod_StepLFO.h"
#include "support/AllocationCounter.h"
#include "support/ModSourceRun.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr double samplesPerBeat = 24000.0; // 120 BPM
constexpr int stepSamples = 6000;          // 1/16 at 120 BPM

enum Wave
{
    upWave = 4,
    biasWave = 12
};

// Built as the modulation manager builds it, with the processor's defaults, then set to 1/16 and
// given a level per step that names the step: level of step s = (s + 1) / 32.
struct KaMod_StepLFOTest : ::testing::Test
{
    KaMod_StepLFOTest()
        : steps (0)
    {
        set ("spd", 6.0f);
        set ("start", 0.0f);
        set ("size", 15.0f);
        set ("stepratemode", 0.0f);
        set ("swg", 0.0f);
        for (int j = 1; j <= 16; ++j)
        {
            setStep ("w", j, 0.0f);
            setStep ("vl", j, 0.0f);
            setStep ("m1_r", j, 0.0f);
            setStep ("m2_r", j, 0.5f);
            setStep ("on", j, 1.0f);
        }

        steps.prepare ({ rate, 512, 2 });
        set ("spd", 3.0f);
        for (int j = 1; j <= 16; ++j)
        {
            setStep ("w", j, (float) biasWave);
            setStep ("vl", j, (float) j / 32.0f);
        }
    }

    void set (const char* suffix, float value) { steps.parameterChanged (juce::String ("m1_slfo_") + suffix, value); }
    void setStep (const char* suffix, int j, float value) { steps.parameterChanged (juce::String ("m1_slfo_") + suffix + juce::String (j), value); }

    // The step whose level sounds at `sample`, or -1 for silence.
    int stepAt (const katest::ModSourceRun& run, int sample) const { return (int) std::lround (run.output[(size_t) sample] * 32.0f) - 1; }

    std::vector<int> stepSequence (const katest::ModSourceRun& run, int count) const
    {
        std::vector<int> sequence;
        for (int k = 0; k < count; ++k)
            sequence.push_back (stepAt (run, k * stepSamples + stepSamples / 2));
        return sequence;
    }

    KaMod_StepLFO steps;
};

TEST_F (KaMod_StepLFOTest, SixteenthStepsMakeABarAndFollowTheWindow)
{
    const struct
    {
        float start, size;
        std::vector<int> expected;
        const char* label;
    } cases[] = {
        { 0, 15, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 }, "the whole pattern, one bar per cycle" },
        { 12, 7, { 12, 13, 14, 15, 0, 1, 2, 3, 12, 13 }, "a window wrapping past 15" },
        { 0, 0, { 0, 0, 0, 0 }, "a window of one step" },
        // Five steps do not divide the cycle: the count runs on across the cycle boundary.
        { 0, 4, { 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0 }, "a window of five steps" },
    };

    for (const auto& c : cases)
    {
        set ("start", c.start);
        set ("size", c.size);
        steps.reset();
        katest::ModSourceRun run (512);
        run.play (steps, stepSamples * (int) c.expected.size(), samplesPerBeat);
        EXPECT_EQ (stepSequence (run, (int) c.expected.size()), c.expected) << c.label;
    }
}

TEST_F (KaMod_StepLFOTest, StepRatesInBothModes)
{
    for (int j = 1; j <= 16; ++j)
    {
        setStep ("w", j, (float) upWave);
        setStep ("vl", j, 1.0f);
    }
    katest::ModSourceRun run (500);

    // Sample i of a step reads its wave at (i + 1) increments; the step edges may fall a sample
    // either way of the block grid, so the checks stay clear of them.
    const float inc = 1.0f / stepSamples;

    // Mode 0, index 0 follows the main speed: one whole ramp per step.
    run.play (steps, stepSamples, samplesPerBeat);
    EXPECT_NEAR (run.output[5990], 5991.0f * inc, 2.0e-3f);

    // Mode 0, index 13 (1/4) at a 1/16 step: a quarter of the wave per step.
    setStep ("m1_r", 2, 13.0f);
    run.play (steps, stepSamples, samplesPerBeat);
    EXPECT_NEAR (run.output[2 * stepSamples - 10], 0.25f, 1.0e-3f);

    // Mode 1, multiplier 2: the wave runs twice in a step.
    set ("stepratemode", 1.0f);
    setStep ("m2_r", 3, 0.5f + 1.0f / 38.0f);
    run.play (steps, stepSamples, samplesPerBeat);
    EXPECT_NEAR (run.output[2 * stepSamples + 2990], 2991.0f * 2.0f * inc, 2.0e-3f);
    EXPECT_NEAR (run.output[2 * stepSamples + 3010], 3011.0f * 2.0f * inc - 1.0f, 2.0e-3f);

    // Multiplier 0.1: only the first tenth before the next step restarts its wave at 0.
    setStep ("m2_r", 4, 0.0f);
    run.play (steps, 2 * stepSamples, samplesPerBeat);
    EXPECT_NEAR (run.output[4 * stepSamples - 10], 0.1f, 1.0e-3f);
    EXPECT_NEAR (run.output[4 * stepSamples + 10], 11.0f * inc, 2.5e-4f);
}

TEST_F (KaMod_StepLFOTest, AStepThatIsOffIsSilent)
{
    setStep ("on", 2, 0.0f);
    katest::ModSourceRun run (512);
    run.play (steps, 3 * stepSamples, samplesPerBeat);
    EXPECT_EQ (stepSequence (run, 3), (std::vector<int>{ 0, -1, 2 }));
}

TEST_F (KaMod_StepLFOTest, SwingLengthensTheFirstStepOfEachPair)
{
    set ("swg", 1.0f); // ratio 1.8: step 0 lasts 0.9 of the pair
    katest::ModSourceRun run (512);
    run.play (steps, 4 * stepSamples, samplesPerBeat);

    EXPECT_EQ (stepAt (run, (int) (1.75 * stepSamples)), 0);
    EXPECT_EQ (stepAt (run, (int) (1.85 * stepSamples)), 1);
    EXPECT_EQ (stepAt (run, (int) (2.1 * stepSamples)), 2);
}

TEST_F (KaMod_StepLFOTest, StoppedTransportHoldsTheLastValueAndShowsTheWindowStart)
{
    katest::ModSourceRun run (512);
    run.block (steps, 512);
    EXPECT_EQ (run.output[0], 0.0f) << "0 before it ever played";

    run.play (steps, stepSamples + 1000, samplesPerBeat); // stops inside step 1
    const float last = run.output.back();
    EXPECT_EQ (stepAt (run, (int) run.output.size() - 1), 1);
    steps.timerCallback();
    EXPECT_EQ ((int) steps.displayValue.getValue(), 1);

    set ("start", 5.0f);
    run.output.clear();
    run.block (steps, 512);
    run.block (steps, 512);
    for (float v : run.output)
        ASSERT_EQ (v, last) << "the channel keeps the last played value, not an old block";
    steps.timerCallback();
    EXPECT_EQ ((int) steps.displayValue.getValue(), 5);
    EXPECT_EQ (steps.getCurrentStep(), 1) << "position and step stay as they were";
}

TEST_F (KaMod_StepLFOTest, TransportRestartBeginsANewStepAtWavePhaseZero)
{
    for (int j = 1; j <= 16; ++j)
    {
        setStep ("w", j, (float) upWave);
        setStep ("vl", j, 1.0f);
    }
    katest::ModSourceRun run (512);
    run.play (steps, 3000, samplesPerBeat);

    steps.reset();
    run.output.clear();
    run.playedSamples = 0.0;
    run.play (steps, 512, samplesPerBeat);
    EXPECT_NEAR (run.output[0], 1.0f / stepSamples, 1.0e-6f);
}

TEST_F (KaMod_StepLFOTest, ZeroTempoCountsAs120)
{
    steps.setBpm (60.0f);
    steps.setBpm (0.0f);
    katest::ModSourceRun run (512);
    run.play (steps, 2 * stepSamples, samplesPerBeat);
    EXPECT_EQ (stepSequence (run, 2), (std::vector<int>{ 0, 1 }));
}

TEST_F (KaMod_StepLFOTest, ProcessAllocatesNothing)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out (512);
    const juce::String swingId ("m1_slfo_swg"), speedId ("m1_slfo_spd");

    katest::AllocationCounter counter;
    for (int b = 0; b < 300; ++b)
    {
        steps.parameterChanged (swingId, (float) (b % 4) / 3.0f);
        steps.parameterChanged (speedId, (float) (b % 25));
        steps.setBpm (100.0f + (float) b);
        steps.process (out.data(), context, b % 5 != 0, (float) b * 0.1f, 512);
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace
