/*
 * Tests the modulation manager, which renders two modulation slots into a two-channel mod buffer
 * from audio, transport state and parameter changes. ManagerRun bundles a manager with its rate,
 * block size, audio and mod buffers and a ppq counter advancing at 120 BPM; tests call prepare,
 * set parameters and tables, then call run once per block. Checked are the smoothing cutoff curve
 * and glide length, settings given before prepare, type clamping, unheard slots that keep
 * advancing, idle channel clearing and the absence of allocations.
 */
#include "engine/KaTrivex_ModManager.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ManagerRun
{
    explicit ManagerRun (double rate, int blockSize = 256)
        : sampleRate (rate)
        , block (blockSize)
    {
    }

    // The spec is the stored rate, the block size as maximum block size, and two channels.
    void prepare() { manager.prepare ({ sampleRate, (juce::uint32) block, 2 }); }

    /** One block; returns the last sample of each slot's channel. */
    std::pair<float, float> run()
    {
        juce::dsp::AudioBlock<float> audioBlock (audio);
        manager.process (modBuffer, juce::dsp::ProcessContextReplacing<float> (audioBlock), playing, (float) ppq, block);
        if (playing)
            ppq += (double) block / (sampleRate * 0.5); // 120 BPM
        return { modBuffer.getSample (0, block - 1), modBuffer.getSample (1, block - 1) };
    }

    /** Makes slot 0 and 1 run the multi-point envelope over a constant table. */
    void constantEnvelope (float level)
    {
        juce::Array<float> table;
        // 1024 copies of `level`, so the envelope's output is `level` wherever it reads.
        table.insertMultiple (0, level, 1024);
        for (int slot = 0; slot < 2; ++slot)
            manager.getEngine (slot, 4)->setTable (table);
        manager.parameterChanged ("m1_typ", 4.0f);
        manager.parameterChanged ("m2_typ", 4.0f);
    }

    double sampleRate;
    int block;
    bool playing = false;
    double ppq = 0.0;
    KaTrivex_ModManager manager;
    // Members are initialised in declaration order, so `block` is set before these buffers use it;
    // the mod buffer has one sample more than a block.
    juce::AudioBuffer<float> modBuffer{ 2, block + 1 };
    juce::AudioBuffer<float> audio{ 2, block };
};

TEST (KaTrivex_ModManager, SmoothingCutoffFollowsTheAmountTable)
{
    // The cutoff falls from about 100 Hz at the smallest amount to 2.1 Hz at full, checked to 0.01
    // Hz.
    const std::pair<float, float> points[] = { { 0.0001f, 99.96f }, { 0.01f, 96.14f }, { 0.1f, 66.33f }, { 0.25f, 33.08f }, { 0.5f, 8.22f }, { 0.75f, 2.48f }, { 0.9f, 2.11f }, { 1.0f, 2.1f } };
    for (const auto& [amount, hz] : points)
        EXPECT_NEAR (KaTrivex_ModManager::smoothingCutoffHz (amount), hz, 0.01f) << amount;
}

TEST (KaTrivex_ModManager, SmoothingGlidesOverRateDependentBlocks)
{
    // Blocks of 256 until the amount reaches 1.0: the count grows with the rate, 4 at 44.1 kHz and
    // 19 at 192 kHz, about 23 ms and 25 ms.
    const std::pair<double, int> cases[] = { { 44100.0, 4 }, { 48000.0, 4 }, { 88200.0, 8 }, { 96000.0, 9 }, { 192000.0, 19 } };
    for (const auto& [rate, blocks] : cases)
    {
        ManagerRun run (rate);
        run.prepare();
        run.manager.parameterChanged ("m1_smth", 1.0f);
        int taken = 0;
        // The cap of 100 stops a glide that never ends; taken then reads 100 and the expectation
        // fails.
        while (run.manager.getSmoothingAmount (0) != 1.0f && taken < 100)
        {
            run.run();
            ++taken;
        }
        EXPECT_EQ (taken, blocks) << rate;
    }
}

TEST (KaTrivex_ModManager, AmountRestoredBeforePreparationTakesEffect)
{
    ManagerRun run (48000.0);
    // Given before prepare: prepare must apply it to slot 0 and leave slot 1 without smoothing.
    run.manager.parameterChanged ("m1_smth", 0.5f);
    run.prepare();
    EXPECT_TRUE (run.manager.isSmoothingActive (0));
    EXPECT_FLOAT_EQ (run.manager.getSmoothingAmount (0), 0.5f);
    EXPECT_FALSE (run.manager.isSmoothingActive (1));
}

TEST (KaTrivex_ModManager, ConstantModulationSettlesExactlyThroughHeavySmoothing)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        ManagerRun run (rate, 512);
        run.manager.parameterChanged ("m1_smth", 0.9f);
        run.prepare();
        run.constantEnvelope (1.0f);

        std::pair<float, float> last;
        // Four seconds of 512-sample blocks, 44100 × 4 / 512 = 344 blocks at 44.1 kHz.
        for (int b = 0; b < (int) (rate * 4.0) / 512; ++b)
            last = run.run();

        // Slot 1 settles to within 1e-3 of the constant despite amount 0.9.
        EXPECT_NEAR (last.first, 1.0f, 1.0e-3f) << rate;
        EXPECT_FLOAT_EQ (last.second, 1.0f) << "slot 2 is unsmoothed";
    }
}

TEST (KaTrivex_ModManager, TypeIsClampedWhenUsed)
{
    ManagerRun run (48000.0);
    run.prepare();
    run.constantEnvelope (0.75f);
    run.manager.parameterChanged ("m1_typ", 7.0f);  // beyond the types: the envelope
    run.manager.parameterChanged ("m2_typ", -1.0f); // below: the LFO
    const auto [slot1, slot2] = run.run();
    // Clamped to the envelope, slot 1 reads the table level exactly; clamped to the LFO, slot 2
    // does not.
    EXPECT_FLOAT_EQ (slot1, 0.75f);
    EXPECT_NE (slot2, 0.75f);
}

TEST (KaTrivex_ModManager, EnvelopeTableTextNeedsAManager)
{
    // With no manager the text is empty; with one, slot 1's text starts with "4096.". Asking for
    // slot index 2 returns null.
    EXPECT_TRUE (KaTrivex_ModManager::getEnvelopeTableText (nullptr, 0).isEmpty());
    KaTrivex_ModManager manager;
    EXPECT_TRUE (KaTrivex_ModManager::getEnvelopeTableText (&manager, 1).startsWith ("4096."));
    EXPECT_EQ (manager.getEngine (2, 0), nullptr);
}

TEST (KaTrivex_ModManager, AnUnheardSlotKeepsItsClockAndResumesSeamlessly)
{
    // Slot 0 of `heard` renders throughout; slot 0 of `unheard` only advances for a while and must
    // then continue with the very samples and display values of `heard`.
    struct Case
    {
        const char* name;
        int type;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] = {
        { "LFO sine, slow, no offset", 0, { { "m1_lfo_rate", 0.3f } } },
        { "LFO triangle, fast, wrapping offset", 0, { { "m1_lfo_wave", 1.0f }, { "m1_lfo_rate", 1.0f }, { "m1_lfo_ph", 0.9f } } },
        { "LFO random wave", 0, { { "m1_lfo_wave", 7.0f }, { "m1_lfo_rate", 0.9f } } },
        { "step LFO", 1, { { "m1_slfo_spd", 3.0f }, { "m1_slfo_swg", 1.0f }, { "m1_slfo_vl3", 0.8f }, { "m1_slfo_w5", 2.0f } } },
        { "step sequencer", 2, { { "m1_sseq_spd", 0.0f }, { "m1_sseq_dir", 2.0f }, { "m1_sseq_vl2", 0.3f }, { "m1_sseq_w4", 3.0f } } },
        { "step sequencer, random walk", 2, { { "m1_sseq_spd", 1.0f }, { "m1_sseq_dir", 5.0f } } },
        { "envelope follower", 3, { { "m1_envf_atk", 0.2f }, { "m1_envf_rel", 0.3f }, { "m1_envf_gn", 0.8f }, { "m1_envf_hp", 0.2f }, { "m1_envf_lp", 0.7f } } },
        { "multi-point envelope", 4, { { "m1_mpenv_frate", 0.9f } } },
    };

    // Since 7 and 1024 share no factor, each step 0 to 1023 appears once, scrambled, scaled to
    // 0–1.
    juce::Array<float> ramp;
    for (int i = 0; i < 1024; ++i)
        ramp.add ((float) ((i * 7) % 1024) / 1023.0f);

    for (const auto& c : cases)
    {
        // 100-sample blocks at 48 kHz for both runs.
        ManagerRun heard (48000.0, 100), unheard (48000.0, 100);
        for (auto* run : { &heard, &unheard })
        {
            run->prepare();
            run->manager.parameterChanged ("m1_typ", (float) c.type);
            for (const auto& [id, value] : c.settings)
                run->manager.parameterChanged (id, value);
            // Seed 7 in both runs so random waves and walks take the same course.
            run->manager.getEngine (0, c.type)->setRandomSeedForTesting (7);
            // Every case loads the ramp into engine 4; only the multi-point envelope case reads
            // it.
            run->manager.getEngine (0, 4)->setTable (ramp);
            run->playing = true;
        }

        juce::Random noise (3);
        for (int b = 0; b < 45; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 100; ++i)
                    heard.audio.setSample (ch, i, noise.nextFloat() - 0.5f);
            // The follower in both runs sees the same audio.
            unheard.audio.makeCopyOf (heard.audio, true);

            // Slot 0 of `unheard` is unheard for blocks 0 to 36 and heard from block 37 on.
            const bool resumed = b >= 37;
            unheard.manager.setSlotListened (0, resumed);
            for (auto* run : { &heard, &unheard })
                run->manager.getEngine (0, c.type)->publishFlag = true;
            heard.run();
            unheard.run();

            const float* expected = heard.modBuffer.getReadPointer (0);
            const float* actual = unheard.modBuffer.getReadPointer (0);
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ (actual[i], resumed ? expected[i] : 0.0f) << c.name << ", block " << b << ", sample " << i;
            // The display values must match in every block, heard or not.
            ASSERT_EQ (unheard.manager.getEngine (0, c.type)->getPendingDisplayValue(), heard.manager.getEngine (0, c.type)->getPendingDisplayValue()) << c.name << ", block " << b;
        }
    }
}

TEST (KaTrivex_ModManager, IdleChannelHoldsZerosAsBlocksGrowAndAfterItWasHeard)
{
    // An idle slot's channel is cleared only where it may hold something else: a longer block than
    // the last one cleared, or a block after the slot was heard.
    ManagerRun run (48000.0, 100);
    run.prepare();
    run.manager.parameterChanged ("m1_lfo_wave", 7.0f); // the random wave fills what it advances into
    run.manager.parameterChanged ("m1_lfo_rate", 1.0f);
    // Calls the manager with any length n, stopped at ppq 0.
    const auto process = [&run] (int n)
    {
        juce::dsp::AudioBlock<float> audioBlock (run.audio);
        run.manager.process (run.modBuffer, juce::dsp::ProcessContextReplacing<float> (audioBlock), false, 0.0f, n);
    };
    const auto expectZeros = [&run] (int n, const char* when)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (run.modBuffer.getSample (0, i), 0.0f) << when << ", sample " << i;
    };

    run.modBuffer.clear();
    run.manager.setSlotListened (0, false);
    process (32);
    for (int i = 32; i < 100; ++i)
        run.modBuffer.setSample (0, i, 0.5f); // beyond the short block, as a longer one may find it
    // Same length as the last cleared block, so samples 32 to 99 hold 0.5 until the 100-sample
    // block must clear them all.
    process (32);
    process (100);
    expectZeros (100, "grown block");

    // One heard block fills the channel with rendered values; the next idle block of 100 and the
    // 64-sample blocks after it must all read zero.
    run.manager.setSlotListened (0, true);
    process (100);
    run.manager.setSlotListened (0, false);
    for (int b = 0; b < 3; ++b)
    {
        process (b == 0 ? 100 : 64);
        expectZeros (b == 0 ? 100 : 64, "after being heard");
    }
}

TEST (KaTrivex_ModManager, RunningAndRoutingAllocateNothing)
{
    ManagerRun run (48000.0);
    run.prepare();
    // Smoothing, types and per-type settings of both slots, taken in turn.
    const juce::String ids[] = { "m1_smth", "m2_typ", "m1_lfo_rate", "m2_slfo_vl3", "m1_sseq_dir", "m2_envf_atk", "m1_mpenv_frate", "m1_typ" };

    const katest::AllocationCounter allocations;
    for (int b = 0; b < 200; ++b)
    {
        const auto& id = ids[b % 8];
        // Type ids get whole values 0 to 4, others tenths from 0.0 to 0.9.
        run.manager.parameterChanged (id, id.endsWith ("typ") ? (float) (b % 5) : (float) (b % 10) / 10.0f);
        run.run();
    }
    EXPECT_EQ (allocations.count(), 0u);
}
} // namespace
