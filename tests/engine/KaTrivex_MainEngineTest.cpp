/*
 * Exercises the main engine through a test runner that holds it with a parameter table, a settable
 * play head and an analysis buffer. Every mode index from 0 to 4 is a pass-through filter engine
 * here, whose latency a test can set and whose recorded calls, resets and transport values it can
 * read. Most tests prepare the engine, select mode 1, set out_lim to 0 so the limiter's look-ahead
 * drops out of the latency, and run DC blocks past the level ramps and output fade-in before
 * measuring. The steady output they expect is input × 1.2 × sqrt (0.5), the chain's fixed gain at
 * centre pan.
 */
#include "filters/KaTrivex_FilterModeEngine_PassThrough.h"
#include "filters/KaTrivex_FilterModeFactory.h"
#include "support/AllocationCounter.h"
#include "support/EngineRunner.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace
{
// Each test gets a fresh fixture and runner; `passThrough` reaches the pass-through engine for a
// mode index so a test can set its latency or read what it recorded.
class MainEngineTest : public testing::Test
{
protected:
    KaTrivex_FilterModeEngine_PassThrough& passThrough (int mode) { return runner.passThrough (mode); }

    /** Selects mode 1, a pass-through here: the chain's own gains only. */
    static int selectPassThrough (katest::EngineRunner& r)
    {
        // The normalised value 0.25 lands on mode 1; the returned index lets callers pass it
        // straight to passThrough.
        r.set ("filt_mode", 0.25f);
        return 1;
    }

    katest::EngineRunner runner{ true };
};

TEST_F (MainEngineTest, SectionListsCoverEveryEngineParameterOnce)
{
    auto& engine = runner.engine;
    // Each section's id list with the size it must have; the sizes add up to 218, the total
    // getNumSectionIds must report.
    const std::pair<const juce::StringArray*, int> lists[] = { { &engine.svfIds, 19 }, { &engine.resoIds, 27 }, { &engine.xoverIds, 53 }, { &engine.dualIds, 39 }, { &engine.vowelIds, 39 }, { &engine.eqIds, 6 }, { &engine.ampIds, 6 }, { &engine.mainIds, 7 }, { &engine.fx1Ids, 11 }, { &engine.fx2Ids, 11 } };
    std::set<juce::String> seen;
    for (const auto& [list, size] : lists)
    {
        EXPECT_EQ (list->size(), size);
        for (const auto& id : *list)
        {
            // std::set::insert gives false in .second for an id already seen, which catches an id
            // listed in two sections.
            EXPECT_TRUE (seen.insert (id).second) << id << " is in two lists";
            EXPECT_GE (runner.table.indexOf (id), 0) << id << " is not a parameter";
        }
    }
    EXPECT_EQ (engine.getNumSectionIds(), 218);

    // Every other parameter belongs to the modulation slots or to nobody in the engine.
    const juce::StringArray ownerless{ "fx_rout", "xover_low_solo", "xover_mid_solo", "xover_high_solo", "in_lock", "out_lock", "rndrg_f", "rndrg_a", "rndrg_m1", "rndrg_m2", "rndrg_f1", "rndrg_f2", "rndopt_m", "rndopt_f", "mod_modunit", "fx_unitsel" };
    // The reverse check: a table id found in no section list must start with m1_ or m2_ or be one
    // of the ownerless ids.
    for (const auto& id : runner.table.paramIds)
    {
        if (seen.count (id) == 0)
        {
            EXPECT_TRUE (id.startsWith ("m1_") || id.startsWith ("m2_") || ownerless.contains (id)) << id;
        }
    }
}

TEST_F (MainEngineTest, ModulationSlotIsHeardWhileAnyOfItsDepthsSitsOffCentre)
{
    auto& engine = runner.engine;
    // Both slots' listened flags as one pair, so each step compares against a single expected
    // pair.
    const auto heard = [&engine]
    { return std::pair{ engine.isModSlotListened (0), engine.isModSlotListened (1) }; };
    EXPECT_EQ (heard(), std::pair (false, false)) << "defaults";

    // One row per step: the depth moved, its value, and what each slot hears afterwards.
    const std::tuple<const char*, float, bool, bool> steps[] = {
        { "svf_cf_mod1", 0.7f, true, false },
        { "svf_cf_mod1", 0.8f, true, false }, // still the one depth
        { "filt_pan_m2", 0.2f, true, true },
        { "dual_f2_level_mod1", 0.0f, true, true },
        { "svf_cf_mod1", 0.5f, true, true }, // the Dual depth still holds slot 1
        { "dual_f2_level_mod1", 0.5f, false, true },
        { "xover_mid_pan_mod2", 1.0f, false, true },
        { "filt_pan_m2", 0.5f, false, true },
        { "xover_mid_pan_mod2", 0.5f, false, false },
        { "vowel_v3_lev_mod2", 0.5f, false, false }, // centred to centred
    };
    // The steps run in order and each expectation depends on the ones before: after svf_cf_mod1
    // returns to 0.5, slot 1 stays heard because dual_f2_level_mod1 still sits at 0.0, and only
    // when that depth also returns to 0.5 does slot 1 go unheard.
    for (const auto& [id, value, slot1, slot2] : steps)
    {
        engine.parameterChanged (id, value);
        EXPECT_EQ (heard(), std::pair (slot1, slot2)) << id << " = " << value;
    }
}

TEST_F (MainEngineTest, UnpreparedEnginePassesTheBlockUntouched)
{
    auto buffer = katest::Signals::make (2, 64);
    katest::Signals::noise (buffer, 0.5f);
    const juce::AudioBuffer<float> input (buffer);
    // Without prepare the block must come back bit for bit, hence ASSERT_EQ rather than a
    // tolerance.
    runner.process (buffer);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
}

TEST_F (MainEngineTest, PreparationDerivesRampsFromTheRate)
{
    runner.prepare (44100.0, 512);
    auto& engine = runner.engine;
    // At 44.1 kHz the look-ahead must be 132 samples; the latency checks below add it on.
    EXPECT_EQ (engine.getLimiter().getLookAhead(), 132);

    // Default: limiter on, SVF selected (latency 2).
    runner.runDc (0.0f, 1, 512);
    // With the limiter on, the reported latency is the selected filter engine's plus the
    // look-ahead; each check follows a processed block.
    EXPECT_EQ (engine.getLatencySamples(), engine.getFilterEngine (0)->getLatencySamples() + 132);

    runner.set ("out_lim", 0.0f);
    runner.runDc (0.0f, 1, 512);
    // With out_lim at 0 the look-ahead no longer counts.
    EXPECT_EQ (engine.getLatencySamples(), engine.getFilterEngine (0)->getLatencySamples());
}

TEST_F (MainEngineTest, OutputFadesInSampleBySampleOverSixtySixTimesFiveHundredTwelveSamplesAt44k)
{
    // How long it takes at other block sizes: MainEngineRampsTest.
    runner.prepare (44100.0, 64);
    runner.set ("out_lim", 0.0f);
    selectPassThrough (runner);        // the chain's own gains only
    runner.runDc (0.5f, 1400, 64);     // past the level ramps and the fade, which also start from 0
    runner.engine.startOutputFadeIn(); // as a state restore does

    // The fade lasts 66 × 512 = 33792 samples; collecting one block beyond it leaves out.back() at
    // full level.
    const int fadeSamples = 66 * 512;
    std::vector<float> out;
    while ((int) out.size() < fadeSamples + 64)
    {
        const auto block = runner.runDc (0.5f, 1, 64);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 64);
    }

    const float full = out.back();
    // Full level here is 0.5 × 1.2 × 0.7071 ≈ 0.4243.
    EXPECT_NEAR (full, 0.5f * 1.2f * std::sqrt (0.5f), 1.0e-5f) << "input x fixed gain 1.2 x centre pan";
    // The fade is linear per sample: sample k carries (k + 1) / 33792 of full, so sample 0 is
    // already above zero, samples 63 and 64 continue the line across a block edge, and the last
    // fade sample equals full exactly.
    for (const int k : { 0, 1, 63, 64, fadeSamples / 2, fadeSamples - 2 })
        EXPECT_NEAR (out[(size_t) k], full * (float) (k + 1) / (float) fadeSamples, full * 1.0e-3f) << "sample " << k;
    EXPECT_EQ (out[(size_t) fadeSamples - 1], full);
}

