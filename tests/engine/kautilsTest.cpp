/*
 * Checks the two exponential mappings in kautils against hand-computed points, including inputs
 * outside 0..1, which neither mapping clamps.
 */
#include "engine/kautils.h"

#include <gtest/gtest.h>

namespace
{
TEST (KaCurves, ExpCurveFollowsTwentyToTheX)
{
    EXPECT_EQ (kautils::expCurve (0.0f), 0.0f);
    EXPECT_NEAR (kautils::expCurve (1.0f), 1.0f, 1.0e-6f);

    // The expected values are (20^x − 1) / 19: at 0.5, (4.472 − 1) / 19 = 0.1827; at −0.1 the
    // value dips slightly below 0.
    const std::pair<float, float> points[] = { { 0.25f, 0.0587f }, { 0.5f, 0.1827f }, { 0.75f, 0.4451f },
                                               { -0.1f, -0.0136f }, { 1.1f, 1.368f } }; // not clamped outside 0..1
    for (const auto& [x, expected] : points)
        EXPECT_NEAR (kautils::expCurve (x), expected, 5.0e-4f) << "x = " << x;
}

TEST (KaCurves, ExpRangeIsGeometric)
{
    EXPECT_NEAR (kautils::expRange (0.0f, 0.01f, 20.0f), 0.01f, 1.0e-8f);
    // Geometric interpolation min (max / min)^x: 0.01 × 2000^0.5 = 0.4472, and x = 2 extrapolates
    // to 1 × 10² = 100.
    EXPECT_NEAR (kautils::expRange (0.5f, 0.01f, 20.0f), 0.4472f, 1.0e-4f);
    EXPECT_NEAR (kautils::expRange (1.0f, 0.01f, 20.0f), 20.0f, 1.0e-4f);
    EXPECT_NEAR (kautils::expRange (2.0f, 1.0f, 10.0f), 100.0f, 1.0e-3f);

    for (float x : { -1.0f, 0.0f, 0.3f, 1.0f, 5.0f })
        EXPECT_FLOAT_EQ (kautils::expRange (x, 440.0f, 440.0f), 440.0f) << "x = " << x;
}
} // namespace
