/*
 * Checks the feedback saturation functions. The scalar kaFx_saturatingTanh must equal JUCE's Pade
 * tanh exactly inside the clamp, rise monotonically, stay within plus or minus 1, and turn NaN
 * into 0. Its four-lane SSE form must match the scalar form bit for bit, and kaFx_finiteOrZero
 * must zero only the non-finite lanes.
 */
#include "fx/kaFx_FeedbackSaturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TEST (kaFx_FeedbackSaturation, IsThePadeTanhWhereItRisesToOneAndOneBeyond)
{
    using Fast = juce::dsp::FastMathApproximations;
    // Starts below any possible output so the first comparison passes.
    float previous = -2.0f;
    for (int i = -6000; i <= 6000; ++i)
    {
        const float x = (float) i / 1000.0f;
        const float y = kaFx_saturatingTanh (x);
        // Exact equality: inside about 4.97 the function must be the Pade form itself, not an
        // approximation of it.
        if (std::abs (x) <= 4.97f)
        {
            ASSERT_EQ (y, Fast::tanh (x)) << "x " << x;
        }
        // The sweep in steps of 0.001 across plus or minus 6 crosses the clamp edge both ways.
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
    // A NaN argument gives exactly 0.
    EXPECT_EQ (kaFx_saturatingTanh (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (kaFx_FeedbackSaturation, LanesGiveTheScalarFormBitForBit)
{
    // The stereo loops saturate in the lanes of one register: every lane must carry exactly what
    // the scalar form gives, at the clamp's edges, for signed zeros and for non-finite arguments.
    const float limit = 4.9717868f, huge = std::numeric_limits<float>::max(), inf = std::numeric_limits<float>::infinity();
    // Points one ulp either side of the limit test the clamp switch itself.
    std::vector<float> values { 0.0f, -0.0f, limit, -limit, std::nextafter (limit, 10.0f), std::nextafter (-limit, -10.0f),
                                std::nextafter (limit, 0.0f), std::nextafter (-limit, 0.0f), huge, -huge, inf, -inf,
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min() };
    // 14001 steps of 7.3e-4 span about plus or minus 5.11, crossing the limit.
    for (int i = -7000; i <= 7000; ++i)
        values.push_back ((float) i * 7.3e-4f);

    // 14015 values leave a last group of 3; the zero-initialised in[] pads the fourth lane.
    for (size_t i = 0; i < values.size(); i += 4)
    {
        // 16-byte alignment is required by _mm_load_ps and _mm_store_ps.
        alignas (16) float in[4] = {}, out[4];
        for (size_t lane = 0; lane < 4 && i + lane < values.size(); ++lane)
            in[lane] = values[i + lane];
        _mm_store_ps (out, kaFx_saturatingTanhLanes (_mm_load_ps (in)));
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const float expected = kaFx_saturatingTanh (in[lane]);
            // memcmp compares the bits, so -0 against +0 and NaN, which == cannot compare, are
            // caught.
            EXPECT_EQ (std::memcmp (&out[lane], &expected, sizeof (float)), 0) << "x " << in[lane] << ": " << out[lane] << " against " << expected;
        }
    }
}

TEST (kaFx_FeedbackSaturation, NonFiniteLanesEnterALineAsSilence)
{
    const float inf = std::numeric_limits<float>::infinity(), huge = std::numeric_limits<float>::max();
    alignas (16) float in[4] = { inf, std::numeric_limits<float>::quiet_NaN(), -huge, -0.0f }, out[4];
    _mm_store_ps (out, kaFx_finiteOrZero (_mm_load_ps (in)));
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[1], 0.0f);
    // -max is finite and passes unchanged.
    EXPECT_EQ (out[2], -huge);
    EXPECT_TRUE (std::signbit (out[3])) << "a finite sample passes as it is";

    in[0] = -inf;
    _mm_store_ps (out, kaFx_finiteOrZero (_mm_load_ps (in)));
    EXPECT_EQ (out[0], 0.0f);
}
