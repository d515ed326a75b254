/*
 * Tests a gate whose gain moves through four states: closed at 0, attack rising by a fixed step
 * each sample, hold at 1 while a countdown runs, and release falling by a fixed step. GateFixture
 * drives next() one sample at a time and reads the steps, hold length, countdown and state through
 * getters. Each case calls reset() before it builds its starting state. param1 sets the threshold,
 * param2 the attack and param3 the release, and the hold length equals the release time in
 * samples. GateBlockFixture instead runs the gate through an FxUnitRig to check stereo linking,
 * one-channel input, output gain and the buttons.
 */
#include "fx/KaFxLib_Gate.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
using State = KaFxLib_Gate::State;

// Turns a state into text for failure messages; "?" covers a value outside the four enumerators.
const char* name (State s)
{
    switch (s)
    {
        case KaFxLib_Gate::closed:
            return "closed";
        case KaFxLib_Gate::hold:
            return "hold";
        case KaFxLib_Gate::attack:
            return "attack";
        case KaFxLib_Gate::release:
            return "release";
    }
    return "?";
}

// A gate at 48 kHz with the default knobs but a -60 dB threshold, driven a sample at a time.
struct GateFixture : ::testing::Test
{
    static constexpr double rate = 48000.0;
    // At param1 0 the threshold is -60 dB, amplitude 0.001, so above is 20 dB over it and below 20
    // dB under, and neither sits near the edge.
    static constexpr float above = 0.01f, below = 0.0001f; // threshold 0.001

    KaFxLib_Gate gate;

    void SetUp() override
    {
        gate.setParameter ("param1", 0.0f);
        // The threshold is set before prepare so it is in place from the first sample.
        gate.prepare ({ rate, 512, 2 });
    }

    // a and r are the per-sample gain steps, so 1/a is the attack length in samples; h is the hold
    // length in samples.
    float a() const { return gate.getAttackStep(); }
    float r() const { return gate.getReleaseStep(); }
    int h() const { return gate.getHoldLength(); }

    void feed (float d, int count)
    {
        for (int i = 0; i < count; ++i)
            gate.next (d);
    }

    // Feeds loud samples until hold starts, which happens once the attack has climbed past 1 and
    // the gain has been set to 1.
    void openFully()
    {
        while (gate.getState() != KaFxLib_Gate::hold)
            gate.next (above);
    }
};

TEST_F (GateFixture, AttackReleaseAndHoldFollowTheCurve)
{
    struct Case
    {
        float knob;
        double attackMs, releaseMs;
    };
    // Knob 0 gives 0.5 ms attack and 10 ms release, knob 1 gives 500 ms and 1500 ms, and 0.3
    // checks a middle point of the curve. At 48 kHz a 10 ms release is 480 samples, so r is 1/480
    // and the hold is 480 samples.
    const Case cases[] = { { 0.0f, 0.5, 10.0 }, { 0.3f, 38.79, 124.22 }, { 1.0f, 500.0, 1500.0 } };

    for (const auto& c : cases)
    {
        gate.setParameter ("param2", c.knob);
        gate.setParameter ("param3", c.knob);
        EXPECT_NEAR (KaFxLib_Gate::attackMs (c.knob), c.attackMs, 0.005) << "knob " << c.knob;
        EXPECT_NEAR (KaFxLib_Gate::releaseMs (c.knob), c.releaseMs, 0.005) << "knob " << c.knob;
        EXPECT_NEAR (1.0 / a(), c.attackMs / 1000.0 * rate, 0.3) << "attack samples, knob " << c.knob;
        EXPECT_NEAR (1.0 / r(), c.releaseMs / 1000.0 * rate, 0.3) << "release samples, knob " << c.knob;
        // The hold must match the release length in samples, within rounding.
        EXPECT_NEAR (h(), c.releaseMs / 1000.0 * rate, 0.6) << "hold is the release, knob " << c.knob;
    }
}

