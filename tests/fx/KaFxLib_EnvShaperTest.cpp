/*
 * Tests for KaFxLib_EnvShaper through an FxUnitRig at 44.1 kHz in 256-sample blocks. burst()
 * builds a loud DC onset followed by a quiet DC tail. shaped() zeroes the output-gain knob,
 * prepares the unit, runs a burst and returns the result, so output over input is the shaper's own
 * gain. The tests check exact pass-through at zero knobs, the amounts and coefficients each knob
 * and button gives, the onset and tail boosts and cuts, sign inversion under strong cuts,
 * rate-independent timing, mono handling, and reset with flushing.
 */
#include "fx/KaFxLib_EnvShaper.h"
#include "support/FxUnitRig.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
double tenTo (double exponent) { return std::pow (10.0, exponent); }

struct EnvShaperFixture : ::testing::Test
{
    static constexpr double rate = 44100.0;

    katest::FxUnitRig rig{ rate, 256 };
    KaFxLib_EnvShaper shaper;

    void set (const char* id, float value) { shaper.setParameter (id, value); }

    // DC 0.5 on both channels for `onset` samples, then 0.001 for `tail` samples.
    static juce::AudioBuffer<float> burst (int onset, int tail, int numChannels = 2)
    {
        auto signal = katest::Signals::make (numChannels, onset + tail);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // 0.5 (-6 dB) for the onset, then 0.001 (-60 dB) for the tail.
            juce::FloatVectorOperations::fill (signal.getWritePointer (ch), 0.5f, onset);
            juce::FloatVectorOperations::fill (signal.getWritePointer (ch, onset), 0.001f, tail);
        }
        return signal;
    }

    // Output over input at `index`: the shaper's gain there (output gain knob at 0).
    juce::AudioBuffer<float> shaped (int onset, int tail)
    {
        set ("param3", 0.0f);
        rig.prepare (shaper);
        auto signal = burst (onset, tail);
        rig.run (shaper, signal);
        return signal;
    }
};

TEST_F (EnvShaperFixture, BothKnobsAtZeroPassTheSignalExactlyInEveryButtonState)
{
    // Bit 0 of buttons drives button1 and bit 1 drives button2, giving all four states.
    for (int buttons = 0; buttons < 4; ++buttons)
    {
        set ("param1", 0.0f);
        set ("param2", 0.0f);
        set ("param3", 0.0f);
        set ("button1", (buttons & 1) ? 1.0f : 0.0f);
        set ("button2", (buttons & 2) ? 1.0f : 0.0f);
        rig.prepare (shaper);

        auto signal = katest::Signals::make (2, 8192);
        katest::Signals::noise (signal, 0.9f);
        // Channel 1 is scaled by -0.3, so the two channels differ in both level and sign.
        signal.applyGain (1, 0, signal.getNumSamples(), -0.3f);
        auto input = signal;
        rig.run (shaper, signal);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_EQ (signal.getSample (ch, i), input.getSample (ch, i)) << "buttons " << buttons << ", channel " << ch << ", sample " << i;
    }
}

