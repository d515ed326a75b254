/*
 * Runs the Dual ladder directly at twice a 48 kHz base rate and checks it against the
 * double-precision formulas in dualmodel. The Ladder helper prepares an engine and feeds a buffer
 * through it in place, in 1024-sample slices, with a cutoff, resonance, channel-1 offset and glide
 * half-life. It then measures gain with a Goertzel filter once the signal has settled. Beyond the
 * mappings and the saturation table, the tests cover responses, the offset and its bounds, the
 * glide, clearing on a response change, and stability.
 */
#include "filters/KaDual_Engine.h"
#include "DualLadderModel.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Filter coefficients come from this rate while samples arrive at ladderRate; the model's gain
// takes both through its ratio of 2.
constexpr double baseRate = 48000.0;
constexpr double ladderRate = 2.0 * baseRate;

/** A prepared ladder at 2x 48 kHz with a quick cutoff glide. */
struct Ladder
{
    // Drive 0 gives input and feedback drives of 1, the case the model's default drive assumes.
    explicit Ladder (int response, float drive = 0.0f)
    {
        ladder.prepare (baseRate, 2);
        ladder.setResponse (response);
        ladder.setDrive (drive);
    }

    /** Runs a signal at the ladder's rate in blocks of 1024 oversampled samples. */
    void run (juce::AudioBuffer<float>& signal, float cutoff, float resonance = 0.1f, float offsetOctaves = 0.0f, float halfLife = 0.006f)
    {
        for (int start = 0; start < signal.getNumSamples(); start += 1024)
        {
            const int n = juce::jmin (1024, signal.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), (size_t) signal.getNumChannels(), (size_t) start, (size_t) n);
            ladder.process (block, cutoff, nullptr, offsetOctaves, resonance, halfLife);
            ladder.flushStates();
        }
    }

    // Plays one second of a 0.01-amplitude sine and lets the first 0.6 s absorb the cutoff glide
    // and the transient. It then measures the last 0.4 s; dividing by 0.01 gives the linear gain.
    double gainAt (double hz, float cutoff, int channel = 0, float offsetOctaves = 0.0f)
    {
        auto signal = katest::Signals::make (2, (int) ladderRate);
        katest::Signals::sine (signal, hz, ladderRate, 0.01f);
        run (signal, cutoff, 0.1f, offsetOctaves);
        const int length = (int) (0.4 * ladderRate);
        return katest::Measure::goertzel (signal, channel, hz, ladderRate, signal.getNumSamples() - length, length) / 0.01;
    }

    KaDual_Engine ladder;
};

TEST (KaDual_Engine, MappingsFollowTheirFormulas)
{
    EXPECT_FLOAT_EQ (KaDual_Engine::resonanceFor (0.0f), 0.1f);
    EXPECT_NEAR (KaDual_Engine::resonanceFor (0.5f), 0.1 + 0.9 * std::pow (0.5, 0.6), 1.0e-6);
    EXPECT_FLOAT_EQ (KaDual_Engine::resonanceFor (1.0f), 1.05f);

    // Half-life rises linearly up to the middle, 0.006 + 0.048 x (0.25 gives 0.018), then as 0.03
    // + 0.45 ((x − 0.5) / 0.5)^2.1, reaching 0.48 at 1.
    EXPECT_FLOAT_EQ (KaDual_Engine::halfLifeFor (0.0f), 0.006f);
    EXPECT_FLOAT_EQ (KaDual_Engine::halfLifeFor (0.25f), 0.018f);
    EXPECT_FLOAT_EQ (KaDual_Engine::halfLifeFor (0.5f), 0.03f);
    EXPECT_NEAR (KaDual_Engine::halfLifeFor (0.75f), 0.03 + 0.45 * std::pow (0.5, 2.1), 1.0e-6);
    EXPECT_FLOAT_EQ (KaDual_Engine::halfLifeFor (1.0f), 0.48f);

    // Same formula as the model, 0.6103 d^-2.642 + 0.3903: d = 1 gives 1.0006, so an undriven
    // ladder sits close to unity.
    EXPECT_NEAR (KaDual_Engine::compensation (1.0f), 1.0006, 1.0e-6);
    EXPECT_NEAR (KaDual_Engine::compensation (6.0f), 0.396, 5.0e-4);

    // padeExp must stay within a relative 1e-4 of exp for these negative arguments.
    for (float w : { -0.01f, -0.5f, -1.0f, -2.0f })
        EXPECT_NEAR (KaDual_Engine::padeExp (w), std::exp (w), 1.0e-4 * std::exp (w)) << "w " << w;
}