TEST_F (GateFixture, StateTable)
{
    // Starting points that the switch below builds from a freshly reset gate.
    enum Start
    {
        fresh,
        attacking,
        nearlyOpen,
        holdingFull,
        holdingDone,
        releasing,
        nearlyClosed
    };

    struct Case
    {
        Start start;
        bool signalAbove;
        State expectedState;
        const char* what;
    };

    const Case cases[] = {
        { fresh, true, KaFxLib_Gate::attack, "closed, above: attack step" },
        { fresh, false, KaFxLib_Gate::closed, "closed, below: stays closed at gain 0" },
        { attacking, true, KaFxLib_Gate::attack, "attack, above: attack step" },
        { attacking, false, KaFxLib_Gate::attack, "attack, below: the attack runs on" },
        { nearlyOpen, false, KaFxLib_Gate::hold, "attack past 1: gain 1, hold starts" },
        { holdingFull, true, KaFxLib_Gate::hold, "hold, above: countdown restarts" },
        { holdingFull, false, KaFxLib_Gate::hold, "hold, below: countdown runs" },
        { holdingDone, true, KaFxLib_Gate::hold, "hold ended, above: countdown restarts" },
        { holdingDone, false, KaFxLib_Gate::release, "hold ended, below: release step" },
        { releasing, true, KaFxLib_Gate::attack, "release, above: attack from the current gain" },
        { releasing, false, KaFxLib_Gate::release, "release, below: release step" },
        { nearlyClosed, false, KaFxLib_Gate::closed, "release past 0: closed" },
    };

    for (const auto& c : cases)
    {
        gate.reset();
        switch (c.start)
        {
            case fresh:
                break;
            case attacking:
                feed (above, 3);
                break;
            case nearlyOpen:
                // Stops one step short of 1, so the next sample, even a quiet one, pushes the
                // attack past 1 and into hold.
                while (gate.getGain() + a() <= 1.0f)
                    gate.next (above);
                break;
            case holdingFull:
                openFully();
                break;
            case holdingDone:
                openFully();
                // Runs the countdown out exactly, so the next sample decides between restarting
                // the hold and starting the release.
                feed (below, h());
                break;
            case releasing:
                openFully();
                // Five samples past the end of the hold, so release has taken several steps and
                // the gain is below 1 but well above 0.
                feed (below, h() + 5);
                break;
            case nearlyClosed:
                openFully();
                feed (below, h() + 1);
                // Leaves the gain under one release step, so the next step would pass 0 and the
                // gate must close.
                while (gate.getGain() >= r())
                    gate.next (below);
                break;
        }

        const float gainBefore = gate.getGain();
        const int countdownBefore = gate.getHoldCountdown();
        const float g = gate.next (c.signalAbove ? above : below);

        EXPECT_EQ (gate.getState(), c.expectedState) << c.what << ": got " << name (gate.getState());

        // Expected gain for each resulting state: closed gives 0, attack and release give one step
        // from the gain before, and hold gives exactly 1.
        float expectedGain = 0.0f;
        switch (c.expectedState)
        {
            case KaFxLib_Gate::closed:
                expectedGain = 0.0f;
                break;
            case KaFxLib_Gate::attack:
                expectedGain = gainBefore + a();
                break;
            case KaFxLib_Gate::release:
                expectedGain = gainBefore - r();
                break;
            case KaFxLib_Gate::hold:
                expectedGain = 1.0f;
                break;
        }
        EXPECT_FLOAT_EQ (g, expectedGain) << c.what;

        if (c.expectedState == KaFxLib_Gate::hold)
        {
            // A loud sample, or the step that has just entered hold from attack, sets the
            // countdown to the full hold; a quiet sample during hold lowers it by one.
            EXPECT_EQ (gate.getHoldCountdown(), c.signalAbove || c.start == nearlyOpen ? h() : countdownBefore - 1) << c.what;
        }
    }
}

