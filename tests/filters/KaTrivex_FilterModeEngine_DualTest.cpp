/*
 * Tests the dual filter engine, which runs two filter units either in series or in parallel and
 * mixes their outputs. DualRig drives the engine as the main engine does: initialize, engine IDs
 * (serial, F1 on, F2 off), every unit ID at its default, distinct unit settings, prepare, hand
 * over the ten-channel target buffer, reset. ReferenceUnit builds a lone unit with the same IDs,
 * so expected outputs can be rebuilt by running the references and applying the route gains by
 * hand. The cases cover route gains, reported latency, reset on a route message, clearing of a
 * switched-off unit, ID routing, depth curve, factory mode, allocation-free processing and IDs
 * sent before initialize.
 */
#include "filters/KaTrivex_FilterModeEngine_Dual.h"
#include "filters/KaTrivex_FilterModeFactory.h"
#include "support/AllocationCounter.h"
#include "support/EngineRunner.h"
#include "support/FilterModeRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<juce::String, float>>;

/** Every unit ID of unit k (1 or 2) with its default, "_onoff" left to the engine list. */
Settings unitDefaults (int k)
{
    // Every ID of unit k starts with "dual_f1" or "dual_f2"; unitSettings and the rigs add their
    // suffixes to this prefix.
    const auto prefix = "dual_f" + juce::String (k);
    Settings list = { { prefix + "_slope", 0.0f }, { prefix + "_type", 0.0f }, { prefix + "_reso", 0.0f }, { prefix + "_drive", 0.0f }, { prefix + "_smth", 0.5f }, { prefix + "_cf", 1.0f }, { prefix + "_offset", 0.5f }, { prefix + "_pan", 0.5f }, { prefix + "_level", 0.5f } };
    // Four targets times two slots: eight depth IDs per unit, each at the centre value 0.5.
    for (const char* target : { "_cf", "_offset", "_pan", "_level" })
        for (const char* slot : { "_mod1", "_mod2" })
            list.emplace_back (prefix + target + slot, 0.5f);
    return list;
}

/** Distinct sounds for the two units, so that mixing them up shows. */
const Settings unitSettings[] = {
    { { "_cf", 0.6f }, { "_reso", 0.5f }, { "_slope", 1.0f }, { "_pan", 0.7f } },
    { { "_cf", 0.45f }, { "_type", 1.0f }, { "_drive", 0.3f }, { "_pan", 0.3f }, { "_level", 0.7f } },
};

/** The engine as the main engine drives it: initialised, given every default, prepared, handed the
    ten-channel target buffer, reset. */
struct DualRig
{
    // Members are built in declaration order, so the engine already exists when the FilterModeRig
    // receives a reference to it.
    explicit DualRig (double rate = 44100.0, int block = 512)
        : targets (10, block)
        , rig (engine, rate, block)
    {
        // initialize comes before any parameterChanged; the last test shows that unit IDs sent
        // without it reach no unit.
        engine.initialize();
        // Route 0 is serial and route 1 parallel; the mix balance sits at 0.5, and F1 starts on
        // while F2 starts off.
        for (const auto& [id, value] : Settings{ { "dual_route", 0.0f }, { "dual_route_mixbal", 0.5f }, { "dual_offset_range", 0.0f }, { "dual_f1_onoff", 1.0f }, { "dual_f2_onoff", 0.0f } })
            engine.parameterChanged (id, value);
        for (int k = 1; k <= 2; ++k)
            for (const auto& [id, value] : unitDefaults (k))
                engine.parameterChanged (id, value);
        // Unit settings come after the defaults, so they override any ID the two lists share.
        for (int k = 1; k <= 2; ++k)
            for (const auto& [suffix, value] : unitSettings[k - 1])
                engine.parameterChanged ("dual_f" + juce::String (k) + suffix, value);

        engine.prepare ({ rate, (juce::uint32) block, 2 });
        // Ten target channels of one block each, handed over after prepare and before reset.
        engine.setModTargetBuffers (targets.getArrayOfWritePointers(), block, 10);
        engine.reset();
    }

    void set (const juce::String& id, float value) { engine.parameterChanged (id, value); }

    // Switches are plain parameter messages; they take effect in the next processed block.
    void setUnits (bool f1, bool f2)
    {
        set ("dual_f1_onoff", f1 ? 1.0f : 0.0f);
        set ("dual_f2_onoff", f2 ? 1.0f : 0.0f);
    }

    KaTrivex_FilterModeEngine_Dual engine;
    juce::AudioBuffer<float> targets;
    katest::FilterModeRig rig;
};

