/*
 * Checks the processor's parameter randomiser and the crossover solo/mute interlock through the
 * parameter tree. Each randomiser test seeds the processor and a local juce::Random with the same
 * number, then replays the draws the processor is expected to make, so the order and count of
 * draws per parameter is part of what is checked. The interlock tests write a starting set of the
 * six switches while the interlock is held off through the initialised flag. They then change one
 * switch and compare the whole set: directly, from another thread, and as seen by parameter
 * listeners.
 */
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class RandomiserTest : public testing::Test
{
protected:
    [[nodiscard]] float normalised (const juce::String& paramId) const
    {
        // Reads the normalised 0..1 value, the same scale that randomizeParameter's range and
        // bounds use.
        return processor.parameterState->getParameter (paramId)->getValue();
    }

    void setNormalised (const juce::String& paramId, float value) const
    {
        // Goes through setValueNotifyingHost, so parameter listeners, and with them the interlock,
        // see the change.
        processor.parameterState->getParameter (paramId)->setValueNotifyingHost (value);
    }

    katest::TestProcessor fixture;
    // Bound to the fixture's processor; it must stay declared after fixture, since members are
    // initialised in declaration order.
    KatrivexAudioProcessor& processor = fixture.processor;
};

TEST_F (RandomiserTest, RangeOneDrawsUniformlyWhateverTheValue)
{
    // At range 1 each call draws exactly one nextFloat and maps it onto the bounds as lower + draw
    // * (upper - lower), ignoring the current value: a draw of 0.5 gives 0.2 + 0.5 * 0.4 = 0.4.
    processor.setRandomSeed (42);
    juce::Random reference (42);
    for (int i = 0; i < 5; ++i)
    {
        processor.randomizeParameter (13, 0, 1.0f, 0.2f, 0.6f); // "svf_reso"
        EXPECT_FLOAT_EQ (normalised ("svf_reso"), 0.2f + reference.nextFloat() * 0.4f);
    }
}

TEST_F (RandomiserTest, SmallerRangesMoveTheValueBySignThenMagnitude)
{
    // Below range 1 the processor draws the sign first, then the magnitude, and steps the current
    // value by sign * magnitude * range, clamped to the bounds. From 0.5, a true and a 0.4 give
    // 0.5 + 0.1 = 0.6. Swapping the two reference draws would put them out of step with the
    // processor.
    processor.setRandomSeed (7);
    juce::Random reference (7);
    setNormalised ("svf_cf", 0.5f);

    for (int i = 0; i < 20; ++i)
    {
        const float before = normalised ("svf_cf");
        processor.randomizeParameter (9, 0, 0.25f, 0.0f, 1.0f);
        const float sign = reference.nextBool() ? 1.0f : -1.0f;
        const float expected = juce::jlimit (0.0f, 1.0f, before + sign * reference.nextFloat() * 0.25f);
        EXPECT_NEAR (normalised ("svf_cf"), expected, 1.0e-6f);
        // However the draws fall, no single step moves further than the range.
        EXPECT_LE (std::abs (normalised ("svf_cf") - before), 0.25f + 1.0e-6f);
    }
}

