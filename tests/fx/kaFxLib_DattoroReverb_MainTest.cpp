/*
 * Exercises the reverb unit in two settings: alone on an FxUnitRig at 44.1 kHz with 512-sample
 * blocks, and as type 11 inside a running KaFxLib_FxSlotUnit that is driven by named parameter
 * changes. The direct tests read internals through getTank and getInput to check line lengths, the
 * modulation range, pre-delay, the control mappings and the damping ramp. They then check
 * behaviour at the output: level, mono summing, DC, tail length, recovery from non-finite input
 * and the absence of allocation. Clearing is tested both as shares on the unit and as the slot
 * holding silent while its lines clear.
 */
#include "fx/kaFxLib_DattoroReverb_Main.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "support/AllocationCounter.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double rate = 44100.0;

// Prewarped bilinear term tan (π fc / fs) of a first-order filter. For 50 Hz at 44.1 kHz it is
// about 0.00356, and the expected coefficients are built from it.
double firstOrderN (double cutoff, double sampleRate) { return std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate); }

// Index of the first sample whose magnitude exceeds `threshold`, or -1.
int onset (const juce::AudioBuffer<float>& buffer, int channel, float threshold)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > threshold)
            return i;
    return -1;
}

struct ReverbFixture : ::testing::Test
{
    katest::FxUnitRig rig{ rate, 512 };
    kaFxLib_DattoroReverb_Main reverb;

    // Indices select from kaFx_UnitParamIds, so { 3, 1.0f } sets the fourth parameter to full. The
    // tests use 0 for pre-delay, 1 for decay, 2 for HiDamp and 3 for gain.
    void set (kaFx_FxUnitBase& unit, std::initializer_list<std::pair<int, float>> controls)
    {
        for (const auto& [index, value] : controls)
            unit.setParameter (kaFx_UnitParamIds()[(size_t) index], value);
    }

    // Two channels of noise at 0.5 with a fixed seed. The tests that compare two runs rely on
    // equal seeds giving equal input.
    juce::AudioBuffer<float> noise (double seconds, double sampleRate = rate, juce::int64 seed = 12345)
    {
        auto signal = katest::Signals::make (2, (int) (seconds * sampleRate));
        katest::Signals::noise (signal, 0.5f, seed);
        return signal;
    }

    juce::AudioBuffer<float> silence (double seconds, double sampleRate = rate)
    {
        auto signal = katest::Signals::make (2, (int) (seconds * sampleRate));
        signal.clear();
        return signal;
    }
};

TEST_F (ReverbFixture, LinesTakeTheirLengthsFromTheRateExceptTheInputStage)
{
    struct Case
    {
        double sampleRate;
        int delays[4], allpasses[2], modulated[2];
    };
    // At 44.1 kHz the single-precision seconds come out one sample short for four of the lines.
    const auto scaled = [] (int n, double r)
    { return (int) std::floor (n * r / 44100.0); };
    const Case cases[] = {
        { 44100.0, { 352, 266, 1066, 120 }, { 1799, 2655 }, { 688, 908 } },
        { 48000.0, { scaled (353, 48000.0), scaled (266, 48000.0), scaled (1066, 48000.0), scaled (121, 48000.0) }, { scaled (1800, 48000.0), scaled (2656, 48000.0) }, { scaled (688, 48000.0), scaled (908, 48000.0) } },
        { 96000.0, { scaled (353, 96000.0), scaled (266, 96000.0), scaled (1066, 96000.0), scaled (121, 96000.0) }, { scaled (1800, 96000.0), scaled (2656, 96000.0) }, { scaled (688, 96000.0), scaled (908, 96000.0) } },
    };

    for (const auto& c : cases)
    {
        katest::FxUnitRig localRig (c.sampleRate, 256);
        kaFxLib_DattoroReverb_Main unit;
        localRig.prepare (unit);
        const auto& tank = unit.getTank();

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (tank.getDelayLength (i), c.delays[i]) << c.sampleRate << " Hz, delay " << i + 1;
        for (int side = 0; side < 2; ++side)
        {
            EXPECT_EQ (tank.getAllpassLength (side), c.allpasses[side]) << c.sampleRate << " Hz, side " << side;
            EXPECT_EQ (tank.getModulatedAllpass (side).getNominalSamples(), c.modulated[side]) << c.sampleRate << " Hz, side " << side;
            EXPECT_FLOAT_EQ (tank.getAllpass (side).getCoefficient(), 0.51f);
            EXPECT_FLOAT_EQ (tank.getModulatedAllpass (side).getCoefficient(), 0.7f);
        }

        // The diffusers keep 142, 107, 379 and 277 samples at every rate, the last two truncated by one.
        const int diffusers[] = { 142, 107, 378, 276 };
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (unit.getInput().getDiffuser (i).getDelaySamples(), diffusers[i]) << c.sampleRate << " Hz, diffuser " << i;
        // The pre-delay ring holds one second, so its length in samples equals the rate.
        EXPECT_EQ (unit.getInput().getRingLength(), (int) c.sampleRate);
    }
}