/** A stand-alone unit with the same settings as unit k of `DualRig`. */
struct ReferenceUnit
{
    // Gets exactly the ID lists DualRig sends to unit k, so its output is what that unit alone
    // would make from the same input.
    explicit ReferenceUnit (int k, double rate = 44100.0, int block = 512)
        : unit (1, k - 1)
        , rig (unit, rate, block)
    {
        for (const auto& [id, value] : unitDefaults (k))
            unit.parameterChanged (id, value);
        for (const auto& [suffix, value] : unitSettings[k - 1])
            unit.parameterChanged ("dual_f" + juce::String (k) + suffix, value);
        // Prepared and reset like the engine, so its filter state starts as clear as the engine's
        // unit.
        unit.prepare ({ rate, (juce::uint32) block, 2 });
        unit.reset();
    }

    KaDual_UnitProcess unit;
    katest::FilterModeRig rig;
};

/** The balance table: the square root over 0..1 at 128 points, read with linear interpolation. */
float tableRoot (float x)
{
    // x is limited to 0 to 1 and scaled to 0 to 127. Example x = 0.5: position 63.5, i = 63, f =
    // 0.5, giving the mean of sqrt (63/127) and sqrt (64/127), about 0.7071.
    const double position = juce::jlimit (0.0, 1.0, (double) x) * 127.0;
    // i is held at 126 so that x = 1 reads i = 126 with f = 1, which is sqrt (1) = 1, without
    // reading past the last point.
    const int i = juce::jmin (126, (int) position);
    const double f = position - i;
    return (float) ((1.0 - f) * std::sqrt (i / 127.0) + f * std::sqrt ((i + 1) / 127.0));
}

juce::AudioBuffer<float> noise (int numSamples = 512 * 20)
{
    // Default length: 20 blocks of 512 samples.
    auto signal = katest::Signals::make (2, numSamples);
    katest::Signals::noise (signal, 0.5f);
    return signal;
}

juce::AudioBuffer<float> scaled (const juce::AudioBuffer<float>& source, float gain)
{
    // The copy leaves the source untouched, so one input can be scaled several ways.
    juce::AudioBuffer<float> copy (source);
    copy.applyGain (gain);
    return copy;
}

void expectClose (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, const char* what)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < actual.getNumSamples(); ++i)
        {
            const float e = expected.getSample (ch, i);
            // Tolerance of 1e-6 absolute plus 1e-4 relative; ASSERT stops at the first sample that
            // misses, so a mismatch is reported once.
            ASSERT_NEAR (actual.getSample (ch, i), e, 1.0e-6f + 1.0e-4f * std::abs (e)) << what << ", channel " << ch << ", sample " << i;
        }
}

// Serial with both units off still passes the input at a fixed gain, while parallel with both off
// outputs nothing.
TEST (KaTrivex_FilterModeEngine_Dual, BothUnitsOffGiveTheFixedGainInSeriesAndSilenceInParallel)
{
    for (int route : { 0, 1 })
    {
        DualRig rig;
        rig.set ("dual_route", (float) route);
        rig.setUnits (false, false);
        // No unit is on, so no latency is reported on either route.
        EXPECT_EQ (rig.engine.getLatencySamples(), 0);

        const auto input = noise();
        auto output = input;
        rig.rig.run (output);
        // Serial: 0.5 x 0.25 x 4 x 2.3; parallel: no unit contributes.
        expectClose (output, scaled (input, route == 0 ? 1.15f : 0.0f), route == 0 ? "serial" : "parallel");
    }
}

// Serial adds the latencies of the units that are on; parallel reports one unit's latency when any
// unit is on. Both cases give 0 with both off.
TEST (KaTrivex_FilterModeEngine_Dual, LatencyFollowsRouteAndSwitches)
{
    struct Case
    {
        int route;
        bool f1, f2;
        int latency; // a unit's latency is 2 at 2x
    };
    // Serial with both on: 2 + 2 = 4; parallel with both on: still 2.
    const Case cases[] = {
        { 0, true, true, 4 },
        { 0, true, false, 2 },
        { 0, false, true, 2 },
        { 0, false, false, 0 },
        { 1, true, true, 2 },
        { 1, true, false, 2 },
        { 1, false, true, 2 },
        { 1, false, false, 0 },
    };
    DualRig rig;
    // Premise for the table: a single unit reports 2 samples.
    ASSERT_EQ (rig.engine.getUnit (0)->getLatencySamples(), 2);
    for (const auto& c : cases)
    {
        // One rig takes every case in turn, so each row also checks that the latency follows
        // changes and does not remember earlier settings.
        rig.set ("dual_route", (float) c.route);
        rig.setUnits (c.f1, c.f2);
        EXPECT_EQ (rig.engine.getLatencySamples(), c.latency) << "route " << c.route << ", F1 " << c.f1 << ", F2 " << c.f2;
    }
}