TEST (KaDual_Engine, DriveSetsBothDrivesAndTheirCompensation)
{
    // Input drive is 1 + 5 × drive and feedback drive 0.96 + 0.04 × input drive: drive 0.5 gives
    // 3.5 and 1.1, and the constructed 6 and 1.2 match drive 1.
    KaDual_Engine ladder;
    EXPECT_FLOAT_EQ (ladder.getInputDrive(), 6.0f); // as constructed
    EXPECT_FLOAT_EQ (ladder.getFeedbackDrive(), 1.2f);
    ladder.setDrive (0.0f);
    EXPECT_FLOAT_EQ (ladder.getInputDrive(), 1.0f);
    EXPECT_FLOAT_EQ (ladder.getFeedbackDrive(), 1.0f);
    ladder.setDrive (0.5f);
    EXPECT_FLOAT_EQ (ladder.getInputDrive(), 3.5f);
    EXPECT_FLOAT_EQ (ladder.getFeedbackDrive(), 1.1f);
}

TEST (KaDual_Engine, SaturationIsTheTableOfTheTanhApproximationClampedToTwenty)
{
    KaDual_Engine ladder;
    // Away from the clamp the table follows the tanh approximation to within 2e-3; beyond ±20 the
    // input is clamped, and NaN still comes out finite.
    for (double x : { 0.5, 1.0, -2.0, 3.0, 7.3, -19.9 })
        EXPECT_NEAR (ladder.saturate ((float) x), dualmodel::tanhApprox (x), 2.0e-3) << "x " << x;

    EXPECT_NEAR (ladder.saturate (20.0f), dualmodel::tanhApprox (20.0), 1.0e-5);
    EXPECT_EQ (ladder.saturate (500.0f), ladder.saturate (20.0f));
    EXPECT_EQ (ladder.saturate (-500.0f), ladder.saturate (-20.0f));
    EXPECT_TRUE (std::isfinite (ladder.saturate (std::numeric_limits<float>::quiet_NaN())));
}

// The table's centre segment passes through 0, so a small input leaves at the centre slope with its
// own precision: no step of the table's index rounding (about 2.4e-6) quantises it.
TEST (KaDual_Engine, SmallInputsSaturateAtTheCentreSlopeWithoutAStep)
{
    KaDual_Engine ladder;
    // 0.01 lies inside the centre segment, whose nearest table points are at ±20 / 511 ≈ ±0.039,
    // so this ratio is the centre slope.
    const double slope = ladder.saturate (0.01f) / 0.01;
    for (float x : { 1.0e-7f, -3.0e-7f, 1.3e-6f, -2.0e-5f, 4.0e-4f })
        EXPECT_NEAR (ladder.saturate (x) / x, slope, 1.0e-5 * slope) << "x " << x;
}

