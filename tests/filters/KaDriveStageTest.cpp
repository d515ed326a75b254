#include "filters/KaDriveStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float driveOne (float amount, float sample)
{
    juce::AudioBuffer<float> buffer (2, 1);
    buffer.setSample (0, 0, sample);
    buffer.setSample (1, 0, -sample);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaDriveShaper shaper = &kaFastSineShaper;
    processDriveStage (shaper, juce::dsp::ProcessContextReplacing<float> (block), amount);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 0), -buffer.getSample (0, 0)) << "channels differ";
    return buffer.getSample (0, 0);
}

TEST (KaDriveStage, MatchesTheWorkedNumbers)
{
    struct Case
    {
        float amount, sample, expected;
        const char* what;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, 1.012465f, "amount 1: 2 sin (pi/20) / sin (pi/10)" },
        { 5.0f, 1.0f, 1.414214f, "amount 5: 2 sin (pi/4) / sin (pi/2)" },
        { 1.0f, 0.0f, 0.0f, "silence stays silent" },
        { 0.0f, 0.7f, 0.0f, "amount 0: no pre-gain, silent block" },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (driveOne (c.amount, c.sample), c.expected, 2.0e-5f) << c.what;
}

TEST (KaDriveStage, SmallSignalGainIsXOverSinX)
{
    // pi/10 / sin (pi/10) = 1.016640 at amount 1; above amount 5 the norm stays at sin (pi/2) while
    // the pre-gain keeps growing (3 pi at amount 30).
    EXPECT_NEAR (driveOne (1.0f, 1.0e-4f) / 1.0e-4f, 1.016640f, 1.0e-4f);
    EXPECT_NEAR (driveOne (30.0f, 1.0e-4f) / 1.0e-4f, 3.0f * juce::MathConstants<float>::pi, 2.0e-3f);
}

TEST (KaDriveStage, FoldsBackBeyondTheSinePeak)
{
    // At amount 30 a full-scale sample sits at 3 pi / 2 of the shaper: the sine has turned negative.
    EXPECT_LT (driveOne (30.0f, 1.0f), 0.0f);
}

TEST (KaDriveStage, EmptyBlocksAreLeftAlone)
{
    juce::AudioBuffer<float> buffer (2, 4);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    const KaDriveShaper shaper = &kaFastSineShaper;

    juce::dsp::AudioBlock<float> noSamples (buffer.getArrayOfWritePointers(), 2, 0);
    processDriveStage (shaper, juce::dsp::ProcessContextReplacing<float> (noSamples), 10.0f);
    juce::dsp::AudioBlock<float> noChannels (buffer.getArrayOfWritePointers(), 0, 4);
    processDriveStage (shaper, juce::dsp::ProcessContextReplacing<float> (noChannels), 10.0f);

    EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
}

TEST (KaDriveStage, AnyShaperIsNormalisedByItsValueAtThePreGain)
{
    // With tanh: y = 2 tanh (x s / 2) / tanh (x), x = pi / 10.
    const KaDriveShaper shaper = [] (float v)
    { return std::tanh (v); };
    juce::AudioBuffer<float> buffer (1, 1);
    buffer.setSample (0, 0, 0.8f);
    juce::dsp::AudioBlock<float> block (buffer);
    processDriveStage (shaper, juce::dsp::ProcessContextReplacing<float> (block), 1.0f);

    const float x = 0.31415927f;
    EXPECT_NEAR (buffer.getSample (0, 0), 2.0f * std::tanh (0.5f * x * 0.8f) / std::tanh (x), 1.0e-6f);
}
} // namespace

TEST (KaDriveStage, HotInputFoldsBackAndNeverPassesTheFoldPeak)
{
    // The fold's peak is the shaper at pi / 2 of its argument; beyond pi the Pade sine would grow
    // instead of folding (about -6.8 at 3 pi), so hot input must come back under that peak.
    using Fast = juce::dsp::FastMathApproximations;
    float sinePeak = 0.0f;
    for (int i = 0; i <= 20000; ++i)
        sinePeak = juce::jmax (sinePeak, std::abs (Fast::sin (-3.14159265f + 6.2831853f * (float) i / 20000.0f)));

    for (const float amount : { 1.0f, 2.5f, 5.0f, 8.0f, 12.778f, 20.0f, 29.0f * 0.81f + 1.0f, 30.0f })
    {
        const float x = amount * 0.31415927f;
        const float norm = Fast::sin (x < 0.01f ? 0.01f : juce::jmin (x, 1.5707964f));
        const float foldPeak = 2.0f * sinePeak / norm;

        float largest = 0.0f;
        for (int i = -3200; i <= 3200; ++i)
        {
            const float sample = (float) i / 200.0f; // -16 .. 16
            const float y = driveOne (amount, sample);
            largest = juce::jmax (largest, std::abs (y));

            // Where the argument stays within +-pi the stage is the plain Pade form, bit for bit.
            const float argument = sample * 0.5f * x;
            if (std::abs (argument) <= 3.14159265f)
            {
                ASSERT_EQ (y, Fast::sin (argument) * (1.0f / norm) * 2.0f) << "amount " << amount << ", sample " << sample;
            }
        }
        EXPECT_LE (largest, foldPeak * 1.000001f) << "amount " << amount;
        EXPECT_GT (largest, 0.999f * foldPeak) << "amount " << amount;
    }
}