TEST_F (ReverbFixture, ModulatedDelaysSwingSixteenSamplesBelowTheirNominalLength)
{
    // 16-sample blocks see every refresh of the read; one LFO cycle is 10 s.
    katest::FxUnitRig fineRig (rate, 16);
    fineRig.prepare (reverb);

    // lowest starts far above any delay and highest at zero, so the first reading replaces both.
    float lowest[2] = { 1.0e9f, 1.0e9f }, highest[2] = { 0.0f, 0.0f };
    auto signal = silence (10.5);
    // The callback runs after every 16-sample block and keeps the extremes of each side's
    // modulated delay.
    fineRig.run (reverb, signal, 16, [&]
                 {
                     for (int side = 0; side < 2; ++side)
                     {
                         const float d = reverb.getTank().getModulatedAllpass (side).getModulatedDelaySamples();
                         lowest[side] = std::min (lowest[side], d);
                         highest[side] = std::max (highest[side], d);
                     } });

    const float nominal[] = { 688.0f, 908.0f };
    for (int side = 0; side < 2; ++side)
    {
        // The swing must stay within [nominal − 16, nominal] with a 0.001 margin. The last two
        // checks require it to come within 0.1 of both ends, so a narrower swing fails.
        EXPECT_GE (lowest[side], nominal[side] - 16.0f - 1.0e-3f) << "side " << side;
        EXPECT_LE (highest[side], nominal[side] + 1.0e-3f) << "side " << side;
        EXPECT_LT (lowest[side], nominal[side] - 15.9f) << "side " << side << " reaches the short end";
        EXPECT_GT (highest[side], nominal[side] - 0.1f) << "side " << side << " reaches the nominal length";
    }
}

TEST_F (ReverbFixture, PreDelayMovesTheOnsetByUpToHalfASecond)
{
    struct Case
    {
        float pre;
        int samples;
        double earliest, latest;
    };
    // Without pre-delay the right side's first delay (266 samples) is the shortest path.
    for (const auto& c : { Case{ 0.0f, 0, 0.0, 0.01 }, Case{ 1.0f, 22050, 0.5, 0.52 } })
    {
        kaFxLib_DattoroReverb_Main unit;
        set (unit, { { 0, c.pre } });
        rig.prepare (unit);

        auto signal = silence (0.6);
        katest::Signals::impulse (signal);
        rig.run (unit, signal);

        // Full pre-delay is 22050 samples, half a second at 44.1 kHz, hence the 0.5 to 0.52 s
        // window. Without pre-delay, the 266-sample path arrives after about 6 ms, inside the 10
        // ms bound.
        EXPECT_EQ (unit.getInput().getPreDelaySamples(), c.samples) << "pre " << c.pre;
        for (int ch = 0; ch < 2; ++ch)
        {
            // First sample above 1e-4; −1 means nothing came through, and the assert stops there.
            const int first = onset (signal, ch, 1.0e-4f);
            ASSERT_GE (first, 0) << "pre " << c.pre << " channel " << ch;
            EXPECT_GE (first / rate, c.earliest) << "pre " << c.pre << " channel " << ch;
            EXPECT_LT (first / rate, c.latest) << "pre " << c.pre << " channel " << ch;
        }
    }
}

