/*
 * Checks the clipper's static curve at fixed points and far out of range, how two of its controls
 * map to the clip target and the level, and that its output fades in over 220 blocks after every
 * preparation. The curve cases pass the control value times the input straight to curve. The fade
 * test compares the unit against an identical unit whose fade has already finished.
 */
#include "fx/kaFxLib_Clipper.h"
#include "support/FxUnitRig.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const juce::String param1 ("param1"), param2 ("param2"), param3 ("param3"), param4 ("param4");
}

TEST (kaFxLib_Clipper, FixedCurveAtTheSmallestClip)
{
    struct Case
    {
        float cv, input, output;
    };
    const Case cases[] = {
        { 0.1f, 0.1f, 0.2648f },
        { 0.1f, 0.5f, 0.9629f },
        { 0.1f, 1.0f, 0.4060f }, // past the fold: the curve is not monotonic there
        { 0.1f, -0.5f, -0.9629f },
        { 0.1f, 0.0f, 0.0f },
        { 0.99f, 1.0f, -1.0f }, // limited
        { 0.99f, -1.0f, 1.0f },
    };
    // Each case feeds curve the product cv × input, so cv 0.1 with input 0.5 gives curve (0.05).
    // With cv 0.99 and input ±1 the result lands at the opposite rail.
    for (const auto& c : cases)
        EXPECT_NEAR (kaFxLib_Clipper::curve (c.cv * c.input), c.output, 1.0e-4f) << "cv " << c.cv << ", input " << c.input;
}

TEST (kaFxLib_Clipper, HotInputStaysLimitedInsteadOfTurningNonFinite)
{
    // Every argument from 0.31 up to the largest float must give exactly −1, and its negative
    // exactly +1, so no extreme input can turn into inf or NaN.
    for (const float u : { 0.31f, 1.0f, 1.0e3f, 1.8e4f, 2.0e4f, 1.0e5f, 1.0e10f, std::numeric_limits<float>::max() })
    {
        EXPECT_EQ (kaFxLib_Clipper::curve (u), -1.0f) << "u " << u;
        EXPECT_EQ (kaFxLib_Clipper::curve (-u), 1.0f) << "u " << -u;
    }
}

TEST (kaFxLib_Clipper, ClipAndLevelControls)
{
    kaFxLib_Clipper unit;
    // The three points fit 0.1 + 0.89 × (20^v − 1) / 19: v = 0.5 gives 0.1 + 0.89 × 3.472 / 19 ≈
    // 0.2626.
    const std::pair<float, float> clips[] = {
        { 0.0f, 0.1f },
        { 0.5f, 0.1f + 0.89f * (std::sqrt (20.0f) - 1.0f) / 19.0f }, // about 0.2626
        { 1.0f, 0.99f },
    };
    for (const auto& [value, cv] : clips)
    {
        unit.setParameter (param1, value);
        EXPECT_NEAR (unit.getClipTarget(), cv, 1.0e-5f) << "param1 " << value;
    }

    const std::pair<float, float> levels[] = { { 0.0f, 0.01f }, { 0.5f, 0.5994f }, { 1.0f, 1.0f } };
    for (const auto& [value, level] : levels)
    {
        unit.setParameter (param4, value);
        EXPECT_NEAR (unit.getLevel(), level, 1.0e-4f) << "param4 " << value;
    }
}

// The fade follows the filters and the gain, so block k after preparation is block k of a settled
// unit times k / 220 (44.1 kHz), as long as both saw the same input and hold the same coefficients.
TEST (kaFxLib_Clipper, FadesInOver220BlocksAfterEveryPreparation)
{
    const double rate = 44100.0;
    const int blockSize = 256;

    const auto makeUnit = []
    {
        auto unit = std::make_unique<kaFxLib_Clipper>();
        unit->setParameter (param1, 0.3f);
        unit->setParameter (param2, 0.0f);
        unit->setParameter (param3, 0.0f); // no glide for either stage
        unit->setParameter (param4, 1.0f);
        return unit;
    };

    // Two identical units on separate rigs, so they share no filter or fade state.
    auto fading = makeUnit(), settled = makeUnit();
    katest::FxUnitRig fadingRig (rate, blockSize), settledRig (rate, blockSize);
    settledRig.prepare (*settled);
    juce::AudioBuffer<float> silence (2, blockSize);
    // 230 silent blocks carry the settled unit past its 220-block fade, which the assert then
    // confirms.
    for (int i = 0; i < 230; ++i)
    {
        silence.clear();
        settledRig.processBlock (*settled, silence);
    }
    ASSERT_FLOAT_EQ (settled->getFade(), 1.0f);

    // The second round prepares the fading unit again, and its fade must start over from zero.
    for (int round = 0; round < 2; ++round)
    {
        fadingRig.prepare (*fading);
        // Both chains restart from zero each round, so the fade is the only difference left
        // between the two outputs.
        fadingRig.filterChainA.reset();
        settledRig.filterChainA.reset();

        auto input = katest::Signals::make (2, blockSize * 225);
        katest::Signals::sine (input, 40.0, rate, 0.8f);
        juce::AudioBuffer<float> a (input), b (input);
        fadingRig.run (*fading, a);
        settledRig.run (*settled, b);

        for (const int k : { 1, 2, 110, 219, 220, 221, 225 })
        {
            // Last sample of block k: k = 110 gives sample 28159, which is expected at half the
            // settled level.
            const int i = k * blockSize - 1;
            const float gain = juce::jmin (1.0f, (float) k / 220.0f);
            EXPECT_NEAR (a.getSample (0, i), b.getSample (0, i) * gain, 1.0e-5f) << "round " << round << ", block " << k;
        }
        // Without this check, a silent reference would let every comparison above pass.
        EXPECT_GT (std::abs (b.getSample (0, blockSize - 1)), 0.05f) << "the settled unit passes signal";
    }
}
