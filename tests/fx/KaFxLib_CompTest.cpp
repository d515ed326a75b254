/*
 * Tests for KaFxLib_Comp, run on its own through an FxUnitRig at 48 kHz in 512-sample blocks.
 * set() writes a control through its index in kaFx_UnitParamIds(). start() sets the knobs at
 * indices 0 and 3 and then prepares the unit, so every later run() starts from those values. run()
 * takes its buffer by value and returns the processed copy. The tests cover the attack and release
 * curves and their coefficients, the step-response timing, the 8:1 static curve, linked stereo
 * detection, mono against stereo, the gain knob, reset, and flushing to zero.
 */
#include "fx/KaFxLib_Comp.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
double dbToGain (double dB) { return std::pow (10.0, dB / 20.0); }

// A compressor driven on its own at full mix, the way its slot drives it.
struct CompFixture : ::testing::Test
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    katest::FxUnitRig rig{ rate, block };
    KaFxLib_Comp comp;

    // control is a position in kaFx_UnitParamIds(), not an ID string.
    void set (int control, float value) { comp.setParameter (kaFx_UnitParamIds()[(size_t) control], value); }

    void start (float thresholdKnob, float gainKnob = 0.0f)
    {
        set (0, thresholdKnob);
        set (3, gainKnob);
        rig.prepare (comp);
    }

    juce::AudioBuffer<float> run (juce::AudioBuffer<float> signal)
    {
        rig.run (comp, signal);
        return signal;
    }

    static juce::AudioBuffer<float> dc (float value, int numSamples, int numChannels = 2)
    {
        auto signal = katest::Signals::make (numChannels, numSamples);
        katest::Signals::dc (signal, value);
        return signal;
    }
};

TEST_F (CompFixture, AttackAndReleaseTimesFollowTheCurve)
{
    struct Case
    {
        float knob;
        double attackMs, releaseMs;
    };
    // The times at knob 0, 0.5 and 1 run from 0.3 to 100 ms for attack and from 5 to 1000 ms for
    // release.
    const Case cases[] = { { 0.0f, 0.3, 5.0 }, { 0.5f, 18.52, 186.83 }, { 1.0f, 100.0, 1000.0 } };

    for (const auto& c : cases)
    {
        set (1, c.knob);
        set (2, c.knob);
        // Prepared again after the knobs change, so the coefficients are read at this fixture's
        // rate.
        rig.prepare (comp);

        EXPECT_NEAR (KaFxLib_Comp::attackMs (c.knob), c.attackMs, 0.005) << "knob " << c.knob;
        EXPECT_NEAR (KaFxLib_Comp::releaseMs (c.knob), c.releaseMs, 0.005) << "knob " << c.knob;

        // A one-pole coefficient that leaves e^-1.0023934841156006 of a step after the time.
        const auto expected = [] (double ms)
        { return std::exp (-1.0023934841156006 / (ms / 1000.0 * rate)); };
        // For example, the 0.3 ms attack is 14.4 samples, so the coefficient is exp(-1.00239 /
        // 14.4) ≈ 0.9328.
        EXPECT_NEAR (comp.getAttackCoefficient(), expected (c.attackMs), 2.0e-6) << "knob " << c.knob;
        EXPECT_NEAR (comp.getReleaseCoefficient(), expected (c.releaseMs), 2.0e-6) << "knob " << c.knob;
        // The detector's release uses a quarter of the gain release time.
        EXPECT_NEAR (comp.getDetectorReleaseCoefficient(), expected (c.releaseMs / 4.0), 2.0e-6) << "knob " << c.knob;
    }
}

TEST_F (CompFixture, GainFallsOverTheAttackTimeAndTheDetectorReleasesInAQuarterOfTheRelease)
{
    start (0.0f); // -40 dB
    // 18.5195 ms is the knob-0.5 attack time from the table above, and 888.9 samples round to 889.
    // The test relies on the attack knob of an untouched unit sitting at 0.5.
    const int attackSamples = (int) std::lround (18.5195 / 1000.0 * rate);

    // DC 24 dB over the threshold: a gain step from 1 to 1/8 of the overshoot in dB.
    auto out = run (dc ((float) (0.01 * dbToGain (24.0)), attackSamples));
    // The input is -16 dB against a -40 dB threshold. At 8:1 the output is -37 dB, so the gain
    // settles at -21 dB.
    const double target = dbToGain (-21.0);
    // After one attack time, the gain's remaining distance to its target, as a fraction of the
    // full step, should equal the same exp(-1.00239) factor as the coefficient.
    EXPECT_NEAR ((comp.getSmoothedGain() - target) / (1.0 - target), std::exp (-1.0023934841156006), 0.01);

    // A quarter of the knob-0.5 release is 46.7 ms, or 2242 samples of silence.
    run (dc (0.0f, (int) std::lround (186.83 / 4.0 / 1000.0 * rate)));
    // The detector envelope falls by that same factor from the input level.
    EXPECT_NEAR (comp.getEnvelope() / (0.01 * dbToGain (24.0)), std::exp (-1.0023934841156006), 0.01);
}