TEST_F (ReverbFixture, ControlsMapDecayDampingAndGain)
{
    // The 0.25 point lands halfway along the 0.715 span: 0.28 + 0.3575 = 0.6375.
    EXPECT_FLOAT_EQ (kaFxLib_DattoroReverb_Main::decayFor (0.0f), 0.28f);
    EXPECT_FLOAT_EQ (kaFxLib_DattoroReverb_Main::decayFor (1.0f), 0.995f);
    EXPECT_FLOAT_EQ (kaFxLib_DattoroReverb_Main::decayFor (0.25f), 0.28f + 0.715f * 0.5f);

    // HiDamp 0 gives the highest cut-off, 1 the lowest; 0.5 lands at (sqrt 8 - 1) / 7.
    struct Case
    {
        float hiDamp;
        double cutoff;
    };
    // The three cut-offs fit 400 + 5400 × (8^(1 − v) − 1) / 7, so v = 0.5 gives about 1810 Hz.
    for (const auto& c : { Case{ 0.0f, 5800.0 }, Case{ 0.5f, 400.0 + 5400.0 * (std::sqrt (8.0) - 1.0) / 7.0 }, Case{ 1.0f, 400.0 } })
    {
        katest::FxUnitRig localRig (rate, 256);
        kaFxLib_DattoroReverb_Main unit;
        set (unit, { { 2, c.hiDamp }, { 3, 1.0f } });
        localRig.prepare (unit);
        // Gain control 1 gives 10^0.6 ≈ 3.98, which is +12 dB, and it is checked straight after
        // preparation.
        EXPECT_NEAR (unit.getGain(), std::pow (10.0, 0.6), 1.0e-5);

        // The damping restarts from 0 at preparation and reaches its target on the 17th block (floor (0.0004 x 44100)).
        localRig.runSilence (unit, 16 * 256);
        // At HiDamp 1 only the settled value is checked.
        if (c.hiDamp < 1.0f)
        {
            EXPECT_LT (unit.getTank().getDamping(), unit.getTank().getDampingTarget()) << "hiDamp " << c.hiDamp;
        }
        localRig.runSilence (unit, 256);
        EXPECT_FLOAT_EQ (unit.getTank().getDamping(), unit.getTank().getDampingTarget()) << "hiDamp " << c.hiDamp;

        const double n = firstOrderN (c.cutoff, rate);
        // Filters 2 and 3 carry the damping cut-off. A JUCE first-order set is stored as b0, b1,
        // a1, so index 0 is n / (1 + n) and index 2 is (n − 1) / (n + 1), and both channels must
        // hold the same b0.
        const auto* low = localRig.channelFilters[2]->coefficients->getRawCoefficients();
        EXPECT_NEAR (low[0], n / (1.0 + n), 2.0e-4) << "hiDamp " << c.hiDamp;
        EXPECT_NEAR (low[2], (n - 1.0) / (n + 1.0), 4.0e-4) << "hiDamp " << c.hiDamp;
        EXPECT_EQ (localRig.channelFilters[3]->coefficients->getRawCoefficients()[0], low[0]);

        // Filters 0 and 1 are fixed 50 Hz high-passes: b0 = 1 / (1 + h) ≈ 0.99645, b1 = −b0 and a1
        // = (h − 1) / (h + 1).
        const double h = firstOrderN (50.0, rate);
        for (int f = 0; f < 2; ++f)
        {
            const auto* high = localRig.channelFilters[f]->coefficients->getRawCoefficients();
            EXPECT_NEAR (high[0], 1.0 / (1.0 + h), 1.0e-6) << "high-pass " << f;
            EXPECT_NEAR (high[1], -1.0 / (1.0 + h), 1.0e-6) << "high-pass " << f;
            EXPECT_NEAR (high[2], (h - 1.0) / (h + 1.0), 1.0e-6) << "high-pass " << f;
        }
    }
}

TEST_F (ReverbFixture, GainOfOneRaisesTheWetSignalByTwelveDecibels)
{
    // A separate rig, so the two units share no filter state.
    katest::FxUnitRig loudRig (rate, 512);
    kaFxLib_DattoroReverb_Main quiet, loud;
    set (quiet, { { 3, 0.0f } });
    set (loud, { { 3, 1.0f } });
    rig.prepare (quiet);
    loudRig.prepare (loud);

    auto a = noise (1.0), b = noise (1.0);
    rig.run (quiet, a);
    loudRig.run (loud, b);

    for (int ch = 0; ch < 2; ++ch)
    {
        // RMS from sample 22050 on, skipping the first half second; 12 dB is a ratio of 10^0.6 ≈
        // 3.981.
        const double ratio = katest::Measure::rms (b, ch, 22050) / katest::Measure::rms (a, ch, 22050);
        EXPECT_NEAR (ratio, std::pow (10.0, 12.0 / 20.0), 1.0e-3) << "channel " << ch;
    }
}