TEST_F (EnvShaperFixture, AmountsAndCoefficientsFollowKnobsAndButtons)
{
    struct Case
    {
        float attackKnob, sustainKnob;
        bool attackCut, sustainCut;
        double x, y;
        double a1, a2, d2, d3;
    };
    const double neutral = 0.99996835;
    // x and y fit 0.5 + 0.5 × knob when boosting. When cutting they fit 0.5 - 0.495 × knob for
    // attack and 0.5 - 0.4 × knob for sustain: knob 0.8 gives 0.9 boosted or 0.104 cut. Boosting
    // moves k[1] and k[5], cutting moves k[0] and k[4], and the other pair keeps its neutral
    // value.
    const Case cases[] = {
        { 0.0f, 0.0f, false, false, 0.5, 0.5, tenTo (-1.5), tenTo (-1.5), neutral, neutral },
        { 1.0f, 1.0f, false, false, 1.0, 1.0, tenTo (-1.5), tenTo (-4.0), neutral, 1.0 - tenTo (-3.15) },
        { 1.0f, 1.0f, true, true, 0.005, 0.1, tenTo (-3.975), tenTo (-1.5), 1.0 - tenTo (-3.42), neutral },
        { 0.8f, 0.5f, false, false, 0.9, 0.75, tenTo (-1.5), tenTo (-3.5), neutral, 1.0 - tenTo (-3.825) },
        { 0.8f, 0.5f, true, true, 0.104, 0.3, tenTo (-3.48), tenTo (-1.5), 1.0 - tenTo (-3.96), neutral },
    };

    for (const auto& c : cases)
    {
        set ("button1", c.attackCut ? 1.0f : 0.0f);
        set ("button2", c.sustainCut ? 1.0f : 0.0f);
        set ("param1", c.attackKnob);
        set ("param2", c.sustainKnob);

        const auto k = shaper.getCoefficients();
        const auto label = juce::String (c.attackKnob) + "/" + juce::String (c.sustainKnob) + (c.attackCut ? " cut" : " boost");
        EXPECT_NEAR (shaper.getAttackAmount(), c.x, 1.0e-6) << label;
        EXPECT_NEAR (shaper.getSustainAmount(), c.y, 1.0e-6) << label;
        // a1 and a2 span several decades, so their tolerance scales with the value.
        EXPECT_NEAR (k[0], c.a1, c.a1 * 1.0e-5) << label;
        EXPECT_NEAR (k[1], c.a2, c.a2 * 1.0e-5) << label;
        EXPECT_NEAR (k[4], c.d2, 1.0e-7) << label;
        EXPECT_NEAR (k[5], c.d3, 1.0e-7) << label;
        // k[2] and k[3] stay the same in every case, whatever the knobs and buttons.
        EXPECT_NEAR (k[2], tenTo (-1.4), 1.0e-8);
        EXPECT_NEAR (k[3], 1.0 - tenTo (-3.4), 1.0e-7);
    }
}

TEST_F (EnvShaperFixture, ButtonOneFlipsTheAttackAmountAtOnce)
{
    set ("param1", 0.8f);
    EXPECT_FLOAT_EQ (shaper.getAttackAmount(), 0.9f);
    set ("button1", 1.0f);
    // The button changes the amount immediately, with no prepare or processing in between.
    EXPECT_FLOAT_EQ (shaper.getAttackAmount(), 0.104f);
    set ("button1", 0.0f);
    EXPECT_FLOAT_EQ (shaper.getAttackAmount(), 0.9f);

    // "param4", "button3" and "button4" do nothing.
    const auto before = shaper.getCoefficients();
    set ("param4", 1.0f);
    set ("button3", 1.0f);
    set ("button4", 1.0f);
    // The whole coefficient set must be unchanged, not just one entry.
    EXPECT_EQ (shaper.getCoefficients(), before);
    EXPECT_FLOAT_EQ (shaper.getAttackAmount(), 0.9f);
}

TEST_F (EnvShaperFixture, AttackBoostRaisesAndCutLowersTheOnset)
{
    for (const bool cut : { false, true })
    {
        set ("param1", 1.0f);
        set ("param2", 0.0f);
        set ("button1", cut ? 1.0f : 0.0f);
        // The slow follower's attack coefficient is near 10^-4: it takes some 10^5 samples to arrive.
        auto out = shaped (150000, 0);

        // Sample 60 is early in the onset. A boost must lift it over 1.5 times the input and a cut
        // must drop it below half.
        const float onset = out.getSample (0, 60) / 0.5f;
        // The last onset sample must be back within 10% of unity.
        const float settled = out.getSample (0, 149999) / 0.5f;
        if (cut)
            EXPECT_LT (onset, 0.5f);
        else
            EXPECT_GT (onset, 1.5f);
        EXPECT_NEAR (settled, 1.0f, 0.1f) << (cut ? "cut" : "boost") << ": the bump passes";
    }
}