TEST_F (MainEngineTest, BypassReachesTheInputDelayedByTheReportedLatency)
{
    runner.prepare (44100.0, 128);
    passThrough (0).latency = 20; // and the limiter's look-ahead
    runner.runDc (0.0f, 400, 128); // past the fade-in
    runner.set ("out_byp", 1.0f);

    // 20 + 132 = 152 samples at this rate.
    const int latency = 20 + runner.engine.getLimiter().getLookAhead();
    const int crossfade = 17 * 512;
    // 17 × 512 = 8704 samples of crossfade, then 4096 fully bypassed samples to check.
    auto signal = katest::Signals::make (2, crossfade + 4096);
    katest::Signals::noise (signal, 0.5f);
    const juce::AudioBuffer<float> input (signal);
    for (int start = 0; start < signal.getNumSamples(); start += 128)
    {
        // 8704 + 1024 = 9728 is a multiple of 128, so the fade-in starts on a block edge inside
        // the checked span; the exact match that follows shows it leaves the bypassed signal
        // alone.
        if (start == crossfade + 1024)
            runner.engine.startOutputFadeIn(); // a load's fade-in is the processed signal's alone
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start, 128);
        runner.process (view);
    }

    EXPECT_EQ (runner.engine.getLatencySamples(), latency) << "the chain still runs and reports its latency";
    // Before the crossfade ends, the output still differs from the delayed input, so the match
    // below is due to the crossfade finishing.
    EXPECT_NE (signal.getSample (0, crossfade - 200), input.getSample (0, crossfade - 200 - latency));
    // From the crossfade's end every sample equals the input `latency` samples earlier, bit for
    // bit; i - latency stays at or above 0 since 8704 > 152.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = crossfade; i < signal.getNumSamples(); ++i)
            ASSERT_EQ (signal.getSample (ch, i), input.getSample (ch, i - latency)) << "sample " << i;
}