TEST_F (ReverbFixture, InputIsSummedToMono)
{
    // Each run gets a fresh unit and rig and the same seeded noise, so only the channel gains
    // differ between runs.
    auto runWith = [this] (float leftGain, float rightGain)
    {
        katest::FxUnitRig localRig (rate, 512);
        kaFxLib_DattoroReverb_Main unit;
        localRig.prepare (unit);
        auto signal = noise (0.5);
        signal.applyGain (0, 0, signal.getNumSamples(), leftGain);
        signal.applyGain (1, 0, signal.getNumSamples(), rightGain);
        localRig.run (unit, signal);
        return signal;
    };

    const auto leftOnly = runWith (1.0f, 0.0f);
    const auto rightOnly = runWith (0.0f, 1.0f);
    // Left-only and right-only inputs must give identical outputs on both channels, as summing the
    // input to mono before processing gives.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < leftOnly.getNumSamples(); ++i)
            ASSERT_EQ (leftOnly.getSample (ch, i), rightOnly.getSample (ch, i)) << "channel " << ch << " sample " << i;
    // Guards against both runs being silent, which would pass the comparison trivially.
    EXPECT_GT (katest::Measure::rms (leftOnly, 0, 11025), 0.01);

    // Opposite polarities cancel in the sum, so nothing may come out.
    const auto opposite = runWith (1.0f, -1.0f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (katest::Measure::peak (opposite, ch), 1.0e-6f) << "channel " << ch;
}

TEST_F (ReverbFixture, MonoBlockRunsTheLeftSideOfTheHalvedInput)
{
    // One channel enters at half level; a stereo pair enters as 0.707 x their half-level sum.
    katest::FxUnitRig monoRig (rate, 512, 1.0f, 1);
    kaFxLib_DattoroReverb_Main mono;
    monoRig.prepare (mono);
    auto monoSignal = katest::Signals::make (1, (int) (0.5 * rate));
    katest::Signals::noise (monoSignal, 0.5f);
    monoRig.run (mono, monoSignal);

    rig.prepare (reverb);
    auto stereo = noise (0.5);
    // With the 0.5 / 0.707 factor the stereo entry becomes 0.25 × (L + R). That equals the mono
    // entry 0.5 × m when both channels carry m.
    stereo.applyGain (0.5f / 0.707f);
    rig.run (reverb, stereo);

    double difference = 0.0;
    for (int i = 0; i < monoSignal.getNumSamples(); ++i)
        difference += std::pow ((double) monoSignal.getSample (0, i) - stereo.getSample (0, i), 2.0);
    const double level = katest::Measure::rms (stereo, 0);
    EXPECT_GT (level, 0.01);
    // The RMS of the sample differences on channel 0 must stay below 0.1% of the stereo output's
    // RMS.
    EXPECT_LT (std::sqrt (difference / monoSignal.getNumSamples()), level * 1.0e-3);
}

TEST_F (ReverbFixture, OutputCarriesNoDc)
{
    rig.prepare (reverb);
    auto signal = katest::Signals::make (2, (int) (4.0 * rate));
    // A constant 0.5 for four seconds. Only the last second is judged, after the 50 Hz high-passes
    // have had three seconds to remove the step.
    katest::Signals::dc (signal, 0.5f);
    rig.run (reverb, signal);

    for (int ch = 0; ch < 2; ++ch)
    {
        double sum = 0.0;
        const int start = (int) (3.0 * rate);
        for (int i = start; i < signal.getNumSamples(); ++i)
            sum += signal.getSample (ch, i);
        EXPECT_LT (std::abs (sum / (signal.getNumSamples() - start)), 1.0e-4) << "channel " << ch;
        EXPECT_LT (katest::Measure::peak (signal, ch, start), 1.0e-3f) << "channel " << ch;
    }
}

TEST_F (ReverbFixture, TailTimeRisesWithDecay)
{
    // The time for the tail to fall 20 dB below its level when the burst ends, in 10 ms windows.
    auto twentyDbTime = [this] (float decayControl)
    {
        katest::FxUnitRig localRig (rate, 512);
        kaFxLib_DattoroReverb_Main unit;
        set (unit, { { 1, decayControl } });
        localRig.prepare (unit);

        // A 0.2 s burst opens 40 s of silence. The reference is the RMS of the first 10 ms window
        // after the burst ends, and the tail time is the start of the first later window below a
        // tenth of it, which is −20 dB.
        const int burst = (int) (0.2 * rate);
        auto signal = silence (40.0);
        auto source = noise (0.2);
        for (int ch = 0; ch < 2; ++ch)
            signal.copyFrom (ch, 0, source, ch, 0, burst);
        localRig.run (unit, signal);

        const int window = (int) (0.01 * rate);
        const double reference = katest::Measure::rms (signal, 0, burst, window);
        for (int start = burst; start + window <= signal.getNumSamples(); start += window)
            if (katest::Measure::rms (signal, 0, start, window) < reference * 0.1)
                return (start - burst) / rate;
        // If the tail never falls that far, 1e9 comes back and fails the 40 s bound.
        return 1.0e9;
    };

    double previous = 0.0;
    for (const float decayControl : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        const double seconds = twentyDbTime (decayControl);
        // Times must rise strictly from one decay setting to the next.
        EXPECT_GT (seconds, previous) << "decay " << decayControl;
        EXPECT_LT (seconds, 40.0) << "decay " << decayControl;
        previous = seconds;
    }
}

TEST_F (ReverbFixture, QuietFeedbackIsZeroAtTheNextBlock)
{
    set (reverb, { { 1, 0.0f } });
    rig.prepare (reverb);
    auto signal = noise (0.2);
    rig.run (reverb, signal);
    // The feedback is non-zero first, so the later zeros show it was cleared and not merely never
    // set.
    EXPECT_NE (reverb.getTank().getFeedback (0), 0.0f);

    // Eight silent seconds at the shortest decay must bring the feedback to exactly zero, not just
    // to tiny values.
    rig.runSilence (reverb, (int) (8.0 * rate));
    EXPECT_EQ (reverb.getTank().getFeedback (0), 0.0f);
    EXPECT_EQ (reverb.getTank().getFeedback (1), 0.0f);
}

TEST_F (ReverbFixture, RaisingThePreDelayAgainNeverReplaysOldInput)
{
    set (reverb, { { 0, 0.5f }, { 1, 0.0f } });
    rig.prepare (reverb);
    auto signal = noise (1.0);
    rig.run (reverb, signal);

    // Pre-delay off while the input goes on, then silence until the tail has died away.
    set (reverb, { { 0, 0.0f } });
    auto more = noise (1.0, rate, 4321);
    rig.run (reverb, more);
    rig.runSilence (reverb, (int) (8.0 * rate));

    // Back to 0.5 of pre-delay with the tank silent, so any output could only come from earlier
    // input still held in the pre-delay line.
    set (reverb, { { 0, 0.5f } });
    auto after = silence (1.0);
    rig.run (reverb, after);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (katest::Measure::peak (after, ch), 1.0e-6f) << "channel " << ch;
}

TEST_F (ReverbFixture, NonFiniteInputDoesNotSilenceTheReverb)
{
    rig.prepare (reverb);
    auto first = noise (0.2);
    // A NaN on the left and an infinity on the right inside the first 0.2 s.
    first.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    first.setSample (1, 2000, std::numeric_limits<float>::infinity());
    rig.run (reverb, first);

    auto next = noise (1.0, rate, 777);
    rig.run (reverb, next);
    // The next second of fresh noise must come out finite at every sample and still be audible
    // from half a second on, so the bad values neither spread nor mute the reverb.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < next.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (next.getSample (ch, i))) << "channel " << ch << " sample " << i;
        EXPECT_GT (katest::Measure::rms (next, ch, 22050), 0.01) << "channel " << ch;
    }
}

