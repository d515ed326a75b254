/*
 * Tests a phaser whose LFO, read from a 128-point table, sweeps three stages per channel between a
 * base frequency and a peak set by depth. The LFO shape is t squared, where t is a triangle that
 * rises from 0 to 1 and falls back. Each test prepares the unit in an FxUnitRig with 64-sample
 * blocks. It then reads internal state through getters: stage cutoffs and R, the LFO buffer,
 * phase, increment, depth and feedback, plus the rig's output gain.
 */
#include "fx/KaFxLib_Phaser.h"
#include "support/FxUnitRig.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

// The LFO shape: 0 at phases 0 and 1, with a pointed top of 1 at phase 0.5; phase 0.25 gives 0.25.
float shape (double x)
{
    const double t = 1.0 - std::abs (2.0 * x - 1.0);
    return (float) (t * t);
}

struct PhaserFixture : ::testing::Test
{
    katest::FxUnitRig rig{ rate, 64 };
    KaFxLib_Phaser phaser;

    void set (std::initializer_list<std::pair<const char*, float>> controls)
    {
        for (const auto& [id, value] : controls)
            phaser.setParameter (id, value);
    }
};

TEST_F (PhaserFixture, StagesSweepToTheirPeaksWithDepth)
{
    struct Case
    {
        float depthKnob;
        double peaks[3];
    };
    // Depth 0 and depth 1 set how far each stage climbs above its base of 33, 48 and 98 Hz.
    for (const auto& c : { Case{ 0.0f, { 93.0, 135.0, 276.0 } }, Case{ 1.0f, { 3290.0, 4785.0, 9770.0 } } })
    {
        KaFxLib_Phaser unit;
        unit.setParameter ("param1", 1.0f);
        unit.setParameter ("param2", c.depthKnob);
        rig.prepare (unit);

        double highest[3] = {};
        double lowest[3] = { 1.0e9, 1.0e9, 1.0e9 };
        auto signal = katest::Signals::make (2, (int) rate);
        // Every 16 samples the callback records the highest and lowest cutoff of each channel-0
        // stage, over one second at full LFO rate.
        rig.run (unit, signal, 16, [&]
                 {
                     for (int s = 0; s < 3; ++s)
                     {
                         highest[s] = std::max (highest[s], (double) unit.getStage (0, s).cutoffHz);
                         lowest[s] = std::min (lowest[s], (double) unit.getStage (0, s).cutoffHz);
                     } });

        const double bases[3] = { 33.0, 48.0, 98.0 };
        for (int s = 0; s < 3; ++s)
        {
            // The 128-point table has no point at the shape's pointed top and cuts it by 1.6 %.
            EXPECT_NEAR (highest[s], c.peaks[s], c.peaks[s] * 0.02) << "depth " << c.depthKnob << " stage " << s;
            EXPECT_NEAR (lowest[s], bases[s], 0.5) << "depth " << c.depthKnob << " stage " << s;
            // R stays at 0.7 for every stage whatever the depth.
            EXPECT_NEAR (unit.getStage (0, s).R, 0.7f, 1.0e-6f);
        }
    }
}

TEST_F (PhaserFixture, StereoOffsetLeadsChannelOneByPoint49Cycle)
{
    for (const bool offset : { false, true })
    {
        KaFxLib_Phaser unit;
        unit.setParameter ("param1", 1.0f);
        unit.setParameter ("button2", offset ? 1.0f : 0.0f);
        rig.prepare (unit);
        const double inc = unit.getIncrement();
        const double depth = unit.getDepth();

        // Away from the shape's pointed top, where the table is exact to 1e-4.
        rig.runSilence (unit, 1216);
        // After 1216 samples the phase is read; the next block fills the LFO buffer starting one
        // increment after it, hence k + 1.
        const double start = unit.getPhase();
        rig.runSilence (unit, 64);
        const auto& lfo = unit.getLfoBuffer();
        for (int k = 0; k < 64; k += 7)
        {
            const double phase = std::fmod (start + (k + 1) * inc, 1.0);
            EXPECT_NEAR (lfo.getSample (0, k), shape (phase) * depth, 1.0e-4) << k;
            // With button2 on, channel 1 reads the shape 0.49 of a cycle ahead of channel 0,
            // wrapping past 1.
            EXPECT_NEAR (lfo.getSample (1, k), shape (offset ? std::fmod (phase + 0.49, 1.0) : phase) * depth, 1.0e-4) << "offset " << offset << " at " << k;
        }
    }
}

TEST_F (PhaserFixture, ControlsMapToTheirRanges)
{
    // Untouched: depth expCurve (0.5), feedback 0.48, output gain 2.1.
    rig.prepare (phaser);
    rig.runSilence (phaser, 64);
    // Depth follows (20^x - 1) / 19, so 0.5 gives about 0.183 and 0.1 about 0.0186.
    EXPECT_NEAR (phaser.getDepth(), (std::pow (20.0, 0.5) - 1.0) / 19.0, 1.0e-5);
    EXPECT_NEAR (phaser.getFeedback(), 0.48, 1.0e-6);
    EXPECT_NEAR (rig.outputGain.getGainLinear(), 2.1f, 1.0e-6f);

    set ({ { "param3", 1.0f }, { "param4", 0.0f } });
    // A setting takes effect only once a block has run, so each set is followed by a block of
    // silence before the values are read.
    rig.runSilence (phaser, 64);
    EXPECT_NEAR (phaser.getFeedback(), 0.95f, 1.0e-6f) << "full feedback, positive";
    EXPECT_NEAR (rig.outputGain.getGainLinear(), 3.1f, 1.0e-5f);

    set ({ { "param4", 1.0f }, { "param2", 0.0f } });
    rig.runSilence (phaser, 64);
    // With param4 at 1 the gain is 2.1 plus 10^(12/20), about 6.08.
    EXPECT_NEAR (rig.outputGain.getGainLinear(), std::pow (10.0, 12.0 / 20.0) + 2.1, 1.0e-4);
    EXPECT_NEAR (phaser.getDepth(), (std::pow (20.0, 0.1) - 1.0) / 19.0, 1.0e-5);
}

TEST_F (PhaserFixture, WetSignalKeepsItsLevel)
{
    // Slowest LFO and 1 % feedback: the stages change only the phase of a sine, not its level.
    set ({ { "param1", 0.0f }, { "param3", 0.0f } });
    katest::FxUnitRig bigRig (rate, 512);
    bigRig.prepare (phaser);

    auto signal = katest::Signals::make (2, (int) rate);
    katest::Signals::sine (signal, 1000.0, rate, 0.5f);
    bigRig.run (phaser, signal);

    // Amplitude 0.5, input gain 0.5, output gain 2.1 (Gain control never set).
    const double expected = 0.5 * 0.5 * 2.1 / std::sqrt (2.0);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (signal.getRMSLevel (ch, (int) rate / 2, (int) rate / 2), expected, expected * 0.03) << ch;
}
} // namespace