// Within the saturation's centre segment the ladder is linear: a thousandth of the input rings as a
// thousandth of the output, since nothing in the loop rounds a tiny signal to steps.
TEST (KaDual_Engine, ATinySignalRingsAsALoudOneScaledDown)
{
    // Only the two low-pass responses; the two runs differ only in amplitude, 1e-3 against 1e-6.
    for (int response : { 0, 2 })
    {
        juce::AudioBuffer<float> outputs[2];
        const float amplitudes[] = { 1.0e-3f, 1.0e-6f };
        for (int k = 0; k < 2; ++k)
        {
            Ladder ladder (response);
            outputs[k] = katest::Signals::make (2, 4096);
            katest::Signals::sine (outputs[k], 700.0, ladderRate, amplitudes[k]);
            ladder.run (outputs[k], (float) dualmodel::cutoffValue (800.0), KaDual_Engine::resonanceFor (0.9f));
        }

        const float loudPeak = katest::Measure::peak (outputs[0], 0);
        float worst = 0.0f;
        for (int i = 0; i < 4096; ++i)
            worst = juce::jmax (worst, std::abs (outputs[1].getSample (0, i) * 1.0e3f - outputs[0].getSample (0, i)));
        // The quiet run scaled up by 1000 must match the loud one to within a thousandth of the
        // loud peak.
        EXPECT_LT (worst, 1.0e-3f * loudPeak) << "response " << response;
    }
}

TEST (KaDual_Engine, SmallSignalResponsesMatchTheLadderFormulas)
{
    // Cutoff 1 kHz; coefficients from the base rate while the ladder runs at 2x.
    const float cutoff = (float) dualmodel::cutoffValue (1000.0);
    const char* names[] = { "2-pole LP", "2-pole HP", "4-pole LP", "4-pole HP" };
    for (int response = 0; response < 4; ++response)
    {
        for (double hz : { 200.0, 1000.0, 2000.0, 5000.0 })
        {
            Ladder ladder (response);
            // The model is evaluated with the rig's settings: r = 0.1, drive 0 and ratio 2.
            const double expected = dualmodel::gain (response, 1000.0, hz, baseRate);
            // Points more than 60 dB down are left out of the comparison.
            if (katest::Measure::toDb (expected) < -60.0)
                continue;
            EXPECT_NEAR (katest::Measure::toDb (ladder.gainAt (hz, cutoff)), katest::Measure::toDb (expected), 0.05) << names[response] << " at " << hz << " Hz";
        }
    }
}

TEST (KaDual_Engine, OffsetMovesChannelOneWithinItsBounds)
{
    struct Case
    {
        float cutoff, offsetOctaves;
        double channel0Hz, channel1Hz;
    };
    // Channel 1 sits at 2^offset times channel 0: 1000 × 2^3 = 8000 and 1000 × 2^-3 = 125. At the
    // ends of the range it is held at the base rate above and at 26 Hz below, while channel 0
    // keeps its own cutoff.
    const Case cases[] = {
        { (float) dualmodel::cutoffValue (1000.0), 3.0f, 1000.0, 8000.0 },
        { (float) dualmodel::cutoffValue (1000.0), -3.0f, 1000.0, 125.0 },
        { (float) dualmodel::cutoffValue (1000.0), 0.0f, 1000.0, 1000.0 },
        { 1.0f, 3.0f, 20060.0, baseRate }, // bounded by the base rate
        { 0.0f, -3.0f, 26.0, 26.0 },       // and by 26 Hz
    };

    for (const auto& c : cases)
    {
        Ladder ladder (0);
        auto silence = katest::Signals::make (2, (int) ladderRate);
        ladder.run (silence, c.cutoff, 0.1f, c.offsetOctaves);
        EXPECT_NEAR (ladder.ladder.getCutoffHz (0), c.channel0Hz, c.channel0Hz * 1.0e-3) << "offset " << c.offsetOctaves;
        EXPECT_NEAR (ladder.ladder.getCutoffHz (1), c.channel1Hz, c.channel1Hz * 1.0e-3) << "offset " << c.offsetOctaves;
        // Each channel's pole is the Pade exp of −2 pi fc / baseRate for that channel's own
        // cutoff.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (ladder.ladder.getPole (ch), dualmodel::pade (-2.0 * juce::MathConstants<double>::pi * ladder.ladder.getCutoffHz (ch) / baseRate), 1.0e-6);
    }

    // The offset shows in channel 1's response only.
    Ladder ladder (2);
    // With a 500 Hz cutoff and a one-octave offset, channel 1 must respond as a 1 kHz ladder and
    // channel 0 as a 500 Hz one, within 1 %.
    const float cutoff = (float) dualmodel::cutoffValue (500.0);
    EXPECT_NEAR (ladder.gainAt (2000.0, cutoff, 1, 1.0f), dualmodel::gain (2, 1000.0, 2000.0, baseRate), 0.01 * dualmodel::gain (2, 1000.0, 2000.0, baseRate));
    Ladder other (2);
    EXPECT_NEAR (other.gainAt (2000.0, cutoff, 0, 1.0f), dualmodel::gain (2, 500.0, 2000.0, baseRate), 0.01 * dualmodel::gain (2, 500.0, 2000.0, baseRate));
}

TEST (KaDual_Engine, CutoffGlidesInFromTheBottomWithItsHalfLife)
{
    // From a fresh ladder with target 1, halfLife × 96000 samples must bring the smoothed cutoff
    // halfway up from the bottom, for example 576 samples for 6 ms.
    for (float halfLife : { 0.006f, 0.03f, 0.48f })
    {
        Ladder ladder (0);
        auto silence = katest::Signals::make (2, (int) std::round (halfLife * ladderRate));
        juce::dsp::AudioBlock<float> block (silence);
        ladder.ladder.process (block, 1.0f, nullptr, 0.0f, 0.1f, halfLife);
        EXPECT_NEAR (ladder.ladder.getSmoothedCutoff(), 0.5f, 0.002f) << "half-life " << halfLife;
    }
}

TEST (KaDual_Engine, ResponseChangeClearsTheLadder)
{
    Ladder ladder (0);
    auto noise = katest::Signals::make (2, 4096);
    katest::Signals::noise (noise, 0.5f);
    ladder.run (noise, 0.5f);
    ASSERT_TRUE (ladder.ladder.hasState());

    // The response change clears the state at once, unlike the unit-level change, which waits for
    // the next block.
    ladder.ladder.setResponse (KaDual_Engine::lowPass4);
    EXPECT_FALSE (ladder.ladder.hasState());
    EXPECT_EQ (ladder.ladder.getResponse(), KaDual_Engine::lowPass4);
}

TEST (KaDual_Engine, FullResonanceStaysBoundedAndFinite)
{
    // With r = 1.05 the feedback is -4.2; the saturation bounds every stage by
    // comp (1) tanhApprox (20) (1 + 2.1 + 4.2), so a 4-pole low-pass by 1.2 times that.
    const double bound = 1.2 * KaDual_Engine::compensation (1.0f) * dualmodel::tanhApprox (20.0) * 7.3;

    for (int response : { 0, 2 })
    {
        Ladder ladder (response);
        // Three seconds of noise at amplitude 8, far into the saturation; the loop below keeps
        // only the first second.
        auto signal = katest::Signals::make (2, (int) ladderRate * 3);
        katest::Signals::noise (signal, 8.0f);
        for (int ch = 0; ch < 2; ++ch) // a loud second, then silence
            juce::FloatVectorOperations::clear (signal.getWritePointer (ch) + (int) ladderRate, 2 * (int) ladderRate);
        ladder.run (signal, (float) dualmodel::cutoffValue (800.0), KaDual_Engine::resonanceFor (1.0f));

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "response " << response << " sample " << i;
            // Every sample stays under the bound, including the two silent seconds in which the
            // loop rings on its own.
            EXPECT_LE (katest::Measure::peak (signal, ch), bound) << "response " << response;
        }
    }
}

TEST (KaDual_Engine, NonFiniteInputLeavesFiniteState)
{
    // 4-pole high-pass; a NaN in channel 0 and an infinity in channel 1 must not spoil any later
    // sample of either channel.
    Ladder ladder (3);
    auto signal = katest::Signals::make (2, 2048);
    katest::Signals::noise (signal, 0.5f);
    signal.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 20, std::numeric_limits<float>::infinity());
    ladder.run (signal, 0.7f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "channel " << ch << " sample " << i;
}
} // namespace