TEST_F (ReverbFixture, RunsWithoutAllocatingAfterPrepare)
{
    rig.prepare (reverb);
    auto signal = noise (0.5);
    const auto& ids = kaFx_UnitParamIds();

    // Every control moves while it runs, and a reset comes in the middle.
    const std::function<void()> afterBlock = [&, block = 0]() mutable
    {
        ++block;
        reverb.setParameter (ids[(size_t) (block % 4)], (float) (block % 7) / 6.0f);
        if (block == 20)
            reverb.reset();
    };

    katest::AllocationCounter counter;
    rig.run (reverb, signal, 512, afterBlock);
    EXPECT_EQ (counter.count(), 0u);
}

// Lines zeroed a share at a time and then reset leave the reverb exactly as a reset alone does, and
// only what was written since the last clear counts: the pre-delay ring only once a pre-delay ran.
TEST_F (ReverbFixture, LinesClearedAShareAtATimeEndAsAResetLeavesThem)
{
    for (const float preDelay : { 0.0f, 0.5f })
    {
        // Two identical units per case: whole is only reset, while shared is first cleared in
        // shares. Pre-delay 0 and 0.5 cover both cases of the ring.
        katest::FxUnitRig rigs[2]{ { rate, 512 }, { rate, 512 } };
        kaFxLib_DattoroReverb_Main whole, shared;
        kaFxLib_DattoroReverb_Main* reverbs[2]{ &whole, &shared };
        for (int r = 0; r < 2; ++r)
        {
            set (*reverbs[r], { { 0, preDelay }, { 1, 0.9f } });
            rigs[r].prepare (*reverbs[r]);
            EXPECT_EQ (reverbs[r]->getLinesLeftToClear(), 0) << "prepared lines are zero";
            auto signal = noise (1.5);
            rigs[r].run (*reverbs[r], signal);
        }

        const int ring = shared.getInput().getRingLeftToClear();
        EXPECT_EQ (ring, preDelay > 0.0f ? shared.getInput().getRingLength() : 0) << "pre-delay " << preDelay;
        // The unit's total is the pre-delay ring's part plus the tank's.
        EXPECT_EQ (shared.getLinesLeftToClear(), ring + shared.getTank().getLinesLeftToClear());
        EXPECT_GT (shared.getTank().getLinesLeftToClear(), 0);

        // Each call must remove a full share or whatever is left, so 2500 left would go 997, 997,
        // 506.
        constexpr int share = 997;
        while (shared.getLinesLeftToClear() > 0)
        {
            const int before = shared.getLinesLeftToClear();
            shared.clearLinesShare (share);
            ASSERT_EQ (before - shared.getLinesLeftToClear(), juce::jmin (share, before));
        }

        // After both resets, the same seeded noise must give byte-identical output, so clearing in
        // shares leaves nothing behind that a reset alone would not.
        whole.reset();
        shared.reset();
        auto expected = noise (0.5, rate, 777), actual = noise (0.5, rate, 777);
        rigs[0].run (whole, expected);
        rigs[1].run (shared, actual);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch), sizeof (float) * (size_t) expected.getNumSamples()), 0)
                << "pre-delay " << preDelay << ", channel " << ch;
    }
}