TEST_F (RandomiserTest, RangeZeroOnlyPullsValuesIntoBounds)
{
    // Range 0 draws nothing: 0.8 lies above the upper bound 0.5 and is pulled onto it, while 0.3,
    // inside the bounds, stays put.
    setNormalised ("m1_envf_hp", 0.8f);
    processor.randomizeParameter (371, 0, 0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (normalised ("m1_envf_hp"), 0.5f);

    setNormalised ("m1_envf_hp", 0.3f);
    processor.randomizeParameter (371, 0, 0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (normalised ("m1_envf_hp"), 0.3f);

    // The same call with the second argument 1 leaves the value at 0.0.
    processor.randomizeParameter (371, 1, 0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (normalised ("m1_envf_hp"), 0.0f);
}

TEST_F (RandomiserTest, ClearingAStepLfoWindowWrapsAndSkipsLockedSteps)
{
    // The start and size values place the window so that, by the expected set below, it covers
    // steps 15, 16, 1 and 2, wrapping past the last step; step 16 is then locked, so the clear
    // must skip it.
    setNormalised ("m1_typ", 0.25f); // step LFO
    setNormalised ("m1_slfo_start", 14.0f / 15.0f);
    setNormalised ("m1_slfo_size", 3.0f / 15.0f);
    for (int k = 1; k <= 16; ++k)
    {
        setNormalised ("m1_slfo_vl" + juce::String (k), 0.7f);
        setNormalised ("m1_slfo_on" + juce::String (k), 0.0f);
    }
    setNormalised ("m1_slfo_lk16", 1.0f);

    processor.randomizeModSlot (1, 0);

    for (int k = 1; k <= 16; ++k)
    {
        // Cleared steps end with value 0 and their on switch at 1; every other step keeps the 0.7
        // and the 0 written above.
        const bool cleared = k == 15 || k == 1 || k == 2; // window 15, 16, 1, 2; 16 is locked
        SCOPED_TRACE (k);
        EXPECT_FLOAT_EQ (normalised ("m1_slfo_vl" + juce::String (k)), cleared ? 0.0f : 0.7f);
        EXPECT_FLOAT_EQ (normalised ("m1_slfo_on" + juce::String (k)), cleared ? 1.0f : 0.0f);
    }
}

TEST_F (RandomiserTest, RandomisingSlotsTouchesOnlyTheirRows)
{
    // Snapshot of every parameter, so a write outside the targeted rows shows up below even if
    // tiny, since EXPECT_EQ compares the floats exactly.
    processor.setRandomSeed (3);
    std::vector<float> before;
    for (int i = 0; i < ParamDefTable::numParams; ++i)
        before.push_back (normalised (processor.paramIds[i]));

    processor.randomizeFxSlot (0, 1);  // knobs and buttons of slot 2, type kept (option off)
    processor.randomizeModSlot (0, 0); // slot 1 runs the LFO: its four rows

    const juce::StringArray expectedChanged{ "fx2_k1", "fx2_k2", "fx2_k3", "fx2_k4", "fx2_b1", "fx2_b2", "fx2_b3", "fx2_b4", "m1_lfo_wave", "m1_lfo_rate", "m1_lfo_sync", "m1_lfo_ph" };
    for (int i = 0; i < ParamDefTable::numParams; ++i)
    {
        if (!expectedChanged.contains (processor.paramIds[i]))
        {
            EXPECT_EQ (normalised (processor.paramIds[i]), before[(size_t) i]) << processor.paramIds[i];
        }
    }

    // Only eight of the twelve targeted rows need to differ, because a random draw for a knob or
    // switch may land on the value it already had.
    int changed = 0;
    for (const auto& id : expectedChanged)
        changed += normalised (id) != before[(size_t) processor.paramIds.indexOf (id)] ? 1 : 0;
    EXPECT_GE (changed, 8);
}

TEST_F (RandomiserTest, MultiPointEnvelopeSlotOnlyPostsARequest)
{
    // Puts slot 2 on the type whose randomise call only posts a request on mpenvRandomRequest
    // instead of writing parameters.
    setNormalised ("m2_typ", 1.0f);
    std::vector<juce::var> seen;
    struct Recorder : juce::Value::Listener
    {
        explicit Recorder (std::vector<juce::var>& s)
            : seen (s)
        {
        }
        void valueChanged (juce::Value& v) override { seen.push_back (v.getValue()); }
        std::vector<juce::var>& seen;
    } recorder (seen);
    processor.mpenvRandomRequest.addListener (&recorder);

    processor.randomizeModSlot (1, 1);
    // juce::Value notifies its listeners asynchronously on the message thread, hence a pump after
    // each request; pumping between the two calls keeps their notifications from merging into one.
    katest::TestProcessor::pumpMessages (50);
    processor.randomizeModSlot (1, 1);
    katest::TestProcessor::pumpMessages (50);

    EXPECT_EQ ((int) processor.mpenvRandomRequest.getValue(), 3);
    ASSERT_EQ (seen.size(), 2u) << "a repeated request is a change again";
    processor.mpenvRandomRequest.removeListener (&recorder);
}

// Solo and mute switches: low, mid, high solo, then low, mid, high mute.
using Switches = std::array<int, 6>;

// One interlock scenario: the switch set before, which switch changes to which value, and the full
// set expected after; the name also becomes the generated test name.
struct InterlockCase
{
    const char* name;
    Switches before;
    const char* switchId;
    float value;
    Switches after;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo (const InterlockCase& c, std::ostream* os) { *os << c.name; }

class InterlockTest : public testing::TestWithParam<InterlockCase>
{
protected:
    void setSwitches (const Switches& values)
    {
        auto& processor = fixture.processor;
        // Written straight into the parameters, past the interlock, as a starting point.
        for (size_t i = 0; i < 6; ++i)
            processor.parameterState->getParameter (processor.xoverIds[i])->setValueNotifyingHost ((float) values[i]);
    }

    [[nodiscard]] Switches switches() const
    {
        Switches result{};
        // The cast truncates, so it relies on each switch holding exactly 0 or 1.
        for (size_t i = 0; i < 6; ++i)
            result[i] = (int) fixture.processor.parameterState->getParameter (fixture.processor.xoverIds[i])->getValue();
        return result;
    }

    katest::TestProcessor fixture;
};

TEST_P (InterlockTest, EndsInTheExpectedState)
{
    const auto& c = GetParam();
    auto& processor = fixture.processor;
    // With initialised false the interlock does not react, so any starting set can be written,
    // even one it would never leave; it is switched back on before the change under test.
    processor.initialised = false;
    setSwitches (c.before);
    processor.initialised = true;

    processor.parameterState->getParameter (c.switchId)->setValueNotifyingHost (c.value);
    EXPECT_EQ (switches(), c.after);
}

TEST_P (InterlockTest, AChangeFromAnotherThreadEndsTheSameOnTheMessageThread)
{
    const auto& c = GetParam();
    auto& processor = fixture.processor;
    processor.initialised = false;
    setSwitches (c.before);
    processor.initialised = true;

    // A write from a thread other than the message thread; the interlock must reach the same end
    // state once the message thread has polled.
    std::thread automation ([&]
                            { processor.parameterState->getParameter (c.switchId)->setValueNotifyingHost (c.value); });
    automation.join();

    // The interlock runs on the message thread's next poll; give a loaded machine time for it.
    for (int waited = 0; waited < 2000 && switches() != c.after; waited += 20)
        katest::TestProcessor::pumpMessages (20);

    EXPECT_EQ (switches(), c.after);
}

// Editor switches and hosts listen to the parameters themselves: every switch the interlock moves
// must tell its listeners, or the editor keeps showing the old state.
TEST_P (InterlockTest, ListenersOfTheOtherSwitchesHearWhatTheInterlockDid)
{
    const auto& c = GetParam();
    auto& processor = fixture.processor;
    processor.initialised = false;
    setSwitches (c.before);
    processor.initialised = true;

    struct LastHeard : juce::AudioProcessorParameter::Listener
    {
        // Starts at -1, a value no switch takes, so a listener that never heard anything fails the
        // check.
        float value = -1.0f;
        void parameterValueChanged (int, float newValue) override { value = newValue; }
        void parameterGestureChanged (int, bool) override {}
    };
    std::array<LastHeard, 6> heard;
    for (size_t i = 0; i < 6; ++i)
        processor.parameterState->getParameter (processor.xoverIds[i])->addListener (&heard[i]);

    processor.parameterState->getParameter (c.switchId)->setValueNotifyingHost (c.value);

    for (size_t i = 0; i < 6; ++i)
    {
        processor.parameterState->getParameter (processor.xoverIds[i])->removeListener (&heard[i]);
        // Only switches the interlock actually moved are checked; an unmoved switch need not hear
        // anything.
        if (c.after[i] != c.before[i])
        {
            EXPECT_EQ (heard[i].value, (float) c.after[i]) << processor.xoverIds[i];
        }
    }
}

// Each set lists solo then mute for low, mid and high. For example, soloing low while mid is
// soloed leaves only low soloed, with mid and high muted. The final lambda names each instantiated
// test after its case.
INSTANTIATE_TEST_SUITE_P (
    Events,
    InterlockTest,
    testing::Values (
        InterlockCase{ "lowSoloOnWhileMidSoloed", { 0, 1, 0, 0, 0, 0 }, "xover_low_solo", 1.0f, { 1, 0, 0, 0, 1, 1 } },
        InterlockCase{ "midSoloOnClearsItsMute", { 0, 0, 0, 0, 1, 0 }, "xover_mid_solo", 1.0f, { 0, 1, 0, 1, 0, 1 } },
        InterlockCase{ "soloOffUnmutesTheOthers", { 0, 1, 0, 1, 0, 1 }, "xover_mid_solo", 0.0f, { 0, 0, 0, 0, 0, 0 } },
        InterlockCase{ "muteOnClearsItsSolo", { 1, 0, 0, 0, 1, 1 }, "xover_low_mute", 1.0f, { 0, 0, 0, 1, 0, 0 } },
        InterlockCase{ "muteOffChangesNothingElse", { 0, 0, 0, 0, 1, 1 }, "xover_high_mute", 0.0f, { 0, 0, 0, 0, 1, 0 } }),
    [] (const auto& p)
    { return std::string (p.param.name); });
} // namespace
