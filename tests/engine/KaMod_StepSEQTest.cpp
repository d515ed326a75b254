/*
 * Drives a step-sequencer modulation source through a test runner and reads its output back to
 * find which step played. The fixture wires IDs and the step map as the manager does, then
 * prepares the source. It gives step j-1 the level j/32, so reading the middle of each step and
 * taking round(value × 32) − 1 gives the step index, or −1 for a silent step. The tests cover
 * direction orders, window wrapping, restarting the wave each division, off steps, a stopped
 * transport, an out-of-range speed, pooled IDs and processing without allocation.
 */
#include "engine/KaMod_StepSEQ.h"
#include "engine/KaTrivex_ModManager.h"
#include "support/AllocationCounter.h"
#include "support/ModSourceRun.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr double samplesPerBeat = 24000.0; // 120 BPM
// 6000 is a quarter of samplesPerBeat, so each step lasts exactly 6000 samples and step k's
// midpoint is sample k × 6000 + 3000.
constexpr int stepSamples = 6000;          // 1/16 at 120 BPM

// Built as the modulation manager builds it (own IDs, step map, tables, rate), with the processor's
// defaults, then set to 1/16 with the Bias wave and a level per step that names the step.
struct KaMod_StepSEQTest : ::testing::Test
{
    KaMod_StepSEQTest()
        : seq (0)
    {
        for (auto* suffix : { "_sseq_dir", "_sseq_spd", "_sseq_start", "_sseq_size", "_sseq_swg" })
            seq.paramIds.add (juce::String ("m1") + suffix);
        for (int j = 1; j <= 16; ++j)
        {
            // Slots: the wave of step j goes to j-1 (0..15), its level to 16..31 and its on/off to
            // 32..47; step 5, for example, maps to 4, 20 and 36.
            seq.stepParamMap.set ("m1_sseq_w" + juce::String (j), j - 1);
            seq.stepParamMap.set ("m1_sseq_vl" + juce::String (j), 16 + j - 1);
            seq.stepParamMap.set ("m1_sseq_on" + juce::String (j), 32 + j - 1);
        }
        // Order tables and defaults come first, then the step rate is taken from those defaults;
        // the fixed seed makes random directions repeatable from run to run.
        seq.makeStepOrderTables();
        seq.initialize();
        seq.updateStepRate();
        seq.setRandomSeedForTesting (11);

        set ("dir", 0.0f);
        set ("spd", 6.0f);
        set ("start", 0.0f);
        set ("size", 15.0f);
        set ("swg", 0.0f);
        // The processor's defaults go in before prepare, as they would at construction; the test's
        // own settings follow it.
        seq.prepare ({ rate, 512, 2 });

        set ("spd", 3.0f);
        for (int j = 1; j <= 16; ++j)
        {
            setStep ("w", j, 12.0f);
            // The level encodes the step: j = 5 (index 4) outputs 0.15625, and 0.15625 × 32 − 1 =
            // 4. The top level is 16/32 = 0.5.
            setStep ("vl", j, (float) j / 32.0f);
            setStep ("on", j, 1.0f);
        }
    }

    void set (const char* suffix, float value) { seq.parameterChanged (juce::String ("m1_sseq_") + suffix, value); }
    void setStep (const char* suffix, int j, float value) { seq.parameterChanged (juce::String ("m1_sseq_") + suffix + juce::String (j), value); }

    // Restarts with reset and plays count steps in 512-sample blocks. Each step is then read at
    // its midpoint, away from the boundary where the next step begins.
    std::vector<int> playSteps (int count)
    {
        seq.reset();
        katest::ModSourceRun run (512);
        run.play (seq, count * stepSamples, samplesPerBeat);
        std::vector<int> sequence;
        for (int k = 0; k < count; ++k)
            sequence.push_back ((int) std::lround (run.output[(size_t) (k * stepSamples + stepSamples / 2)] * 32.0f) - 1);
        return sequence;
    }

    KaMod_StepSEQ seq;
};