//==============================================================================
// Type 11 in a running slot at 44.1 kHz.
struct ReverbSlotFixture : ::testing::Test
{
    static constexpr int block = 512;

    static void set (KaFxLib_FxSlotUnit& slot, const char* suffix, float value)
    {
        // Slot parameters are addressed by name, with the fx1_ prefix.
        slot.parameterChanged (juce::String ("fx1_") + suffix, value);
    }

    static void render (KaFxLib_FxSlotUnit& slot, juce::AudioBuffer<float>& signal)
    {
        juce::dsp::AudioBlock<float> all (signal);
        // Feeds the buffer in 512-sample sub-blocks with a shorter final one: 0.1 s is 4410
        // samples, eight full blocks and 314.
        for (int start = 0; start < signal.getNumSamples(); start += block)
        {
            const int n = juce::jmin (block, signal.getNumSamples() - start);
            auto sub = all.getSubBlock ((size_t) start, (size_t) n);
            slot.process (juce::dsp::ProcessContextReplacing<float> (sub), n);
        }
    }

    static void renderNoise (KaFxLib_FxSlotUnit& slot, double seconds, juce::int64 seed = 12345)
    {
        auto signal = katest::Signals::make (2, (int) (seconds * rate));
        katest::Signals::noise (signal, 0.5f, seed);
        render (slot, signal);
    }

    static void renderSilence (KaFxLib_FxSlotUnit& slot, double seconds)
    {
        auto signal = katest::Signals::make (2, (int) (seconds * rate));
        signal.clear();
        render (slot, signal);
    }