TEST_F (MainEngineTest, DelayedTransportStartCountsPlayingFromBlockSixteen)
{
    // Set before prepare, which is when the engine starts its stream.
    runner.engine.delayedTransportStart = true;
    runner.prepare (44100.0, 512);
    const int mode = selectPassThrough (runner);
    runner.playHead.setPlaying (true);

    // Though the play head plays throughout, blocks 1 to 15 must report stopped and blocks 16 and
    // 17 playing.
    for (int b = 1; b <= 17; ++b)
    {
        runner.runDc (0.0f, 1, 512);
        EXPECT_EQ (passThrough (mode).lastPlaying, b >= 16) << "block " << b;
    }

    // Without the flag the first block plays.
    katest::EngineRunner direct{ true };
    direct.prepare (44100.0, 512);
    selectPassThrough (direct);
    direct.playHead.setPlaying (true);
    direct.runDc (0.0f, 1, 512);
    // getFilterEngine is cast to the pass-through type to read lastPlaying; a reference
    // dynamic_cast throws std::bad_cast if the type does not match.
    EXPECT_TRUE (dynamic_cast<KaTrivex_FilterModeEngine_PassThrough&> (*direct.engine.getFilterEngine (mode)).lastPlaying);
}

TEST_F (MainEngineTest, TempoAtOrBelowZeroIsIgnoredAndANullPlayHeadMeansStopped)
{
    runner.prepare (48000.0, 256);
    const int mode = selectPassThrough (runner);
    // Mode 2 is not selected but must still receive the tempo.
    const int other = 2;

    runner.playHead.setBpm (140.0);
    runner.runDc (0.0f, 1, 256);
    EXPECT_EQ (passThrough (mode).lastBpm, 140.0f);
    if (other >= 0)
    {
        EXPECT_EQ (passThrough (other).lastBpm, 140.0f) << "unselected engines follow the tempo too";
    }

    // Zero and negative tempos are both skipped, so the engine keeps 140.
    runner.playHead.setBpm (0.0);
    runner.runDc (0.0f, 1, 256);
    runner.playHead.setBpm (-5.0);
    runner.runDc (0.0f, 1, 256);
    EXPECT_EQ (runner.engine.lastBpm, 140.0f);

    runner.playHead.setPlaying (true);
    runner.playHead.setPpqPosition (8.0);
    runner.runDc (0.0f, 1, 256);
    EXPECT_TRUE (passThrough (mode).lastPlaying);
    EXPECT_FLOAT_EQ (passThrough (mode).lastPpq, 8.0f);

    // With no play head the filter sees stopped at position 0, while the engine keeps the last
    // valid tempo.
    runner.engine.setPlayHead (nullptr);
    runner.runDc (0.0f, 1, 256);
    EXPECT_FALSE (passThrough (mode).lastPlaying);
    EXPECT_EQ (passThrough (mode).lastPpq, 0.0f);
    EXPECT_EQ (runner.engine.lastBpm, 140.0f);
}