TEST_F (KaMod_StepSEQTest, OrderedDirectionsVisitTheWindow)
{
    // The window runs from start to start + size, which is size + 1 steps, wrapping modulo 16.
    // Start 4 with size 3 gives 4..7, and backward begins at 7. Start 14 with size 3 gives 14, 15,
    // 0, 1.
    const struct
    {
        float direction, start, size;
        std::vector<int> expected;
        const char* label;
    } cases[] = {
        { 0, 0, 15, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0 }, "forward, 16 steps a bar" },
        { 1, 4, 3, { 7, 6, 5, 4, 7, 6 }, "backward" },
        { 2, 0, 3, { 0, 1, 2, 3, 2, 1, 0, 1 }, "ping-pong" },
        { 3, 0, 3, { 0, 1, 2, 3, 3, 2, 1, 0, 0 }, "ping-pong repeating the ends" },
        { 0, 14, 3, { 14, 15, 0, 1, 14 }, "a window wrapping past 15" },
        { 4, 9, 0, { 9, 9, 9 }, "a window of one step" },
    };

    for (const auto& c : cases)
    {
        set ("dir", c.direction);
        set ("start", c.start);
        set ("size", c.size);
        // Each case plays expected.size() steps from a fresh reset, so the position reached by the
        // previous case does not carry over.
        EXPECT_EQ (playSteps ((int) c.expected.size()), c.expected) << c.label;
    }
}

TEST_F (KaMod_StepSEQTest, RandomDirectionsStayInTheWindow)
{
    set ("start", 8.0f);
    // Start 8 with size 7 gives the window 8..15. The decoded index cannot exceed 15 because the
    // top level is 16/32.
    set ("size", 7.0f);

    // Direction 5 walks: over 64 steps with seed 11, each step must differ from the previous one
    // by exactly one.
    set ("dir", 5.0f);
    const auto walk = playSteps (64);
    for (size_t k = 0; k < walk.size(); ++k)
    {
        ASSERT_GE (walk[k], 8) << "step " << k;
        if (k > 0)
        {
            EXPECT_EQ (std::abs (walk[k] - walk[k - 1]), 1) << "the walk moves one step at a time, step " << k;
        }
    }

    // Direction 4 only has to stay in the window; there is no rule on step size.
    set ("dir", 4.0f);
    for (int step : playSteps (64))
    {
        ASSERT_GE (step, 8);
    }
}

TEST_F (KaMod_StepSEQTest, EveryDivisionRestartsTheWaveEvenOnTheSameStep)
{
    // Wave 4 with level 1 on step 10 (index 9), plus a one-step window at 9, so every division
    // replays the same step.
    setStep ("w", 10, 4.0f); // Up
    setStep ("vl", 10, 1.0f);
    set ("start", 9.0f);
    set ("size", 0.0f);
    seq.reset();
    katest::ModSourceRun run (500);
    run.play (seq, 3 * stepSamples, samplesPerBeat);

    for (int k = 0; k < 3; ++k)
    {
        // An Up wave restarted at each division reads about (n + 1) / 6000 at n samples in. That
        // is 101/6000 ≈ 0.0168 at sample 100 and 5991/6000 ≈ 0.9985 at sample 5990, in all three
        // divisions; a wave that kept running across the repeated step would fail the second and
        // third.
        EXPECT_NEAR (run.output[(size_t) (k * stepSamples + 100)], 101.0f / stepSamples, 2.5e-4f) << "division " << k;
        EXPECT_NEAR (run.output[(size_t) (k * stepSamples + 5990)], 5991.0f / stepSamples, 2.0e-3f) << "division " << k;
    }
}

TEST_F (KaMod_StepSEQTest, OffStepsAreSilentAndComeBackWithTheirLevel)
{
    setStep ("on", 2, 0.0f);
    // With step 2 (index 1) off, its output is 0 and decodes as −1. Switching it back on restores
    // its level of 2/32 without setting the level again.
    EXPECT_EQ (playSteps (3), (std::vector<int>{ 0, -1, 2 }));
    setStep ("on", 2, 1.0f);
    EXPECT_EQ (playSteps (3), (std::vector<int>{ 0, 1, 2 }));
}