    // A running reverb with the brightest damping and the wet signal only.
    static void startReverb (KaFxLib_FxSlotUnit& slot)
    {
        set (slot, "mix", 1.0f);
        set (slot, "k3", 0.0f);
        set (slot, "typ", 11.0f);
        set (slot, "on", 1.0f);
        slot.prepare (rate, block);
    }

    // Energy above 2.5 kHz over energy below 1 kHz in the tail of a short burst, in dB.
    static double tailTilt (KaFxLib_FxSlotUnit& slot)
    {
        auto signal = katest::Signals::make (2, (int) (1.5 * rate));
        signal.clear();
        auto burst = katest::Signals::make (2, (int) (0.1 * rate));
        katest::Signals::noise (burst, 0.5f, 99);
        for (int ch = 0; ch < 2; ++ch)
            signal.copyFrom (ch, 0, burst, ch, 0, burst.getNumSamples());
        render (slot, signal);

        double high = 0.0, low = 0.0;
        // The tail is measured from 0.3 s for one second, after the 0.1 s burst has ended.
        const int start = (int) (0.3 * rate), length = (int) (1.0 * rate);
        for (double f = 2500.0; f <= 5500.0; f += 100.0)
            high += std::pow (katest::Measure::goertzel (signal, 0, f, rate, start, length), 2.0);
        for (double f = 200.0; f <= 1000.0; f += 25.0)
            low += std::pow (katest::Measure::goertzel (signal, 0, f, rate, start, length), 2.0);
        // 31 bins from 2.5 to 5.5 kHz in 100 Hz steps and 33 bins from 200 Hz to 1 kHz in 25 Hz
        // steps. Each side is divided by its bin count, so the dB difference compares mean powers.
        return 10.0 * std::log10 (high / 31.0) - 10.0 * std::log10 (low / 33.0);
    }
};

TEST_F (ReverbSlotFixture, FactoryBuildsTheReverb)
{
    KaFxLib_FxSlotUnit slot{ 0 };
    // Type 11 from slot 0's factory must be the reverb class.
    EXPECT_NE (dynamic_cast<kaFxLib_DattoroReverb_Main*> (slot.getUnit (11)), nullptr);
}

TEST_F (ReverbSlotFixture, ReverbAfterADelaySoundsLikeAFreshReverb)
{
    KaFxLib_FxSlotUnit fresh{ 0 }, switched{ 0 };
    startReverb (fresh);
    startReverb (switched);

    // The switched slot's reverb settles its damping, then the delay writes its own low-pass into the
    // shared filters before the reverb comes back with HiDamp untouched.
    renderNoise (switched, 1.0);
    set (switched, "typ", 0.0f);
    renderNoise (switched, 1.0);
    set (switched, "typ", 11.0f);
    renderSilence (switched, 0.5);
    renderSilence (fresh, 0.5);

    // The two tilts may differ by at most 1.5 dB, so a low-pass left behind by the delay would
    // show up as a darker tail.
    const double expected = tailTilt (fresh);
    const double actual = tailTilt (switched);
    EXPECT_NEAR (actual, expected, 1.5) << "fresh " << expected << " dB, after the delay " << actual << " dB";
}

