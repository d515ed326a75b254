/*
 * Checks the tremolo/panner: how its knobs map to a wave index, a rate and a gain, and how its
 * output behaves for the square shape, full-width panning, mono blocks, rate glides and reset. A
 * fixture holds one unit and a 48 kHz rig with 512-sample blocks. Each test sets controls through
 * set, prepares the unit, runs DC or noise through it, and reads samples or the unit's getters.
 */
#include "fx/kaFxLib_TremoloPanner.h"
#include "support/FxUnitRig.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

struct TremoloFixture : ::testing::Test
{
    katest::FxUnitRig rig{ rate, 512 };
    kaFxLib_TremoloPanner tremolo;

    // Applies the pairs in order, so a later pair for the same ID wins.
    void set (kaFxLib_TremoloPanner& unit, std::initializer_list<std::pair<const char*, float>> controls)
    {
        for (const auto& [id, value] : controls)
            unit.setParameter (id, value);
    }

    // Knob 2 for a rate in Hz: 0.1 x 120^v.
    static float rateKnob (double hz) { return (float) (std::log (hz / 0.1) / std::log (120.0)); }
};

TEST_F (TremoloFixture, ControlsMapToTheirRanges)
{
    // Shape index 6 is reached only at exactly 1.0; 0.99 still gives 5.
    const std::pair<float, int> shapes[] = { { 0.0f, 0 }, { 0.5f, 3 }, { 0.99f, 5 }, { 1.0f, 6 } };
    for (const auto& [knob, shape] : shapes)
    {
        tremolo.setParameter ("param1", knob);
        EXPECT_EQ (tremolo.getWaveIndex(), shape) << knob;
    }

    // The rate follows 0.1 x 120^v: 0.1 Hz, about 1.095 Hz at the midpoint, and 12 Hz.
    const std::pair<float, double> rates[] = { { 0.0f, 0.1 }, { 0.5f, 0.1 * std::sqrt (120.0) }, { 1.0f, 12.0 } };
    for (const auto& [knob, hz] : rates)
    {
        tremolo.setParameter ("param2", knob);
        EXPECT_NEAR (tremolo.getRateTarget(), hz, hz * 1.0e-4) << knob;
    }

    // The gain reads 0 dB, 4 dB and 16 dB at the three knob positions.
    const std::pair<float, double> gains[] = { { 0.0f, 1.0 }, { 0.5f, std::pow (10.0, 4.0 / 20.0) }, { 1.0f, std::pow (10.0, 16.0 / 20.0) } };
    for (const auto& [knob, gain] : gains)
    {
        tremolo.setParameter ("param4", knob);
        EXPECT_NEAR (tremolo.getGainControl(), gain, gain * 1.0e-5) << knob;
    }

    // The shape is still 6 from the last case above, so any change would show.
    tremolo.setParameter ("button1", 1.0f);
    tremolo.setParameter ("Param1", 0.0f);
    EXPECT_EQ (tremolo.getWaveIndex(), 6) << "buttons and other IDs change nothing";
}

TEST_F (TremoloFixture, SquareShapeGatesTheSecondHalfOfEachCycleWithTheFixedGain)
{
    // 0.1 Hz: one cycle in 10 s; the 5 Hz smoother rounds the edges off within a few tens of ms.
    set (tremolo, { { "param1", 1.0f }, { "param2", 0.0f }, { "param4", 0.0f } });
    rig.prepare (tremolo);

    // At 0.1 Hz, 10 s is exactly one cycle.
    auto signal = katest::Signals::make (2, (int) (10.0 * rate));
    katest::Signals::dc (signal, 1.0f);
    rig.run (tremolo, signal);

    for (int ch = 0; ch < 2; ++ch)
    {
        // With param4 at 0 the gain control is 1, so the 1.3 comes from the shape itself.
        EXPECT_NEAR (signal.getSample (ch, (int) (2.5 * rate)), 1.3f, 1.0e-3f) << "first half: 1 x 1.3";
        EXPECT_NEAR (signal.getSample (ch, (int) (4.8 * rate)), 1.3f, 1.0e-3f);
        EXPECT_NEAR (signal.getSample (ch, (int) (5.5 * rate)), 0.0f, 1.0e-3f) << "second half silent";
        EXPECT_NEAR (signal.getSample (ch, (int) (9.5 * rate)), 0.0f, 1.0e-3f);
        // 10 ms after the edge the smoother is partway down, between the two levels.
        EXPECT_LT (signal.getSample (ch, (int) (5.01 * rate)), 1.2f) << "the edge is rounded off, not cut";
        EXPECT_GT (signal.getSample (ch, (int) (5.01 * rate)), 0.1f);
    }
}