// Each output is rebuilt from ReferenceUnit runs: serial chains the units at fixed gains, parallel
// weights each unit's output by the balance table.
TEST (KaTrivex_FilterModeEngine_Dual, RoutesCombineTheUnitsAsDesigned)
{
    struct Case
    {
        int route;
        bool f1, f2;
        float balance;
        const char* what;
    };
    const Case cases[] = {
        { 0, true, true, 0.5f, "serial, both" },
        { 0, true, false, 0.5f, "serial, F1" },
        { 0, false, true, 0.5f, "serial, F2 alone filters the input" },
        { 1, true, false, 0.0f, "parallel, F1, balance 0" },
        { 1, true, false, 0.5f, "parallel, F1, balance 0.5" },
        { 1, true, false, 1.0f, "parallel, F1, balance 1" },
        { 1, false, true, 0.3f, "parallel, F2 filters the engine input" },
        { 1, true, true, 0.5f, "parallel, both" },
        { 1, true, true, 0.8f, "parallel, both, balance 0.8" },
    };

    for (const auto& c : cases)
    {
        DualRig rig;
        rig.set ("dual_route", (float) c.route);
        rig.set ("dual_route_mixbal", c.balance);
        rig.setUnits (c.f1, c.f2);

        const auto input = noise();
        auto output = input;
        rig.rig.run (output);

        // Fresh references per case, so their filter state starts clear, as the rig's does.
        ReferenceUnit f1 (1), f2 (2);
        juce::AudioBuffer<float> expected;
        if (c.route == 0)
        {
            // Serial: the input at 0.125 passes through F1 and then F2, skipping any unit that is
            // off, and the result is scaled by 9.2; 0.125 x 9.2 = 1.15, the gain of the first test
            // with both off.
            expected = scaled (input, 0.125f);
            if (c.f1)
                f1.rig.run (expected);
            if (c.f2)
                f2.rig.run (expected);
            expected.applyGain (9.2f);
        }
        else
        {
            // Parallel: each unit is fed half the engine input. Both references always run, so F2
            // filters the engine input even when F1 is off.
            auto a = scaled (input, 0.5f), b = scaled (input, 0.5f);
            f1.rig.run (a);
            f2.rig.run (b);
            // The expected output starts silent, and only the units that are on are added in.
            expected = scaled (input, 0.0f);
            if (c.f1)
                for (int ch = 0; ch < 2; ++ch)
                    expected.addFrom (ch, 0, a, ch, 0, a.getNumSamples(), 2.3f * tableRoot (1.0f - c.balance));
            if (c.f2)
                for (int ch = 0; ch < 2; ++ch)
                    expected.addFrom (ch, 0, b, ch, 0, b.getNumSamples(), 2.3f * tableRoot (c.balance));
        }
        expectClose (output, expected, c.what);
    }
}

TEST (KaTrivex_FilterModeEngine_Dual, RouteMessageResetsBothUnitsAtTheNextBlock)
{
    // Sent again with its current value; the twin is reset by hand at the same point.
    DualRig sent, twin, untouched;
    const auto input = noise();
    // Three copies of the same input, one per rig, processed in place.
    juce::AudioBuffer<float> outputs[] = { input, input, input };
    DualRig* rigs[] = { &sent, &twin, &untouched };
    for (auto* r : rigs)
        r->setUnits (true, true);

    // 20 blocks of 512 samples; the route message arrives before block 10, which starts at sample
    // 5120.
    for (int start = 0, blockIndex = 0; start < input.getNumSamples(); start += 512, ++blockIndex)
    {
        if (blockIndex == 10)
        {
            // The route is sent again with the value it already has; the message alone must reset
            // both units.
            sent.set ("dual_route", 0.0f);
            // The twin is reset directly at the same point, giving the output a reset should
            // produce.
            twin.engine.reset();
        }
        for (int r = 0; r < 3; ++r)
            rigs[r]->rig.processBlock (outputs[r], start, 512);
    }

    // Identical outputs show the route message acted as a full reset of both units, taking hold in
    // the very next block.
    expectClose (outputs[0], outputs[1], "route sent again");
    // Five samples into block 10 the rig that was never reset differs, proving the reset changed
    // the output at all.
    EXPECT_GT (std::abs (outputs[0].getSample (0, 10 * 512 + 5) - outputs[2].getSample (0, 10 * 512 + 5)), 1.0e-4f);
}