// Selected again after it ran, the reverb waits, silent, while its lines clear a share per block,
// and starts where the clearing ends; selected on lines nothing has written since the preparation,
// it starts at once.
TEST_F (ReverbSlotFixture, ReselectedReverbClearsItsLinesAShareAtATime)
{
    KaFxLib_FxSlotUnit slot{ 0 };
    // Type 12 runs first, so the reverb's lines stay as preparation left them.
    set (slot, "typ", 12.0f);
    set (slot, "mix", 0.5f);
    set (slot, "on", 1.0f);
    slot.prepare (rate, block);
    renderNoise (slot, 0.1);

    // Returns the number of blocks that cleared: those held silent, and the one the reverb starts in.
    const auto selectReverb = [&]
    {
        set (slot, "typ", 11.0f);
        int held = 0;
        auto signal = katest::Signals::make (2, block);
        // At most 20 blocks; once holding has begun, the loop ends as soon as holding stops.
        for (int b = 0; b < 20 && (held == 0 || slot.isHoldingForClear()); ++b)
        {
            const int leftBefore = slot.getLeftToClear();
            katest::Signals::noise (signal, 0.5f, b);
            render (slot, signal);
            if (!slot.isHoldingForClear())
            {
                // Never held means the reverb started at once, and the loop runs on to confirm
                // that it never holds.
                if (held == 0)
                    continue;

                // Silent for as long as the rest of the clearing takes, then the reverb starts.
                const int silent = (leftBefore + KaFxLib_FxSlotUnit::clearSamplesPerFrame - 1) / KaFxLib_FxSlotUnit::clearSamplesPerFrame;
                int wrong = 0;
                for (int i = 0; i < block; ++i)
                    wrong += (signal.getSample (0, i) == 0.0f) != (i < silent) ? 1 : 0;
                EXPECT_EQ (wrong, 0) << "silent for the first " << silent << " samples of the block the reverb starts in";
                return held + 1;
            }
            EXPECT_EQ (signal.getMagnitude (0, block), 0.0f) << "a waiting slot is silent";
            // The per-block bound on clearing is checked from the second held block on.
            if (held++ > 0)
            {
                EXPECT_LE (leftBefore - slot.getLeftToClear(), KaFxLib_FxSlotUnit::clearSamplesPerFrame * block);
            }
        }
        EXPECT_FALSE (slot.isHoldingForClear());
        return held;
    };

    // Nothing has been written since preparation, so no block is held.
    EXPECT_EQ (selectReverb(), 0);
    renderNoise (slot, 1.0);
    set (slot, "typ", 12.0f);
    renderNoise (slot, 0.1);
    // After a second of reverb the lines hold data, and clearing must span several blocks.
    EXPECT_GT (selectReverb(), 1) << "spread over blocks";
}

TEST_F (ReverbSlotFixture, ClearTailsEndsTheTail)
{
    // The same run with and without clearTails: the following silent block is near silent only
    // when the tail was cleared.
    for (const bool clear : { false, true })
    {
        KaFxLib_FxSlotUnit slot{ 0 };
        startReverb (slot);
        renderNoise (slot, 0.5);
        if (clear)
            slot.clearTails();

        auto after = katest::Signals::make (2, block);
        after.clear();
        render (slot, after);
        for (int ch = 0; ch < 2; ++ch)
        {
            if (clear)
                EXPECT_LT (katest::Measure::peak (after, ch), 1.0e-6f) << "channel " << ch;
            else
                EXPECT_GT (katest::Measure::peak (after, ch), 1.0e-2f) << "channel " << ch;
        }
    }
}

TEST_F (ReverbSlotFixture, SwitchingAndProcessingAllocateNothing)
{
    KaFxLib_FxSlotUnit slot{ 0 };
    startReverb (slot);
    renderNoise (slot, 0.2);

    // Names and the input buffer are built before counting starts. The count covers type switches,
    // control changes, clearTails and rendering.
    const juce::String typ ("fx1_typ"), k2 ("fx1_k2"), k3 ("fx1_k3");
    auto signal = katest::Signals::make (2, (int) (0.2 * rate));
    katest::Signals::noise (signal, 0.5f);

    katest::AllocationCounter counter;
    slot.parameterChanged (typ, 0.0f);
    render (slot, signal);
    slot.parameterChanged (typ, 11.0f);
    slot.parameterChanged (k2, 0.9f);
    slot.parameterChanged (k3, 0.8f);
    render (slot, signal);
    slot.clearTails();
    render (slot, signal);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace

TEST_F (ReverbFixture, TankFeedbackStaysASaturationUnderAHugeInput)
{
    // The tank's feedback passes the Pade tanh; beyond +-4.97 that form grows (x / 28) and at last
    // overflows, so a loud input would recirculate louder than it came in instead of saturating.
    rig.prepare (reverb);
    auto signal = katest::Signals::make (2, (int) (0.5 * rate));
    // A sine at amplitude 1000 drives the tank far past the ±4.97 range.
    katest::Signals::sine (signal, 1000.0, rate, 1000.0f);
    float largest = 0.0f;
    // Any non-finite feedback sets largest to infinity so the bound fails. The two checks together
    // require saturation close to 1 but never beyond it.
    rig.run (reverb, signal, 512, [&]
             {
                 for (int side = 0; side < 2; ++side)
                 {
                     const float f = reverb.getTank().getFeedback (side);
                     largest = std::isfinite (f) ? juce::jmax (largest, std::abs (f)) : std::numeric_limits<float>::infinity();
                 } });
    EXPECT_LE (largest, 1.0f);
    EXPECT_GT (largest, 0.9f);
}
