#include "fx/kaFx_FeedbackSaturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (kaFx_FeedbackSaturation, IsThePadeTanhWhereItRisesToOneAndOneBeyond)
{
    using Fast = juce::dsp::FastMathApproximations;
    float previous = -2.0f;
    for (int i = -6000; i <= 6000; ++i)
    {
        const float x = (float) i / 1000.0f;
        const float y = kaFx_saturatingTanh (x);
        if (std::abs (x) <= 4.97f)
            ASSERT_EQ (y, Fast::tanh (x)) << "x " << x;
        ASSERT_GE (y, previous) << "x " << x;
        ASSERT_LE (std::abs (y), 1.0f) << "x " << x;
        previous = y;
    }

    // The plain form overflows here (x^7); the saturation stays at +-1, and a NaN gives silence.
    const float huge = std::numeric_limits<float>::max();
    EXPECT_FALSE (std::isfinite (Fast::tanh (1.0e10f)));
    for (const float x : { 1.0e5f, 1.0e10f, huge, std::numeric_limits<float>::infinity() })
    {
        EXPECT_NEAR (kaFx_saturatingTanh (x), 1.0f, 1.0e-6f) << "x " << x;
        EXPECT_NEAR (kaFx_saturatingTanh (-x), -1.0f, 1.0e-6f) << "x " << -x;
    }
    EXPECT_EQ (kaFx_saturatingTanh (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