// A unit that is switched off has its filter state cleared in the next block and keeps it clear
// while off.
TEST (KaTrivex_FilterModeEngine_Dual, SwitchedOffUnitIsHeldCleared)
{
    DualRig rig;
    rig.setUnits (true, true);
    auto signal = noise (512 * 4);
    rig.rig.run (signal);
    // Four blocks of noise leave state in F2's ladder, so clearing it is observable.
    ASSERT_TRUE (rig.engine.getUnit (1)->getLadder().hasState());

    rig.setUnits (true, false);
    // One block after F2 is switched off its ladder is clear, while F1, still on, keeps its state.
    rig.rig.processBlock (signal, 0, 512);
    EXPECT_FALSE (rig.engine.getUnit (1)->getLadder().hasState());
    EXPECT_TRUE (rig.engine.getUnit (0)->getLadder().hasState());
}

// dual_offset_range is an engine ID passed on to both units: values 0, 1 and 2 give ranges of 1, 2
// and 3 octaves.
TEST (KaTrivex_FilterModeEngine_Dual, EngineIdsReachTheUnits)
{
    DualRig rig;
    for (const auto& [value, octaves] : { std::pair<float, float>{ 0.0f, 1.0f }, { 1.0f, 2.0f }, { 2.0f, 3.0f } })
    {
        rig.set ("dual_offset_range", value);
        for (int u = 0; u < 2; ++u)
            EXPECT_EQ (rig.engine.getUnit (u)->getOffsetRange(), octaves) << "value " << value << ", unit " << u;
    }

    // Unit IDs go to their own unit only: F2's level 0.7 (set by the rig) shows in F2 alone.
    EXPECT_EQ (rig.engine.getUnit (0)->getCurrentLevelGain(), 1.0f);
    // F2's level setting of 0.7 from unitSettings reaches F2 only, while F1 keeps its default
    // level gain of 1.
    EXPECT_EQ (rig.engine.getUnit (1)->getCurrentLevelGain(), KaDual_UnitProcess::levelGainFor (0.7f));
}

TEST (KaTrivex_FilterModeEngine_Dual, DepthCurveReachesBothUnits)
{
    // F1 cutoff 0.3, slot 1 at 1 through depth 0.5: 0.8 with the curve off, 0.3 + 0.2333 with it on.
    for (bool curve : { false, true })
    {
        DualRig rig;
        rig.set ("dual_f1_cf", 0.3f);
        // Depth value 0.75 is depth 0.5 on the F1 cutoff's slot 1.
        rig.set ("dual_f1_cf_mod1", 0.75f);
        // One engine call sets the curve on both units.
        rig.engine.setDepthCurve (curve);
        for (int u = 0; u < 2; ++u)
            EXPECT_EQ (rig.engine.getUnit (u)->isDepthCurveOn(), curve) << "unit " << u;

        // Slot 1 at 1 pushes the target cutoff to 0.3 + 0.5 x 1 = 0.8 without the curve, or 0.3 +
        // 0.5^2.1, about 0.5333, with it.
        rig.rig.setModulation (1.0f);
        // 100 blocks, about 1.16 s at 44100 Hz, give the cutoff smoother time to settle.
        auto signal = noise (512 * 100);
        rig.rig.run (signal);
        EXPECT_NEAR (rig.engine.getUnit (0)->getLadder().getSmoothedCutoff(), curve ? 0.5333f : 0.8f, 1.0e-3f) << "curve " << curve;
    }
}

// Inside the main engine, the dual engine's latency changes are reported after the next processed
// block.
TEST (KaTrivex_FilterModeEngine_Dual, MainEngineReportsItsLatencyChangesFromTheNextBlock)
{
    katest::EngineRunner runner;
    runner.prepare (44100.0, 512);
    runner.set ("out_lim", 0.0f);
    // A block is run so that the mode change takes effect before the engine is inspected.
    runner.set ("filt_mode", 0.75f); // mode 3 of 0..4
    runner.runDc (0.0f, 1, 512);
    // The main engine must hold the dual engine at index 3 once filter mode 3 is selected.
    ASSERT_NE (dynamic_cast<KaTrivex_FilterModeEngine_Dual*> (runner.engine.getFilterEngine (3)), nullptr);
    EXPECT_EQ (runner.engine.getLatencySamples(), 2) << "defaults: serial, F1 on";

    struct Step
    {
        const char* id;
        float normalised;
        int latency;
    };
    // The steps build on each other: F2 on gives serial with both units, 4; parallel, 2; F1 off
    // leaves F2 alone, 2; F2 off leaves none, 0.
    for (const auto& step : { Step{ "dual_f2_onoff", 1.0f, 4 }, Step{ "dual_route", 1.0f, 2 }, Step{ "dual_f1_onoff", 0.0f, 2 }, Step{ "dual_f2_onoff", 0.0f, 0 } })
    {
        runner.set (step.id, step.normalised);
        // One silent block after each message, so the latency is read only once the change has
        // taken effect.
        runner.runDc (0.0f, 1, 512);
        EXPECT_EQ (runner.engine.getLatencySamples(), step.latency) << step.id << " " << step.normalised;
    }
}

