/*
 * Checks how the multi-type delay turns its controls into delay times, tap gains and a reverse
 * window. Each case builds a fresh unit, sets the tempo and controls through setParameter, and
 * reads the result back through getDelayTime, getTapGain or getReverseWindow. For synced times the
 * order of calls matters: the time is recomputed when button1 is set, and a later setBpm on its
 * own leaves it unchanged.
 */
#include "fx/kaFxLib_MultiTypeDelay.h"

#include <gtest/gtest.h>

namespace
{
// Index i of the note table is reached by v in ((21 - i - 1) / 21, (21 - i) / 21].
float syncValue (int index) { return (21.0f - (float) index - 0.5f) / 21.0f; }

TEST (kaFxLib_DelayFxBase, MapsTheTimeControlFreeAndSynced)
{
    struct Case
    {
        bool sync;
        float value;
        float bpm;
        float seconds;
        const char* what;
    };
    // The free curve at v = 0.5 is (√20 − 1) / 19 ≈ 0.1827, so the expected middle time is 0.03 +
    // 0.97 × 0.1827 ≈ 0.207 s rather than the linear midpoint.
    const float curveHalf = (std::pow (20.0f, 0.5f) - 1.0f) / 19.0f;
    // Synced expectations are the whole-note time over the division. A whole note at 120 BPM is 4
    // × 0.5 = 2 s, and 1/128 of it is 0.015625 s. At 60 BPM the whole note still reads 2 s. At 500
    // BPM, 1/128 (0.00375 s) is raised to 0.01 s.
    const Case cases[] = {
        { true, 1.0f, 120.0f, 2.0f, "whole note at 120 BPM" },
        { true, 1.0f, 60.0f, 2.0f, "whole note at 60 BPM, 4 s clamped" },
        { true, 0.0f, 120.0f, 1.875f / 120.0f, "1/128 at 120 BPM" },
        { true, syncValue (9), 120.0f, 0.25f, "1/8 at 120 BPM" },
        { true, syncValue (2), 100.0f, 159.84f / 100.0f, "whole triplet at 100 BPM" },
        { true, syncValue (21), 500.0f, 0.01f, "1/128 at 500 BPM, clamped up" },
        { false, 0.0f, 120.0f, 0.03f, "free minimum" },
        { false, 1.0f, 120.0f, 1.0f, "free maximum" },
        { false, 0.5f, 120.0f, 0.03f + 0.97f * curveHalf, "free middle" },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh unit, so no earlier tempo or sync setting carries over.
        kaFxLib_MultiTypeDelay delay (0);
        delay.setBpm (c.bpm);
        delay.setParameter ("param1", c.value);
        delay.setParameter ("button1", c.sync ? 1.0f : 0.0f);
        EXPECT_NEAR (delay.getDelayTime (true), c.seconds, 1.0e-5f) << c.what;
    }
}

TEST (kaFxLib_DelayFxBase, SyncedTimeWaitsForTheNextSetAfterATempoChange)
{
    kaFxLib_MultiTypeDelay delay (0);
    delay.setParameter ("button1", 1.0f);
    delay.setParameter ("param1", syncValue (6));
    // With no setBpm call this reads 0.5 s, and 0.6 s at 100 BPM below, so the default tempo is
    // 120 BPM and index 6 is one beat.
    EXPECT_FLOAT_EQ (delay.getDelayTime (true), 0.5f);

    delay.setBpm (100.0f);
    // setBpm alone keeps the stored time; setting button1 again recomputes it as 0.5 × 120 / 100 =
    // 0.6 s.
    EXPECT_FLOAT_EQ (delay.getDelayTime (true), 0.5f);
    delay.setParameter ("button1", 1.0f);
    EXPECT_FLOAT_EQ (delay.getDelayTime (true), 0.6f);
}

TEST (kaFxLib_DelayFxBase, EachModeHasItsMinimumTime)
{
    const float minimum[] = { 0.03f, 0.03f, 0.1f, 0.08f };
    for (int mode = 0; mode < 4; ++mode)
    {
        kaFxLib_MultiTypeDelay delay (mode);
        delay.setParameter ("param1", 0.0f);
        EXPECT_FLOAT_EQ (delay.getDelayTime (true), minimum[mode]) << "mode " << mode;
        delay.setParameter ("param1", 0.3f);
        const float fromKnob = delay.getDelayTime (true);
        // button1 = 0 re-applies the stored param1 value in free mode, so the time must not move.
        delay.setParameter ("button1", 0.0f);
        EXPECT_FLOAT_EQ (delay.getDelayTime (true), fromKnob) << "button1 re-applies the stored value, mode " << mode;
    }

    // In mode 1, param2 drives the time read by getDelayTime(false), with the same 0.03 s floor.
    kaFxLib_MultiTypeDelay pingPong (1);
    pingPong.setParameter ("param2", 0.0f);
    EXPECT_FLOAT_EQ (pingPong.getDelayTime (false), 0.03f);
}

TEST (kaFxLib_MultiTypeDelay, TapPatternsFollowKnobAndSpread)
{
    struct Case
    {
        float value;
        bool spread;
        float left[4], right[4];
        const char* what;
    };
    const float r2 = std::sqrt (0.5f);
    // param2 picks one of 12 rows by v × 12: 3.5 / 12 gives row 3, 7.2 / 12 gives row 7, and v = 1
    // stays on row 11. With button2 set, the taps are panned by equal power, so left² + right² =
    // 1. Row 11's pans of 0.2 … 0.8 give left gains of √0.8 … √0.2. Row 3 puts taps 0 to 2 hard
    // left and tap 3 in the centre.
    const Case cases[] = {
        { 0.0f, false, { 1, 0, 0, 0 }, { 1, 0, 0, 0 }, "row 0: tap 0 alone" },
        { 1.0f, false, { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, "v = 1 selects row 11" },
        { 1.0f, true, { std::sqrt (0.8f), std::sqrt (0.6f), std::sqrt (0.4f), std::sqrt (0.2f) }, { std::sqrt (0.2f), std::sqrt (0.4f), std::sqrt (0.6f), std::sqrt (0.8f) }, "row 11 spread" },
        { 3.5f / 12.0f, true, { 1, 1, 1, r2 }, { 0, 0, 0, r2 }, "row 3 spread: pan 0 is hard left" },
        { 7.2f / 12.0f, false, { 1, 0, 1, 0 }, { 1, 0, 1, 0 }, "row 7" },
    };

    for (const auto& c : cases)
    {
        kaFxLib_MultiTypeDelay delay (3);
        delay.setParameter ("param2", c.value);
        delay.setParameter ("button2", c.spread ? 1.0f : 0.0f);
        for (int tap = 0; tap < 4; ++tap)
        {
            EXPECT_NEAR (delay.getTapGain (tap, false), c.left[tap], 1.0e-6f) << c.what << ", tap " << tap;
            EXPECT_NEAR (delay.getTapGain (tap, true), c.right[tap], 1.0e-6f) << c.what << ", tap " << tap;
        }
    }
}

TEST (kaFxLib_MultiTypeDelay, ReverseWindowHasTwoHumps)
{
    kaFxLib_MultiTypeDelay delay (2);
    const auto& window = delay.getReverseWindow();
    ASSERT_EQ (window.getNumSamples(), 129);
    // Between these zeros the window follows |sin(nπ / 63)|, so sample 127 is about 0.05 and the
    // humps peak near 31.5 and 94.5.
    for (int zero : { 0, 63, 126, 128 })
        EXPECT_NEAR (window.getSample (0, zero), 0.0f, 1.0e-6f) << zero;
    EXPECT_NEAR (window.getSample (0, 127), std::abs (std::sin (127.0f * 3.1415927f / 63.0f)), 1.0e-6f);
    EXPECT_NEAR (window.getSample (0, 127), 0.05f, 0.005f);
    EXPECT_NEAR (window.getSample (0, 32), std::sin (32.0f * 3.1415927f / 63.0f), 1.0e-6f);
    EXPECT_GT (window.getSample (0, 31), 0.99f);
    EXPECT_GT (window.getSample (0, 95), 0.99f);
}
} // namespace
