/*
 * Tests KaMod_MPEnv, which loops a table of tableSize values at a free rate or one locked to tempo
 * and song position. Helpers build a 0-to-1 ramp table and convert float vectors to and from
 * JUCE's base64 text, so tests can read what getTableAsString holds. The tests cover the rate
 * mapping, the song-position lock and the wrap, the text round trip and the texts that are cleaned
 * or ignored, a second thread replacing tables while process runs, the published phase, and
 * allocation-free processing.
 */
#include "engine/KaMod_MPEnv.h"
#include "support/AllocationCounter.h"
#include "support/ModSourceRun.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Built as the modulation manager builds it, with the processor's defaults.
struct KaMod_MPEnvTest : ::testing::Test
{
    KaMod_MPEnvTest()
        : env (0)
    {
        env.paramIds.addArray ({ "m1_mpenv_frate", "m1_mpenv_srate", "m1_mpenv_sync" });
        env.initialize();
        // Free rate 0.5, sync index 12 (the 1/4 entry) and sync off, matching the processor's
        // defaults.
        set ("frate", 0.5f);
        set ("srate", 12.0f);
        set ("sync", 0.0f);
    }

    void set (const char* suffix, float value) { env.parameterChanged (juce::String ("m1_mpenv_") + suffix, value); }
    void prepare (double rate, int block) { env.prepare ({ rate, (juce::uint32) block, 2 }); }

    static juce::Array<float> ramp()
    {
        juce::Array<float> table;
        for (int i = 0; i < KaMod_MPEnv::tableSize; ++i)
            table.add ((float) i / 1023.0f);
        return table;
    }

    static std::vector<float> decode (const juce::String& text)
    {
        juce::MemoryBlock block;
        // JUCE's own base64 form, as getTableAsString writes it; integer division drops any
        // trailing partial float.
        block.fromBase64Encoding (text);
        std::vector<float> values (block.getSize() / sizeof (float));
        std::memcpy (values.data(), block.getData(), values.size() * sizeof (float));
        return values;
    }

    static juce::String encode (const std::vector<float>& values)
    {
        return juce::MemoryBlock (values.data(), values.size() * sizeof (float)).toBase64Encoding();
    }

    KaMod_MPEnv env;
};

TEST_F (KaMod_MPEnvTest, RatesFreeAndSynced)
{
    prepare (48000.0, 512);
    katest::ModSourceRun run (512);
    const struct
    {
        float frate, srate, sync, hz;
        const char* label;
    } cases[] = {
        { 0.0f, 12.0f, 0.0f, 0.01f, "free at 0: a 100 s cycle" },
        { 0.5f, 12.0f, 0.0f, 0.31622777f, "free at 0.5" },
        { 1.0f, 12.0f, 0.0f, 10.0f, "free at 1" },
        { 0.5f, 12.0f, 1.0f, 2.0f, "synced 1/4 at 120 BPM: 0.5 s" },
        { 0.5f, 27.0f, 1.0f, 1.0f / 64.0f, "synced 32/1" },
        { 0.5f, 40.0f, 1.0f, 1.0f / 64.0f, "an index outside the list changes nothing" },
    };

    // Each case sets all three parameters and runs a 16-sample block before the increment is read;
    // the tolerance is 1e-5 relative.
    for (const auto& c : cases)
    {
        set ("frate", c.frate);
        set ("srate", c.srate);
        set ("sync", c.sync);
        run.block (env, 16);
        EXPECT_NEAR (env.getIncrement(), c.hz / 48000.0f, c.hz / 48000.0f * 1.0e-5f) << c.label;
    }

    env.setBpm (0.0f);
    set ("srate", 12.0f);
    run.block (env, 16);
    // Sync index 12 at the 120 BPM fallback gives the same 2 Hz as the 1/4 case above.
    EXPECT_NEAR (env.getIncrement(), 2.0f / 48000.0f, 1.0e-10f) << "a tempo of 0 counts as 120 BPM";
}

TEST_F (KaMod_MPEnvTest, PlaysTheTableAsALoopLockedToTheSongPosition)
{
    prepare (48000.0, 512);
    env.setTable (ramp());
    set ("sync", 1.0f); // 1/4: one cycle per beat

    katest::ModSourceRun run (512);
    // Song position 2.3 beats puts the phase at frac 0.3; at 2 Hz the increment is about 4.17e-5,
    // and sample i shows 0.3 + (i + 1) increments.
    run.block (env, 512, true, 2.3f);
    const float inc = 2.0f / 48000.0f;
    EXPECT_NEAR (run.output[0], 0.3f + inc, 1.0e-4f) << "the phase is frac(ppq) at the block start";
    EXPECT_NEAR (run.output[100], 0.3f + 101.0f * inc, 1.0e-4f);

    // Stopped, it keeps looping from where it is; the ramp falls back to 0 in one sample at the wrap.
    run.output.clear();
    // 40 blocks are 20480 samples, about 0.85 of a 2 Hz cycle; starting near 0.32, the phase
    // crosses 1 exactly once.
    for (int b = 0; b < 40; ++b)
        run.block (env, 512);
    int falls = 0;
    for (size_t i = 1; i < run.output.size(); ++i)
    {
        const float step = run.output[i] - run.output[i - 1];
        if (step < 0.0f)
        {
            ++falls;
            EXPECT_LT (run.output[i], 2.0f * inc);
            EXPECT_GT (run.output[i - 1], 1.0f - 2.0f * inc);
        }
        else
        {
            EXPECT_NEAR (step, inc, 1.0e-5f);
        }
    }
    EXPECT_EQ (falls, 1);
}