TEST_F (TremoloFixture, FullWidthPansInAntiphase)
{
    // Knob value about 0.481 gives 1 Hz; shape 0 at full width.
    set (tremolo, { { "param1", 0.0f }, { "param2", rateKnob (1.0) }, { "param3", 1.0f } });
    rig.prepare (tremolo);

    auto signal = katest::Signals::make (2, (int) (3.0 * rate));
    katest::Signals::dc (signal, 1.0f);
    rig.run (tremolo, signal);

    // The first 2 s let the smoothing settle; the last second holds one full cycle.
    const int from = (int) (2.0 * rate);
    for (int ch = 0; ch < 2; ++ch)
    {
        int peakAt = from;
        for (int i = from; i < signal.getNumSamples(); ++i)
            if (signal.getSample (ch, i) > signal.getSample (ch, peakAt))
                peakAt = i;

        EXPECT_GT (signal.getSample (ch, peakAt), 1.1f) << ch;
        // Wherever one channel peaks, the other must be nearly silent.
        EXPECT_LT (signal.getSample (1 - ch, peakAt), 0.05f) << "channel " << 1 - ch << " is quiet where " << ch << " peaks";
    }
}

TEST_F (TremoloFixture, MonoBlockIgnoresTheWidth)
{
    kaFxLib_TremoloPanner mono, stereo;
    // The fourth rig argument gives the mono rig a single channel.
    katest::FxUnitRig monoRig (rate, 256, 1.0f, 1), stereoRig (rate, 256);
    set (mono, { { "param2", rateKnob (3.0) }, { "param3", 1.0f } });
    set (stereo, { { "param2", rateKnob (3.0) }, { "param3", 0.0f } });
    monoRig.prepare (mono);
    stereoRig.prepare (stereo);

    auto a = katest::Signals::make (1, (int) rate);
    auto b = katest::Signals::make (2, (int) rate);
    katest::Signals::noise (a, 0.5f);
    katest::Signals::noise (b, 0.5f);
    monoRig.run (mono, a);
    stereoRig.run (stereo, b);

    // Both buffers were filled by the same noise call, so the mono unit at full width must match
    // the stereo unit at zero width on channel 0.
    for (int i = 0; i < a.getNumSamples(); i += 13)
        ASSERT_FLOAT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST_F (TremoloFixture, RateChangeGlidesWhileThePhaseRuns)
{
    rig.prepare (tremolo);
    // runSilence counts samples here: 128 samples fall short of the 240-sample glide, while 256
    // complete it.
    rig.runSilence (tremolo, 128);
    const float phaseBefore = tremolo.getPhase();

    tremolo.setParameter ("param2", 1.0f);
    rig.runSilence (tremolo, 128);
    EXPECT_GT (tremolo.getRateHz(), 0.1f);
    EXPECT_LT (tremolo.getRateHz(), 12.0f) << "floor (0.005 x 48000) = 240 samples of glide";
    EXPECT_GT (tremolo.getPhase(), phaseBefore);

    rig.runSilence (tremolo, 128);
    EXPECT_FLOAT_EQ (tremolo.getRateHz(), 12.0f);
}

TEST_F (TremoloFixture, ResetStartsTheGainFromSilence)
{
    rig.prepare (tremolo);
    auto signal = katest::Signals::make (2, (int) rate);
    katest::Signals::dc (signal, 1.0f);
    rig.run (tremolo, signal);

    tremolo.reset();
    EXPECT_EQ (tremolo.getPhase(), 0.0f);
    auto next = katest::Signals::make (2, 64);
    katest::Signals::dc (next, 1.0f);
    rig.run (tremolo, next);
    // Reset puts the phase at 0, and the smoother starts from zero, so the first output sample is
    // near silence.
    EXPECT_LT (std::abs (next.getSample (0, 0)), 1.0e-3f) << "shape 0 at phase 0 through an empty smoother";
}
} // namespace