TEST_F (GateFixture, HoldsForTheReleaseTimeThenFallsLinearly)
{
    for (const float knob : { 0.3f, 1.0f })
    {
        gate.setParameter ("param3", knob);
        gate.reset();
        openFully();

        // Knob 0.3 gives 124.22 ms, and lround(5962.56) is 5963 samples; knob 1 gives 72000.
        const int holdSamples = (int) std::lround (KaFxLib_Gate::releaseMs (knob) / 1000.0 * rate);
        ASSERT_EQ (h(), holdSamples);

        int atOne = 0;
        // Counts the samples that still output 1 after opening; the first output below 1 is the
        // first release step.
        while (gate.next (below) == 1.0f)
            ++atOne;
        EXPECT_EQ (atOne, holdSamples) << "knob " << knob;

        // The first release step has been taken; count the rest of the linear fall to 0.
        float last = gate.getGain();
        EXPECT_FLOAT_EQ (last, 1.0f - r());
        int falling = 1;
        while (gate.getState() == KaFxLib_Gate::release)
        {
            const float g = gate.next (below);
            ++falling;
            if (g == 0.0f)
            {
                // The step that reached 0 began within one step of 0, so the release stops at 0
                // rather than going negative.
                EXPECT_LE (last, r());
                break;
            }
            EXPECT_NEAR (last - g, r(), 1.0e-4f) << "knob " << knob;
            last = g;
        }
        // The single-precision gain gathers rounding over tens of thousands of steps.
        EXPECT_NEAR (falling, holdSamples, 2 + 1.0e-4 * holdSamples) << "release lasts as long as the hold, knob " << knob;
    }
}

TEST_F (GateFixture, OneSampleAboveTheThresholdDuringTheHoldRestartsIt)
{
    openFully();
    // Half the hold runs out; with h() at 480 the countdown is left at 240.
    feed (below, h() / 2);
    ASSERT_EQ (gate.getHoldCountdown(), h() - h() / 2);

    // One loud sample restarts the countdown, so the gain then stays at 1 for a full h() quiet
    // samples.
    gate.next (above);
    int atOne = 0;
    while (gate.next (below) == 1.0f)
        ++atOne;
    EXPECT_EQ (atOne, h());
}

TEST_F (GateFixture, AttackKnobSetsTheOpeningTime)
{
    for (const auto& [knob, ms] : { std::pair{ 0.0f, 0.5 }, std::pair{ 1.0f, 500.0 } })
    {
        gate.setParameter ("param2", knob);
        gate.reset();
        int samples = 0;
        while (gate.getState() != KaFxLib_Gate::hold)
        {
            gate.next (above);
            ++samples;
        }
        // The opening time is counted until hold begins: at 48 kHz, 0.5 ms is 24 samples and 500
        // ms is 24000, with a slack that grows with the count.
        EXPECT_NEAR (samples, ms / 1000.0 * rate, 1.5 + 1.0e-4 * samples) << "knob " << knob;
    }
}

TEST_F (GateFixture, ThresholdSpansMinusSixtyToPlusSixDb)
{
    struct Case
    {
        float knob;
        double levelDb;
        bool opens;
    };
    // Each level sits half a dB either side of a threshold: knob 0 is -60 dB, knob 0.5 about -27
    // dB and knob 1 +6 dB, so at knob 1 even full scale stays shut.
    const Case cases[] = { { 0.0f, -59.5, true }, { 0.0f, -60.5, false }, { 0.5f, -26.5, true }, { 0.5f, -27.5, false }, { 1.0f, 0.0, false }, { 1.0f, 6.5, true } };

    for (const auto& c : cases)
    {
        gate.setParameter ("param1", c.knob);
        gate.reset();
        gate.next ((float) std::pow (10.0, c.levelDb / 20.0));
        // From closed, one sample above the threshold moves the gate into attack, and a sample
        // below leaves it closed.
        EXPECT_EQ (gate.getState() == KaFxLib_Gate::attack, c.opens) << "knob " << c.knob << ", level " << c.levelDb << " dB";
    }
}