TEST_F (KaMod_StepSEQTest, StoppedTransportHoldsTheLastValueAndShowsTheWindowStart)
{
    katest::ModSourceRun run (512);
    run.block (seq, 512);
    // Before any played block, the held output is 0.
    EXPECT_EQ (run.output[0], 0.0f) << "0 before it ever played";

    // 2 × 6000 + 700 = 12700 samples end 700 samples into the third step (index 2), whose level is
    // 3/32.
    run.play (seq, stepSamples * 2 + 700, samplesPerBeat);
    const float last = run.output.back();
    EXPECT_FLOAT_EQ (last, 3.0f / 32.0f);
    seq.timerCallback();
    // After timerCallback, the display shows step 2, the last one played.
    EXPECT_EQ ((int) seq.displayValue.getValue(), 2);

    // With the transport stopped, a new start leaves the output held at the last value. The
    // display moves to the window start 6, while getCurrentStep still reports 2.
    set ("start", 6.0f);
    run.output.clear();
    run.block (seq, 512);
    run.block (seq, 512);
    for (float v : run.output)
        ASSERT_EQ (v, last);
    seq.timerCallback();
    EXPECT_EQ ((int) seq.displayValue.getValue(), 6);
    EXPECT_EQ (seq.getCurrentStep(), 2);
}

TEST_F (KaMod_StepSEQTest, SpeedOutsideItsRangeKeepsTheRate)
{
    // 40 is out of range, so the rate set by the earlier speed 3 (1/16) stays in force.
    set ("spd", 40.0f);
    EXPECT_EQ (playSteps (3), (std::vector<int>{ 0, 1, 2 })) << "still 1/16";
}

// The manager fills this source's lists from outside, then initialises it: IDs pooled as the
// parameter table makes them must reach both the own list and the step map.
TEST (KaMod_StepSEQ, ManagerBuiltSourceTakesPooledIds)
{
    KaTrivex_ModManager manager;
    // This source's IDs carry the m2 prefix and come from the manager, not from the fixture's
    // wiring.
    auto& seq = *manager.getEngine (1, 2);
    const auto set = [&seq] (const juce::String& suffix, float value)
    { seq.parameterChanged (KaParamIdIndex::pooled ("m2_sseq_" + suffix), value); };

    seq.prepare ({ rate, 512, 2 });
    set ("spd", 3.0f);
    set ("start", 4.0f);
    for (int j = 1; j <= 16; ++j)
    {
        set ("w" + juce::String (j), 12.0f);
        set ("vl" + juce::String (j), (float) j / 32.0f);
    }
    // on6 is index 5, so a start of 4 yields 4, then −1 for the off step, then 6.
    set ("on6", 0.0f);

    katest::ModSourceRun run (512);
    run.play (seq, 3 * stepSamples, samplesPerBeat);
    std::vector<int> steps;
    for (int k = 0; k < 3; ++k)
        steps.push_back ((int) std::lround (run.output[(size_t) (k * stepSamples + stepSamples / 2)] * 32.0f) - 1);
    EXPECT_EQ (steps, (std::vector<int>{ 4, -1, 6 })) << "from step 4 at 1/16, step 6 off";
}

TEST_F (KaMod_StepSEQTest, ProcessAllocatesNothing)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out (512);
    // The IDs are built before the counter starts, so only parameter changes, tempo changes and
    // process calls are measured.
    const juce::String directionId ("m1_sseq_dir"), swingId ("m1_sseq_swg");

    katest::AllocationCounter counter;
    for (int b = 0; b < 300; ++b)
    {
        // Over 300 blocks, direction cycles through 0..5, swing through 0, 0.5 and 1, tempo climbs
        // from 200 to 499, and every 7th block passes false as the third argument.
        seq.parameterChanged (directionId, (float) (b % 6));
        seq.parameterChanged (swingId, (float) (b % 3) / 2.0f);
        seq.setBpm (200.0f + (float) b);
        seq.process (out.data(), context, b % 7 != 0, (float) b * 0.3f, 512);
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace
