/*
 * Tests KaMod_LFO set up as the modulation manager would set it up: four parameter ids,
 * initialize, a fixed random seed, then the defaults. Each test prepares a sample rate and block
 * size, drives blocks through ModSourceRun or calls process directly, and checks samples against
 * the phase increment, the wrap path, tempo sync, the held random level and what timerCallback
 * publishes. The increment is cycles per sample, so every expected value is a rate in Hz divided
 * by the sample rate. The last test changes wave, rate, tempo and transport on every block and
 * expects no allocation and an untouched displayValue.
 */
#include "engine/KaMod_LFO.h"
#include "support/AllocationCounter.h"
#include "support/ModSourceRun.h"

#include <gtest/gtest.h>

namespace
{
// Wave parameter values the tests use: Sin at 0, the Up ramp at 2, whose output is the phase
// itself, and the random hold at 7.
enum Wave
{
    sinWave = 0,
    upWave = 2,
    rndWave = 7
};

// Built the way the modulation manager builds it, with the parameter defaults applied.
struct KaMod_LFOTest : ::testing::Test
{
    KaMod_LFOTest()
        : lfo (0)
    {
        lfo.paramIds.addArray ({ "m1_lfo_wave", "m1_lfo_rate", "m1_lfo_sync", "m1_lfo_ph" });
        lfo.initialize();
        // A fixed seed makes the random wave's held levels repeat from run to run.
        lfo.setRandomSeedForTesting (42);
        set ("m1_lfo_wave", 0.0f);
        // Rate 0.5 is the free default that the first test expects as 0.4472 Hz.
        set ("m1_lfo_rate", 0.5f);
        set ("m1_lfo_sync", 0.0f);
        set ("m1_lfo_ph", 0.0f);
    }

    void set (const char* id, float value) { lfo.parameterChanged (id, value); }
    void prepare (double rate, int block) { lfo.prepare ({ rate, (juce::uint32) block, 2 }); }

    KaMod_LFO lfo;
};

TEST_F (KaMod_LFOTest, RatesFreeSyncedAndAtAZeroTempo)
{
    prepare (48000.0, 512);
    // The increment is Hz over the sample rate: 0.4472 / 48000 is about 9.3e-6 per sample.
    EXPECT_NEAR (lfo.getIncrement(), 0.4472136f / 48000.0f, 1.0e-10f) << "default free rate 0.4472 Hz";

    katest::ModSourceRun run (512);
    set ("m1_lfo_sync", 1.0f);
    run.block (lfo, 512);
    // A half note at 120 BPM lasts 1 s and its triplet 2/3 s, giving 1.5 Hz.
    EXPECT_NEAR (lfo.getIncrement(), 1.5f / 48000.0f, 1.0e-10f) << "synced at 120 BPM the default is 1/2T";

    lfo.setBpm (60.0f);
    // Halving the tempo halves the synced rate, from 1.5 Hz to 0.75 Hz.
    EXPECT_NEAR (lfo.getIncrement(), 0.75f / 48000.0f, 1.0e-10f);
    lfo.setBpm (0.0f);
    EXPECT_NEAR (lfo.getIncrement(), 1.5f / 48000.0f, 1.0e-10f) << "a tempo of 0 counts as 120 BPM";
    // A negative tempo falls back to 120 BPM the same way zero does.
    lfo.setBpm (-3.0f);
    EXPECT_NEAR (lfo.getIncrement(), 1.5f / 48000.0f, 1.0e-10f);
}

TEST_F (KaMod_LFOTest, RampPathReadsTheWaveAtEachSamplesPhase)
{
    prepare (48000.0, 512);
    set ("m1_lfo_wave", 2.0f); // Up, so the output is the phase itself
    set ("m1_lfo_rate", 1.0f); // 20 Hz: 2400 samples per cycle
    katest::ModSourceRun run (512);
    run.block (lfo, 512);

    // 512 samples at this increment add about 0.213, so the block never reaches 1 and sample i
    // reads the phase before it advances, i times inc.
    const float inc = 20.0f / 48000.0f;
    for (int i = 0; i < 512; i += 37)
        EXPECT_NEAR (run.output[(size_t) i], (float) i * inc, 1.0e-5f) << "sample " << i;
    EXPECT_NEAR (lfo.getPhase(), 512.0f * inc, 1.0e-6f);
}

TEST_F (KaMod_LFOTest, WrapPathAdvancesBeforeReadingAndWrapsAtOne)
{
    prepare (48000.0, 512);
    set ("m1_lfo_wave", 2.0f);
    set ("m1_lfo_rate", 1.0f);
    katest::ModSourceRun run (512);
    // Four blocks leave the phase at 2048 / 2400, about 0.853, so the fifth, adding about 0.213,
    // crosses 1.
    for (int b = 0; b < 4; ++b)
        run.block (lfo, 512);

    // The fifth block crosses the end of the cycle: sample i gets frac(p0 + (i + 1) inc).
    const float inc = lfo.getIncrement();
    const float p0 = lfo.getPhase();
    run.output.clear();
    run.block (lfo, 512);
    for (int i = 0; i < 512; i += 31)
    {
        const float expected = std::fmod (p0 + (float) (i + 1) * inc, 1.0f);
        EXPECT_NEAR (run.output[(size_t) i], expected, 2.0e-4f) << "sample " << i;
    }
    EXPECT_NEAR (lfo.getPhase(), std::fmod (p0 + 512.0f * inc, 1.0f), 1.0e-4f);
}

TEST_F (KaMod_LFOTest, PhaseOffsetShiftsTheWave)
{
    prepare (48000.0, 64);
    set ("m1_lfo_ph", 0.25f);
    katest::ModSourceRun run (64);
    run.block (lfo, 64);
    EXPECT_NEAR (run.output[0], 0.42f, 2.0e-3f) << "Sin starts at its 0.42 point a quarter cycle in";

    lfo.timerCallback();
    // The offset plus one 64-sample block of the default rate: 0.25 + 64 × 0.4472 / 48000, about
    // 0.25060.
    EXPECT_NEAR ((double) lfo.displayValue.getValue(), 0.25 + 64.0 * 0.4472136 / 48000.0, 1.0e-6)
        << "the published phase includes the offset";
}

TEST_F (KaMod_LFOTest, SyncedPhaseFollowsTheSongPosition)
{
    prepare (48000.0, 256);
    set ("m1_lfo_wave", 2.0f);
    set ("m1_lfo_sync", 1.0f);
    set ("m1_lfo_rate", 8.5f / 26.0f); // 1/1: 0.5 Hz at 120 BPM, a quarter cycle per beat
    katest::ModSourceRun run (256);

    // Playing at ppq 3.0, a quarter cycle per beat puts the phase at 3 × 0.25 = 0.75, and sample 0
    // reads it without an added increment.
    run.block (lfo, 256, true, 3.0f);
    EXPECT_NEAR (run.output[0], 0.75f, 1.0e-4f);

    // Stopped, it runs freely from where it was.
    run.output.clear();
    run.block (lfo, 256, false, 0.0f);
    // 256 samples at 0.5 Hz add about 0.00267 to the 0.75 left by the synced block.
    EXPECT_NEAR (run.output[0], 0.75f + 256.0f * 0.5f / 48000.0f, 1.0e-4f);
}

TEST_F (KaMod_LFOTest, RandomWaveHoldsALevelAndChangesItAtTheWrapSample)
{
    prepare (48000.0, 512);
    set ("m1_lfo_wave", 7.0f);
    set ("m1_lfo_rate", 1.0f); // 20 Hz
    katest::ModSourceRun run (512);

    // 2048 samples stay short of the 2400-sample cycle, so no wrap has happened yet.
    for (int b = 0; b < 4; ++b)
        run.block (lfo, 512);
    for (float v : run.output)
        ASSERT_EQ (v, 0.0f) << "the held level starts at 0 and stays until the first wrap";

    lfo.timerCallback(); // the next block publishes
    const float inc = lfo.getIncrement();
    const float end = inc * 512.0f + lfo.getPhase();
    // end is the unwrapped phase after the fifth block, about 2560 / 2400; its fractional part
    // over inc counts the samples after the wrap, about 160.
    const int k = (int) (std::fmod (end, 1.0f) / inc);
    run.output.clear();
    run.block (lfo, 512);

    const float level = lfo.getHeldValue();
    EXPECT_GT (level, 0.0f);
    EXPECT_LE (level, 1.0f);
    EXPECT_EQ (run.output[(size_t) (511 - k)], 0.0f) << "the first N - k samples keep the old level";
    EXPECT_EQ (run.output[(size_t) (512 - k)], level) << "the last k samples carry the new one";
    EXPECT_EQ (run.output[511], level);

    lfo.timerCallback();
    EXPECT_NEAR ((double) lfo.displayValue.getValue(), std::fmod (end, 1.0f), 1.0e-6) << "the random wave publishes its phase without offset";
    // displayValue carries the phase while getDisplayValue carries the held level.
    EXPECT_DOUBLE_EQ ((double) lfo.getDisplayValue().getValue(), (double) level);

    // reset keeps the level but restarts the phase.
    lfo.reset();
    EXPECT_EQ (lfo.getPhase(), 0.0f);
    EXPECT_EQ (lfo.getHeldValue(), level);
}

TEST_F (KaMod_LFOTest, RandomWaveChangesOncePerBlockWhenEveryBlockWraps)
{
    prepare (44100.0, 4096);
    set ("m1_lfo_wave", 7.0f);
    // A cycle is 2205 samples, so a block that starts at phase 0.2 ends near 2.06 and crosses 1
    // twice, yet only one change per block is expected.
    set ("m1_lfo_rate", 1.0f); // 20 Hz: almost two cycles per 4096-sample block
    katest::ModSourceRun run (4096);
    for (int b = 0; b < 6; ++b)
    {
        run.output.clear();
        run.block (lfo, 4096);
        int changes = 0;
        for (size_t i = 1; i < run.output.size(); ++i)
            changes += run.output[i] != run.output[i - 1] ? 1 : 0;
        EXPECT_EQ (changes, 1) << "block " << b;
    }
}

TEST_F (KaMod_LFOTest, SwitchingFromRandomToATableWaveKeepsThePhase)
{
    prepare (48000.0, 512);
    set ("m1_lfo_wave", 7.0f);
    set ("m1_lfo_rate", 1.0f);
    katest::ModSourceRun run (512);
    run.block (lfo, 512);
    const float phase = lfo.getPhase();

    set ("m1_lfo_wave", 2.0f);
    run.output.clear();
    run.block (lfo, 512);
    // The block does not wrap, so sample 0 reads the phase the random block left, before
    // advancing.
    EXPECT_NEAR (run.output[0], phase, 1.0e-5f);
}

TEST_F (KaMod_LFOTest, ProcessAllocatesNothingAndNeverTouchesTheDisplayValue)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out (512);
    const juce::String waveId ("m1_lfo_wave"), rateId ("m1_lfo_rate");

    katest::AllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        // b % 8 runs through every wave index from 0 to 7 while rate, tempo and transport change
        // with it.
        lfo.parameterChanged (waveId, (float) (b % 8));
        lfo.parameterChanged (rateId, (float) (b % 10) / 9.0f);
        lfo.setBpm (90.0f + (float) b);
        // Setting publishFlag on every block drives the publishing branch of process as well.
        lfo.publishFlag = true;
        lfo.process (out.data(), context, b % 3 == 0, (float) b * 0.5f, 512);
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (lfo.displayValue.getValue().isVoid()) << "only the message-thread timer writes the juce::Value";
}
} // namespace