TEST_F (GateFixture, ResetClosesTheGateSoItCannotSnapShutAfterTheHold)
{
    openFully();
    feed (below, 10);
    // A reset partway through the hold must drop the state to closed and the gain to 0.
    gate.reset();

    EXPECT_EQ (gate.next (below), 0.0f);
    EXPECT_EQ (gate.getState(), KaFxLib_Gate::closed);

    // After a reset the gain moves only by its steps, never from 1 straight to 0.
    gate.reset();
    float last = 0.0f;
    // Loud for h() samples, then quiet for 2 h(), covers attack, hold and release; every change in
    // gain must stay within the larger step plus 0.1 %.
    for (int i = 0; i < 3 * h(); ++i)
    {
        const float g = gate.next (i < h() ? above : below);
        EXPECT_LE (std::abs (g - last), juce::jmax (a(), r()) * 1.001f) << "sample " << i;
        last = g;
    }
}

// Through the slot's objects: stereo link, first-channel-only mono, output gain, buttons.
struct GateBlockFixture : ::testing::Test
{
    static constexpr double rate = 48000.0;
    // The rig runs blocks of 256 and applies the slot's output gain and filters around the unit.
    katest::FxUnitRig rig{ rate, 256 };
    KaFxLib_Gate gate;
};

TEST_F (GateBlockFixture, ALeftOnlySignalOpensBothChannels)
{
    gate.setParameter ("param1", 0.0f);
    rig.prepare (gate);

    auto signal = katest::Signals::make (2, (int) rate / 2);
    katest::Signals::sine (signal, 500.0, rate, 0.1f);
    auto reference = signal;

    // Left loud, right 80 dB below the threshold: the right is let through by the left.
    juce::FloatVectorOperations::multiply (signal.getWritePointer (1), 1.0e-6f, signal.getNumSamples());
    rig.run (gate, signal);

    // Only the second quarter second is measured, after the gate has opened, so the attack does
    // not count.
    const int late = (int) rate / 4;
    EXPECT_NEAR (katest::Measure::rms (signal, 0, late), katest::Measure::rms (reference, 0, late), 1.0e-6);
    // The right channel keeps its 1e-6 scale: it passes at unity gain because the left channel's
    // level opens the gate for both.
    EXPECT_NEAR (katest::Measure::rms (signal, 1, late), 1.0e-6 * katest::Measure::rms (reference, 1, late), 1.0e-11);
}

TEST_F (GateBlockFixture, OneChannelIsGatedOnItsOwnAndTheGainKnobAddsSixteenDb)
{
    gate.setParameter ("param1", 0.0f);
    // param4 at 1 is expected to add 16 dB of output gain, with all four buttons on.
    gate.setParameter ("param4", 1.0f);
    for (const auto* button : { "button1", "button2", "button3", "button4" })
        gate.setParameter (button, 1.0f);
    rig.prepare (gate);

    auto signal = katest::Signals::make (1, (int) rate / 2);
    katest::Signals::dc (signal, 0.05f);
    rig.run (gate, signal);
    // Half a second of DC at 0.05 leaves the gate open, so the last sample is 0.05 × 10^(16/20),
    // about 0.315.
    EXPECT_FLOAT_EQ (signal.getSample (0, signal.getNumSamples() - 1), 0.05f * (float) std::pow (10.0, 16.0 / 20.0));

    // Silence closes it again after hold and release.
    auto silence = katest::Signals::make (1, (int) rate / 2);
    // 0.0005 is 6 dB below the -60 dB threshold, and the test relies on half a second being enough
    // for the default hold and release to end.
    katest::Signals::dc (silence, 0.0005f);
    rig.run (gate, silence);
    EXPECT_EQ (silence.getSample (0, silence.getNumSamples() - 1), 0.0f);
    EXPECT_EQ (gate.getState(), KaFxLib_Gate::closed);
}
} // namespace