TEST_F (EnvShaperFixture, SustainBoostRaisesAndCutLowersTheTail)
{
    for (const bool cut : { false, true })
    {
        set ("param1", 0.0f);
        set ("param2", 1.0f);
        set ("button2", cut ? 1.0f : 0.0f);
        auto out = shaped (4000, 20000);

        // Sample 5000 into the quiet tail, on channel 1, compared with the 0.001 input.
        const float tail = out.getSample (1, 4000 + 5000) / 0.001f;
        if (cut)
            EXPECT_LT (tail, 0.9f);
        else
            EXPECT_GT (tail, 1.1f);
    }
}

TEST_F (EnvShaperFixture, StrongCutsOnALoudSignalInvertIt)
{
    set ("param1", 1.0f);
    set ("button1", 1.0f);
    set ("param2", 1.0f);
    set ("button2", 1.0f);
    set ("param3", 0.0f);
    // The output-gain knob is at 0, so any sign change comes from the shaper itself.
    rig.prepare (shaper);

    auto signal = katest::Signals::make (2, 512);
    katest::Signals::dc (signal, 1.0f);
    rig.run (shaper, signal);

    float lowest = 1.0f;
    for (int i = 0; i < signal.getNumSamples(); ++i)
        lowest = juce::jmin (lowest, signal.getSample (0, i));
    EXPECT_LT (lowest, -0.5f) << "the gain is not bounded below 0";
}

TEST_F (EnvShaperFixture, TimeConstantsCountSamplesWhateverTheRate)
{
    auto at = [] (double sampleRate)
    {
        katest::FxUnitRig r{ sampleRate, 256 };
        KaFxLib_EnvShaper s;
        s.setParameter ("param3", 0.0f); // the output gain's ramp is timed in seconds
        r.prepare (s);
        auto signal = burst (3000, 3000);
        r.run (s, signal);
        return signal;
    };

    // The same burst at 44.1 and 96 kHz must give identical samples, because the followers' time
    // constants are counted in samples.
    const auto slow = at (44100.0), fast = at (96000.0);
    for (int i = 0; i < slow.getNumSamples(); i += 7)
        ASSERT_EQ (slow.getSample (0, i), fast.getSample (0, i)) << "sample " << i;
}

TEST_F (EnvShaperFixture, AMonoBlockIsShapedByTwiceItsMagnitude)
{
    set ("param3", 0.0f);
    rig.prepare (shaper);
    auto stereo = burst (3000, 3000);
    rig.run (shaper, stereo);

    KaFxLib_EnvShaper mono;
    mono.setParameter ("param3", 0.0f);
    rig.prepare (mono);
    auto single = burst (3000, 3000, 1);
    rig.run (mono, single);

    // Exact match with the stereo run's channel 0: one channel must drive the followers the way
    // two equal channels do.
    for (int i = 0; i < single.getNumSamples(); ++i)
        ASSERT_EQ (single.getSample (0, i), stereo.getSample (0, i)) << "sample " << i;
}

TEST_F (EnvShaperFixture, ResetEmptiesTheFollowersAndQuietTailsFlushToZero)
{
    rig.prepare (shaper);
    auto signal = burst (1000, 0);
    rig.run (shaper, signal);
    // Makes sure the burst charged follower 0, so the zero check after reset means something.
    ASSERT_GT (shaper.getFollower (0), 0.5f);
    shaper.reset();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (shaper.getFollower (i), 0.0f);

    // A second burst charges the followers again. Two seconds of silence must then bring all four
    // to exactly zero, not just close to it.
    rig.run (shaper, signal);
    auto silence = katest::Signals::make (2, 44100 * 2);
    rig.run (shaper, silence);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (shaper.getFollower (i), 0.0f) << "follower " << i;
}
} // namespace
