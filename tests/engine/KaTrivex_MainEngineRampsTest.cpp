// The engine's bypass crossfade, filter dry/wet and output fade-in: how long they take and how
// smoothly they move, whatever the host's block size.
#include "support/EngineRunner.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr double rate = 44100.0;

/** Runs `signal` through the engine in place in blocks; `beforeBlock` gets each block's first sample. */
void run (katest::EngineRunner& r, juce::AudioBuffer<float>& signal, int blockSize, const std::function<void (int)>& beforeBlock = {})
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        if (beforeBlock)
            beforeBlock (start);
        const int n = std::min (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start, n);
        r.process (view);
    }
}

struct Move
{
    const char* name;
    const char* paramId; // null: the fade-in a state restore starts
    float from, to;
    int steps; // at 44.1 kHz, each lasting 512 samples
};

TEST (MainEngineRampsTest, EachMoveLastsItsStepsTimesFiveHundredTwelveSamplesAtEveryBlockSize)
{
    const Move moves[] = {
        { "bypass on", "out_byp", 0.0f, 1.0f, 17 },
        { "bypass off", "out_byp", 1.0f, 0.0f, 17 },
        { "dry/wet to dry", "filt_dw", 1.0f, 0.0f, 22 },
        { "dry/wet to wet", "filt_dw", 0.0f, 1.0f, 22 },
        { "fade-in", nullptr, 0.0f, 0.0f, 66 },
        { "pan", "filt_pan", 0.5f, 0.0f, 17 },
    };

    for (const auto& move : moves)
        for (const int blockSize : { 32, 512, 4096, 8192 })
        {
            // One engine makes the move, the other stood at its end all along: the move ends at the
            // first sample from which the two agree for good.
            katest::EngineRunner moving{ true }, standing{ true };
            if (move.paramId != nullptr)
            {
                moving.set (move.paramId, move.from);
                standing.set (move.paramId, move.to);
            }
            for (auto* r : { &moving, &standing })
            {
                r->set ("out_lim", 0.0f);
                r->passThrough (0).latency = 64; // the dry path then differs from the wet one
                r->prepare (rate, blockSize);
            }

            const int at = (int) std::ceil (2.0 * rate / blockSize) * blockSize;
            const int total = at + (int) std::ceil (1.5 * rate / blockSize) * blockSize;
            auto a = katest::Signals::make (2, total);
            katest::Signals::noise (a, 0.5f);
            juce::AudioBuffer<float> b (a);
            run (moving, a, blockSize, [&] (int start)
                 {
                     if (start != at)
                         return;
                     if (move.paramId != nullptr)
                         moving.set (move.paramId, move.to);
                     else
                         moving.engine.startOutputFadeIn();
                 });
            run (standing, b, blockSize);

            int settled = total;
            while (settled > at && a.getSample (0, settled - 1) == b.getSample (0, settled - 1) && a.getSample (1, settled - 1) == b.getSample (1, settled - 1))
                --settled;
            EXPECT_NEAR (settled - at, move.steps * 512, 512) << move.name << ", " << blockSize << "-sample blocks";
        }
}

TEST (MainEngineRampsTest, BypassDryWetAndPanMovesAtLargeBlocksMakeNoStep)
{
    const Move moves[] = { { "bypass", "out_byp", 0.0f, 1.0f, 17 }, { "dry/wet", "filt_dw", 1.0f, 0.0f, 22 }, { "pan", "filt_pan", 0.5f, 0.0f, 17 } };
    for (const auto& move : moves)
    {
        const int blockSize = 4096;
        katest::EngineRunner r;
        // For the bypass and the mix, a low-pass far below the tone: the processed signal is nearly
        // silent, so a move between it and the dry signal is as large as it gets.
        if (juce::String (move.paramId) != "filt_pan")
            r.set ("svf_cf", 0.0f);
        r.set (move.paramId, move.from);
        r.prepare (rate, blockSize);

        // Past the effect slots' fade-in after the preparation; each move then holds long enough
        // for a ramp that took one step per block to end too.
        const int hold = 24 * blockSize, steadyWindow = 2 * blockSize;
        const int there = (int) std::ceil (5.0 * rate / blockSize) * blockSize, back = there + hold, end = back + hold;
        auto signal = katest::Signals::make (2, end);
        katest::Signals::sine (signal, 100.0, rate, 0.5f);
        run (r, signal, blockSize, [&] (int start)
             {
                 if (start == there)
                     r.set (move.paramId, move.to);
                 if (start == back)
                     r.set (move.paramId, move.from);
             });

        const float steady = std::max ({ katest::Measure::largestStep (signal, there - steadyWindow, there),
                                         katest::Measure::largestStep (signal, back - steadyWindow, back),
                                         katest::Measure::largestStep (signal, end - steadyWindow, end) });
        const float stepThere = katest::Measure::largestStep (signal, there - 1, back - steadyWindow);
        const float stepBack = katest::Measure::largestStep (signal, back - 1, end - steadyWindow);
        // A per-sample ramp adds at most its own slope times the distance it crosses.
        EXPECT_LE (stepThere, 1.05f * steady) << move.name << " there: " << stepThere / steady << " x the steady step";
        EXPECT_LE (stepBack, 1.05f * steady) << move.name << " back: " << stepBack / steady << " x the steady step";
    }
}

TEST (MainEngineRampsTest, APreparationForANewRateStartsLikeAFreshEngine)
{
    // Both the level gains and the fade rise from silence again, as in the engine's first stream.
    katest::EngineRunner fresh{ true }, used{ true };
    for (auto* r : { &fresh, &used })
    {
        r->set ("out_lim", 0.0f);
        r->set ("in_lev", 0.75f);
    }
    used.prepare (44100.0, 256);
    used.runDc (0.5f, 400, 256);

    used.prepare (48000.0, 256);
    fresh.prepare (48000.0, 256);
    for (int b = 0; b < 100; ++b)
    {
        const auto x = used.runDc (0.5f, 1, 256), y = fresh.runDc (0.5f, 1, 256);
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (x.getSample (0, i), y.getSample (0, i), 1.0e-6f) << "block " << b << ", sample " << i;
    }
}
} // namespace
