#include "engine/kamod.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

namespace
{
struct ShapePoint
{
    int wave;
    float phase;
    float expected;
    float tolerance;
};

TEST (kamodWaveShapes, MatchTheirDefiningPoints)
{
    const ShapePoint cases[] = {
        { 0, 0.0f, 0.0f, 1.0e-7f }, // Sin: a bump, 0 at the ends, 1 in the middle
        { 0, 0.25f, 0.42f, 1.0e-6f },
        { 0, 0.5f, 1.0f, 0.0f },
        { 0, 0.75f, 0.42f, 1.0e-6f },
        { 0, 1.0f, 0.0f, 1.0e-7f },
        { 1, 0.0f, 1.0f, 1.0e-6f }, // SinRev: the bump half a cycle on
        { 1, 0.5f, 0.0f, 1.0e-6f },
        { 2, 0.25f, 0.5f, 0.0f }, // Tri
        { 2, 0.5f, 1.0f, 0.0f },
        { 2, 0.75f, 0.5f, 0.0f },
        { 3, 0.0f, 1.0f, 0.0f }, // TriRev, exact at its ends
        { 3, 0.5f, 0.0f, 0.0f },
        { 3, 0.75f, 0.5f, 0.0f },
        { 4, 0.3f, 0.3f, 0.0f },       // Up
        { 5, 0.3f, 0.7f, 1.0e-7f },    // Down
        { 6, 0.5f, 0.0625f, 1.0e-7f }, // UpC1 = x^4
        { 7, 0.0625f, 0.5f, 1.0e-6f }, // DownC1 = 1 - x^0.25
        { 7, -0.2f, -0.2f, 0.0f },     // ... and a negative x passes unchanged
        { 8, 0.0625f, 0.5f, 1.0e-6f }, // UpC2 = x^0.25
        { 9, 0.5f, 0.9375f, 1.0e-7f }, // DownC2 = 1 - x^4
        { 10, 0.5f, 0.0f, 0.0f },      // RectUp jumps just after the middle
        { 10, 0.5001f, 1.0f, 0.0f },
        { 11, 0.5f, 1.0f, 0.0f }, // RectDown is its mirror
        { 11, 0.5001f, 0.0f, 0.0f },
        { 12, 0.37f, 1.0f, 0.0f }, // Bias
    };

    for (const auto& c : cases)
        EXPECT_NEAR (kamod::getWavetableFunc (c.wave) (c.phase), c.expected, c.tolerance)
            << "wave " << c.wave << " at phase " << c.phase;
}

TEST (kamodWaveShapes, StayWithinUnitRangeOverTheCycle)
{
    for (int w = 0; w < kamod::numWaveShapes; ++w)
    {
        const auto shape = kamod::getWavetableFunc (w);
        for (int i = 0; i <= 1000; ++i)
        {
            const float y = shape ((float) i / 1000.0f);
            EXPECT_GE (y, w == 1 ? -1.0e-6f : 0.0f) << "wave " << w << " point " << i;
            EXPECT_LE (y, w == 1 ? 1.0f + 1.0e-6f : 1.0f) << "wave " << w << " point " << i;
        }
    }
}

TEST (kamodWaveShapes, TabulateIntoTheSourcesTableForm)
{
    // 128 points: the RectUp jump lies between 63/127 and 64/127, so phase 0.5 reads halfway.
    juce::dsp::LookupTableTransform<float> rectUp, down, sin;
    rectUp.initialise (kamod::getWavetableFunc (10), 0.0f, 1.0f, 128);
    down.initialise (kamod::getWavetableFunc (5), 0.0f, 1.0f, 128);
    sin.initialise (kamod::getWavetableFunc (0), 0.0f, 1.0f, 128);

    EXPECT_NEAR (rectUp.processSampleUnchecked (0.5f), 0.5f, 1.0e-4f);
    EXPECT_FLOAT_EQ (down.processSampleUnchecked (1.0f), 0.0f);
    EXPECT_NEAR (sin.processSampleUnchecked (1.0f), 0.0f, 1.0e-7f);
}

TEST (kamodTables, CopyWithWrapGuardAppendsTheFirstValue)
{
    const float source[] = { 3.0f, 1.0f, 2.0f };
    float destination[4] = {};
    kamod::copyWithWrapGuard (destination, source, 3);
    EXPECT_EQ (destination[0], 3.0f);
    EXPECT_EQ (destination[2], 2.0f);
    EXPECT_EQ (destination[3], 3.0f);
}
} // namespace