TEST_F (MainEngineTest, AHostWithoutTempoMeansOneHundredAndTwentyBpm)
{
    runner.prepare (48000.0, 256);
    const int mode = selectPassThrough (runner);
    // The host reports a position but no tempo.
    runner.playHead.info.setBpm (juce::nullopt);

    runner.runDc (0.0f, 1, 256);
    EXPECT_EQ (runner.engine.lastBpm, 120.0f);
    // All five mode engines receive the 120 BPM default.
    for (int m = 0; m < 5; ++m)
        EXPECT_EQ (passThrough (m).lastBpm, 120.0f) << "mode " << m;

    // The engine's own position steps follow that tempo too: the second half of a block twice the
    // prepared size starts 256 samples at 120 BPM later.
    runner.playHead.setPlaying (true);
    runner.playHead.setPpqPosition (4.0);
    runner.runDc (0.0f, 1, 512);
    // 512 samples is twice the prepared 256, so the block runs in two pieces; the second starts
    // 256 samples later, which at 120 BPM (2 beats per second) and 48 kHz is 256 × 2 / 48000 ≈
    // 0.0107 beats past 4.0.
    EXPECT_NEAR (passThrough (mode).lastPpq, 4.0f + 256.0f * 2.0f / 48000.0f, 1.0e-5f);
}

TEST_F (MainEngineTest, StaleDryAudioNeverReturnsWhenTheMixLeavesFullyWet)
{
    runner.prepare (44100.0, 256);
    runner.set ("out_lim", 0.0f);
    passThrough (selectPassThrough (runner)).latency = 300; // the dry path is delayed by the filter's latency

    runner.set ("filt_dw", 0.0f); // dry only
    // Forty fully dry blocks of 0.8 fill the dry delay path with 0.8.
    runner.runDc (0.8f, 40, 256);

    // The audio goes on while the mix ramps to fully wet, so the ring goes idle holding it.
    runner.set ("filt_dw", 1.0f);
    runner.runDc (0.8f, 40, 256);
    runner.runDc (0.0f, 40, 256);

    // Back to fully dry, every block must be exactly silent: none of the 0.8 held from before may
    // reach the output.
    runner.set ("filt_dw", 0.0f);
    for (int b = 0; b < 40; ++b)
    {
        const auto out = runner.runDc (0.0f, 1, 256);
        ASSERT_EQ (out.getMagnitude (0, 256), 0.0f) << "block " << b;
    }
}