TEST_F (CompFixture, StaticCurveIsEightToOneAboveTheThreshold)
{
    struct Case
    {
        float thresholdKnob;
        double levelDb, expectedDb;
    };
    // Every 8 dB over the threshold come out as 1 dB over it; below it the level is untouched.
    const Case cases[] = {
        { 0.0f, -40.0 + 24.0, -40.0 + 3.0 },
        { 0.0f, -40.0 + 8.0, -40.0 + 1.0 },
        { 0.0f, -40.0 - 6.0, -40.0 - 6.0 },
        { 0.5f, -17.0 + 16.0, -17.0 + 2.0 },
        { 1.0f, 0.0, 0.0 }, // +6 dB: full scale passes
    };

    for (const auto& c : cases)
    {
        // A fresh unit for each case, so no envelope or gain carries over. Only the threshold knob
        // is set.
        KaFxLib_Comp fresh;
        fresh.setParameter ("param1", c.thresholdKnob);
        rig.prepare (fresh);
        auto signal = dc ((float) dbToGain (c.levelDb), (int) rate);
        rig.run (fresh, signal);
        // The last sample of one second of DC is taken as settled. For example, 24 dB over the
        // threshold comes out 3 dB over it.
        EXPECT_NEAR (katest::Measure::toDb (signal.getSample (1, (int) rate - 1)), c.expectedDb, 0.01) << "threshold knob " << c.thresholdKnob << ", level " << c.levelDb;
    }
}

TEST_F (CompFixture, SineTwentyFourDbOverTheThresholdSettlesThreeDbOverIt)
{
    start (0.0f);
    auto signal = katest::Signals::make (2, 2 * (int) rate);
    katest::Signals::sine (signal, 1000.0, rate, (float) (0.01 * dbToGain (24.0)));
    signal = run (signal);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (katest::Measure::toDb (katest::Measure::peak (signal, ch, (int) rate)), -40.0 + 3.0, 0.25) << "channel " << ch;
}

TEST_F (CompFixture, ALeftOnlySignalDrivesBothChannelsOnBothHalfWaves)
{
    start (0.0f);

    // Loud on the left, 40 dB quieter on the right: the right gets the left's gain.
    auto signal = katest::Signals::make (2, (int) rate);
    katest::Signals::sine (signal, 1000.0, rate, 0.5f);
    juce::FloatVectorOperations::multiply (signal.getWritePointer (1), 0.01f, signal.getNumSamples());
    signal = run (signal);
    // A left peak under 0.25 means the 0.5 sine was cut by more than 6 dB.
    EXPECT_LT (katest::Measure::peak (signal, 0, (int) rate / 2), 0.5f * 0.5f);
    for (int i = 0; i < signal.getNumSamples(); i += 97)
        EXPECT_FLOAT_EQ (signal.getSample (1, i), 0.01f * signal.getSample (0, i)) << "sample " << i;

    // A negative level presses as hard as a positive one.
    KaFxLib_Comp negative;
    negative.setParameter ("param1", 0.0f);
    rig.prepare (negative);
    auto low = dc (-0.5f, (int) rate);
    low.clear (1, 0, low.getNumSamples());
    rig.run (negative, low);
    // 0.5 over a 0.01 threshold is a ratio of 50. At 8:1 this leaves 50^(1/8) ≈ 1.631, so the
    // output is about -0.01631, with the sign kept.
    EXPECT_NEAR (low.getSample (0, (int) rate - 1), -0.01 * std::pow (50.0, 1.0 / 8.0), 1.0e-5);
}

TEST_F (CompFixture, OneChannelIsCompressedLikeTwoEqualOnes)
{
    start (0.0f);
    auto stereo = run (dc (0.3f, block * 20));

    KaFxLib_Comp mono;
    mono.setParameter ("param1", 0.0f);
    rig.prepare (mono);
    auto single = dc (0.3f, block * 20, 1);
    rig.run (mono, single);

    for (int i = 0; i < single.getNumSamples(); i += 101)
        EXPECT_FLOAT_EQ (single.getSample (0, i), stereo.getSample (0, i)) << "sample " << i;
}

TEST_F (CompFixture, GainKnobAddsUpToTwelveDbAndButtonsDoNothing)
{
    struct Case
    {
        float knob;
        double dB;
    };
    // The rows fit 12 × knob² dB: knob 0.5 gives 3 dB.
    for (const auto& c : { Case{ 0.0f, 0.0 }, Case{ 0.5f, 3.0 }, Case{ 1.0f, 12.0 } })
    {
        KaFxLib_Comp fresh;
        fresh.setParameter ("param4", c.knob);
        for (const auto* button : { "button1", "button2", "button3", "button4" })
            fresh.setParameter (button, 1.0f);
        // Holds the rig's outputGain at unity and resets it to that value, so only the comp's own
        // gain knob shows.
        rig.outputGain.setGainLinear (1.0f);
        rig.outputGain.reset();
        rig.prepare (fresh);

        auto signal = dc (0.25f, block * 4);
        rig.run (fresh, signal);
        // The expected level assumes a 0.25 DC level is not compressed at a fresh unit's
        // threshold. Setting all four buttons must change nothing.
        EXPECT_NEAR (signal.getSample (0, signal.getNumSamples() - 1), 0.25 * dbToGain (c.dB), 1.0e-5) << "gain knob " << c.knob;
    }
}

TEST_F (CompFixture, ResetClearsTheDetectorButKeepsTheGain)
{
    start (0.0f);
    run (dc (0.5f, block * 4));
    const float gain = comp.getSmoothedGain();
    // Makes sure compression really happened before reset, so the later equality means something.
    ASSERT_LT (gain, 0.5f);

    comp.reset();
    EXPECT_EQ (comp.getEnvelope(), 0.0f);
    EXPECT_EQ (comp.getSmoothedGain(), gain);
}

TEST_F (CompFixture, ReleaseTailFlushesToZero)
{
    start (0.0f);
    run (dc (0.5f, block * 4));
    run (dc (0.0f, (int) rate * 2));
    // The envelope must be exactly zero after two seconds of silence, not merely tiny, while the
    // gain has come back to unity.
    EXPECT_EQ (comp.getEnvelope(), 0.0f);
    EXPECT_NEAR (comp.getSmoothedGain(), 1.0f, 1.0e-3);
}
} // namespace