TEST_F (KaMod_MPEnvTest, TableTextRoundTripsInJucesBase64Form)
{
    const auto zeros = env.getTableAsString();
    // The byte count 4096 (1024 floats of 4 bytes) and a dot head the text.
    EXPECT_EQ (zeros, "4096." + juce::String::repeatedString (".", 5462)) << "1024 zeros after construction";

    env.setTable (ramp());
    const auto text = env.getTableAsString();
    EXPECT_EQ (text.length(), 5467);
    const auto values = decode (text);
    ASSERT_EQ (values.size(), 1024u);
    EXPECT_EQ (values[0], 0.0f);
    EXPECT_EQ (values[1023], 1.0f);

    // A second instance with a different index and no parameter ids still reads the text back
    // unchanged.
    KaMod_MPEnv restored (1);
    restored.initialize();
    restored.setTableFromString (text);
    EXPECT_EQ (restored.getTableAsString(), text);
}

TEST_F (KaMod_MPEnvTest, TableTextIsCleanedOrIgnored)
{
    std::vector<float> values (1024, 0.5f);
    values[0] = std::numeric_limits<float>::quiet_NaN();
    values[1] = std::numeric_limits<float>::infinity();
    values[2] = -0.5f;
    values[3] = 1.5f;
    env.setTableFromString (encode (values));
    const auto restored = decode (env.getTableAsString());
    // NaN and infinity become 0, -0.5 clamps to 0 and 1.5 to 1; in-range values pass through.
    EXPECT_EQ (std::vector<float> (restored.begin(), restored.begin() + 5), (std::vector<float>{ 0.0f, 0.0f, 0.0f, 1.0f, 0.5f }));

    const auto before = env.getTableAsString();
    const std::vector<float> shortTable (1000, 0.25f);
    const auto truncated = before.dropLastCharacters (100);
    // A 1000-entry table, truncated text, truncated text padded with characters outside base64, a
    // malformed header, plain text and an empty string must each leave the table as it was.
    for (const auto& text : { encode (shortTable), truncated, truncated + "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", juce::String ("4096.#~!"), juce::String ("garbage"), juce::String() })
    {
        env.setTableFromString (text);
        EXPECT_EQ (env.getTableAsString(), before) << "ignored: \"" << text.substring (0, 12) << "\"";
    }
}

TEST_F (KaMod_MPEnvTest, ConcurrentTablesNeverReachTheAudioThreadTorn)
{
    // At 10 Hz and 4800-sample blocks every block reads the whole table, so a half-copied table
    // would show two levels in one block.
    prepare (48000.0, 4800);
    // Free rate 1 is 10 Hz, so a 4800-sample block spans one full cycle.
    set ("frate", 1.0f);

    std::atomic<bool> done{ false };
    std::thread editor ([this, &done]
                        {
                            juce::Array<float> table;
                            table.resize (KaMod_MPEnv::tableSize);
                            for (int k = 0; ! done; ++k)
                            {
                                // Each table is a single constant, so any sample differing from
                                // out[0] in a block means two tables were mixed.
                                table.fill ((float) (k % 100) / 100.0f);
                                env.setTable (table);
                            } });

    std::vector<float> out (4800);
    juce::AudioBuffer<float> buffer (2, 4800);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);
    int torn = 0;
    for (int b = 0; b < 3000; ++b)
    {
        env.process (out.data(), context, false, 0.0f, 4800);
        for (float v : out)
            torn += v != out[0] ? 1 : 0;
    }
    done = true;
    // The writer is joined before the count is checked so no table is handed over after the
    // result.
    editor.join();
    EXPECT_EQ (torn, 0);
}

TEST_F (KaMod_MPEnvTest, DisplayShowsThePhaseOncePerTick)
{
    prepare (48000.0, 512);
    katest::ModSourceRun run (512);
    run.block (env, 512);
    run.block (env, 512);
    env.timerCallback();
    // 512 × 0.31622777 / 48000 is about 0.00337, one block's advance at the free default.
    EXPECT_NEAR ((double) env.displayValue.getValue(), 512.0 * 0.31622777 / 48000.0, 1.0e-7) << "the first block's phase";
}

TEST_F (KaMod_MPEnvTest, ProcessAllocatesNothingWhileTablesArrive)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out (512);
    const auto table = ramp();
    const juce::String syncId ("m1_mpenv_sync");

    for (int b = 0; b < 100; ++b)
    {
        env.setTable (table); // message-thread work, outside the count
        // The counter is made after setTable, so only the parameter, tempo and process calls are
        // counted, one block at a time.
        katest::AllocationCounter counter;
        env.parameterChanged (syncId, (float) (b % 2));
        env.setBpm (100.0f + (float) b);
        env.publishFlag = true;
        env.process (out.data(), context, b % 3 == 0, (float) b, 512);
        ASSERT_EQ (counter.count(), 0u) << "block " << b;
    }
}
} // namespace