TEST_F (MainEngineTest, AFullyDryMixRestsTheFilterAndRestartsItFromAReset)
{
    runner.prepare (44100.0, 256);
    runner.set ("out_lim", 0.0f);
    auto& filter = passThrough (selectPassThrough (runner));
    filter.latency = 100; // the dry audio alone must still arrive delayed
    runner.set ("filt_dw", 0.0f);
    runner.runDc (0.25f, 200, 256); // past the mix's ramp and the output fade-in

    // Counts taken now so the next blocks can be checked for no filter calls at all.
    const int processCalls = filter.processCalls, resets = filter.resets;
    const auto dry = runner.runDc (0.25f, 10, 256);
    EXPECT_EQ (filter.processCalls, processCalls) << "the filter's output would be multiplied by 0";
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (dry.getSample (1, i), 0.25f * 1.2f * std::sqrt (0.5f), 1.0e-4f) << i;

    runner.set ("filt_dw", 1.0f);
    // The first block after leaving fully dry must reset the filter once and then process it once.
    runner.runDc (0.25f, 1, 256);
    EXPECT_EQ (filter.resets, resets + 1) << "a state from before the rest must not come back";
    EXPECT_EQ (filter.processCalls, processCalls + 1);
}

TEST_F (MainEngineTest, BlocksLargerThanPreparedRunInPieces)
{
    runner.prepare (44100.0, 64);
    runner.set ("out_lim", 0.0f);
    selectPassThrough (runner);
    runner.runDc (0.25f, 600, 64); // past the fade-in

    auto big = katest::Signals::make (2, 1000);
    katest::Signals::dc (big, 0.25f);
    // 1000 samples against a prepared 64; however the engine splits them, every sample must hold
    // the steady value, the last ones included.
    runner.process (big);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR (big.getSample (1, i), 0.25f * 1.2f * std::sqrt (0.5f), 1.0e-4f) << i;
}

TEST_F (MainEngineTest, AnalysisHoldsInputAfterLevelAndFinalOutput)
{
    runner.prepare (44100.0, 128);
    runner.set ("out_lim", 0.0f);
    selectPassThrough (runner);
    runner.set ("in_lev", 0.75f); // +6 dB
    runner.runDc (0.1f, 400, 128); // past the fade-in

    const float inputGain = juce::Decibels::decibelsToGain (6.0f);
    // Analysis channel 0 holds the input after the level gain, 0.1 × 1.995 ≈ 0.1995; channel 3
    // holds the final output, that times 1.2 × 0.7071 ≈ 0.1693. Sample 127 is the block's last.
    EXPECT_NEAR (runner.analysis.getSample (0, 127), 0.1f * inputGain, 1.0e-5f);
    EXPECT_NEAR (runner.analysis.getSample (3, 127), 0.1f * inputGain * 1.2f * std::sqrt (0.5f), 1.0e-5f);
}

TEST_F (MainEngineTest, ProcessingAndParameterChangesAllocateNothing)
{
    runner.prepare (48000.0, 512);
    runner.playHead.setPlaying (true);
    auto buffer = katest::Signals::make (2, 512);
    juce::Random random (99);
    runner.runDc (0.1f, 2, 512);

    // The counter starts after the two warm-up blocks, so only the loop below is counted.
    const katest::AllocationCounter allocations;
    for (int b = 0; b < 300; ++b)
    {
        for (int k = 0; k < 8; ++k)
        {
            const int index = random.nextInt (ParamDefTable::numParams);
            // Eight random changes per block, each value between 0 and the parameter's range end,
            // with noise seeded by the block index.
            runner.engine.parameterChanged (runner.table.paramIds[index], random.nextFloat() * runner.table.ranges[index].end);
        }
        katest::Signals::noise (buffer, 0.5f, b);
        runner.process (buffer);
    }
    EXPECT_EQ (allocations.count(), 0u);
}
} // namespace