TEST (KaTrivex_FilterModeEngine_Dual, FactoryBuildsItAsModeThree)
{
    // The factory builds a new engine for mode index 3.
    auto engine = KaTrivex_FilterModeFactory::create (3);
    EXPECT_NE (dynamic_cast<KaTrivex_FilterModeEngine_Dual*> (engine.get()), nullptr);
}

// Blocks on every route and switch combination, with active depths and latency queries, must
// allocate no memory.
TEST (KaTrivex_FilterModeEngine_Dual, ProcessAllocatesNothing)
{
    for (const auto& [rate, block] : { std::pair<double, int>{ 48000.0, 512 }, { 96000.0, 64 } })
    {
        DualRig rig (rate, block);
        // Depth value 0.8 turns on modulation of four targets spread over both units and both
        // slots.
        for (const char* id : { "dual_f1_cf_mod1", "dual_f1_pan_mod2", "dual_f2_level_mod1", "dual_f2_offset_mod2" })
            rig.set (id, 0.8f);
        rig.rig.setModulation (0.3f, -0.6f);
        auto signal = katest::Signals::make (2, block * 20);
        katest::Signals::noise (signal, 0.5f);

        // The ID strings are built before the counter starts, so their allocation is not counted.
        const juce::String route ("dual_route"), f1 ("dual_f1_onoff"), f2 ("dual_f2_onoff");
        katest::AllocationCounter counter;
        // Two routes times four switch combinations: eight settings, each processed over the whole
        // 20-block signal inside the counted span.
        for (float r : { 0.0f, 1.0f })
            for (const auto& [on1, on2] : { std::pair<float, float>{ 1.0f, 1.0f }, { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f } })
            {
                rig.engine.parameterChanged (route, r);
                rig.engine.parameterChanged (f1, on1);
                rig.engine.parameterChanged (f2, on2);
                rig.rig.run (signal);
                // The latency query is made inside the counted span too.
                juce::ignoreUnused (rig.engine.getLatencySamples());
            }
        rig.engine.reset();
        EXPECT_EQ (counter.count(), 0u) << rate << " Hz, block " << block;
    }
}
TEST (KaTrivex_FilterModeEngine_Dual, PooledIdsTakeTheSameRouteAsTheirText)
{
    // Renders eight blocks of noise through a fresh rig with slot 1 at 0.5, after one optional ID
    // change; an empty ID renders the rig as built.
    const auto render = [] (const juce::String& id, float value)
    {
        DualRig rig;
        rig.rig.setModulation (0.5f);
        if (id.isNotEmpty())
            rig.set (id, value);
        auto signal = noise (512 * 8);
        rig.rig.run (signal);
        return signal;
    };

    // Four ID and value pairs spanning the route, a switch, a unit setting and a modulation depth.
    katest::expectPooledIdsActLikeTheirText (render, { { "dual_route", 1.0f }, { "dual_f2_onoff", 1.0f }, { "dual_f1_reso", 0.9f }, { "dual_f1_cf_mod1", 0.9f } });
}

// Before initialize the engine still keeps its own IDs, such as the route, while it has no units
// to receive unit IDs.
TEST (KaTrivex_FilterModeEngine_Dual, BeforeInitializeTheEngineTakesItsIdsAndDropsTheUnits)
{
    KaTrivex_FilterModeEngine_Dual engine;
    engine.parameterChanged ("dual_route", 1.0f);
    engine.parameterChanged ("dual_f1_cf", 0.3f);
    // The route message was kept even though no units exist yet.
    EXPECT_TRUE (engine.isParallel());
    // No unit exists until initialize, so getUnit returns null.
    EXPECT_EQ (engine.getUnit (0), nullptr);
}
} // namespace
