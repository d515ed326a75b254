/*
 * Tests a bit crusher with four quantiser modes chosen by param1, a bit depth from param2 and a
 * drive from param3. param4 sets a cutoff that moves either the low-pass or the high-pass of a
 * filter pair, depending on button4. The Crusher helper prepares the unit in an FxUnitRig and can
 * call quantise() alone. That lets tests read each output sample, the error accumulator and the
 * last-output state directly. Modes 1 and 3 use error feedback and, above 48 kHz, hold each
 * computed sample for the rate factor.
 */
#include "fx/kaFxLib_BitCrusher.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// Parameter IDs built once as juce::String and shared by all tests.
const juce::String param1 ("param1"), param2 ("param2"), param3 ("param3"), param4 ("param4"), button4 ("button4");

// A crusher prepared at `rate` in a rig, with a mode and bit-depth control.
struct Crusher
{
    // The controls are set before prepare so the first block already uses them.
    Crusher (double rate, float modeValue, float depthValue, int blockSize = 512)
        : rig (rate, blockSize)
    {
        unit.setParameter (param1, modeValue);
        unit.setParameter (param2, depthValue);
        rig.prepare (unit);
    }

    // Runs only the quantiser over one block of `buffer`.
    void quantise (juce::AudioBuffer<float>& buffer) { unit.quantise (juce::dsp::AudioBlock<float> (buffer)); }

    kaFxLib_BitCrusher unit;
    katest::FxUnitRig rig;
};

// Builds a two-channel buffer with the same values on both channels.
juce::AudioBuffer<float> samples (std::initializer_list<float> values)
{
    juce::AudioBuffer<float> buffer (2, (int) values.size());
    int i = 0;
    for (const float v : values)
    {
        buffer.setSample (0, i, v);
        buffer.setSample (1, i++, v);
    }
    return buffer;
}
} // namespace

TEST (kaFxLib_BitCrusher, ModeBitDepthAndDriveControls)
{
    kaFxLib_BitCrusher unit;
    // Before any bit depth is set the noise scale is 0.001; setting param2 drops it to 0.00001.
    EXPECT_FLOAT_EQ (unit.getNoiseScale(), 0.001f) << "before any bit depth";

    // param1 is split into quarters, and a boundary value such as 0.25 belongs to the lower mode.
    const std::pair<float, int> modes[] = { { 0.0f, 0 }, { 0.25f, 0 }, { 0.26f, 1 }, { 0.5f, 1 }, { 0.51f, 2 }, { 0.75f, 2 }, { 0.76f, 3 }, { 1.0f, 3 } };
    for (const auto& [value, mode] : modes)
    {
        unit.setParameter (param1, value);
        EXPECT_EQ (unit.getMode(), mode) << "param1 " << value;
    }

    struct Depth
    {
        float value;
        int bits;
        float levels;
    };
    // Bits run from 2 to 14 across param2, with 0.5 giving 8; levels are 2^bits - 1, so 2 bits
    // give 3.
    for (const auto& d : { Depth{ 0.0f, 2, 3.0f }, Depth{ 0.5f, 8, 255.0f }, Depth{ 1.0f, 14, 16383.0f } })
    {
        unit.setParameter (param2, d.value);
        EXPECT_EQ (unit.getBits(), d.bits) << "param2 " << d.value;
        EXPECT_FLOAT_EQ (unit.getLevels(), d.levels) << "param2 " << d.value;
        EXPECT_FLOAT_EQ (unit.getNoiseScale(), 0.00001f) << "param2 " << d.value;
    }

    // Drive runs from 1 to 30 and matches 1 + 29 × value², so 0.5 gives 8.25.
    const std::pair<float, float> drives[] = { { 0.0f, 1.0f }, { 0.5f, 8.25f }, { 1.0f, 30.0f } };
    for (const auto& [value, amount] : drives)
    {
        unit.setParameter (param3, value);
        EXPECT_FLOAT_EQ (unit.getDriveTarget(), amount) << "param3 " << value;
    }
}

TEST (kaFxLib_BitCrusher, DeadZoneRoundingAtTwoBits)
{
    Crusher crusher (44100.0, 0.0f, 0.0f);
    auto buffer = samples ({ 0.5f, 0.005f, -0.01f, 0.01f, -0.5f, 1.0f, 0.2f, -0.2f });
    crusher.quantise (buffer);

    // roundf (|s| x 3) / 3 with the sign, and nothing inside +-0.01.
    const float expected[] = { 2.0f / 3.0f, 0.0f, 0.0f, 0.0f, -2.0f / 3.0f, 1.0f, 1.0f / 3.0f, -1.0f / 3.0f };
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ (buffer.getSample (ch, i), expected[i]) << "channel " << ch << ", sample " << i;
    // Mode 0 leaves both error-feedback states at 0.
    EXPECT_EQ (crusher.unit.getErrorAccum (0), 0.0f);
    EXPECT_EQ (crusher.unit.getLastOut (1), 0.0f);
}

// Mode 2 used to drop the sign: every output >= 0, a DC offset and an octave above the input.
TEST (kaFxLib_BitCrusher, RoundedMagnitudeModeKeepsTheSign)
{
    const double rate = 44100.0;
    // param1 0.6 is mode 2, depth 0 is 2 bits with 3 levels, and one 4410-sample block covers the
    // whole signal.
    Crusher crusher (rate, 0.6f, 0.0f, 4410);
    auto buffer = katest::Signals::make (2, 4410);
    katest::Signals::sine (buffer, 100.0, rate, 0.8f); // 10 whole periods
    const juce::AudioBuffer<float> input (buffer);
    crusher.quantise (buffer);

    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float s = input.getSample (0, i), y = buffer.getSample (0, i);
        // sign(s) × round(|s| × 3) / 3, with halves rounded up.
        const float expected = (s > 0.0f ? 1.0f : (s < 0.0f ? -1.0f : 0.0f)) * std::floor (std::abs (s) * 3.0f + 0.5f) / 3.0f;
        // The noise (2e-5) can only tip a magnitude sitting on a rounding edge.
        if (std::abs (std::abs (s) * 3.0f - std::floor (std::abs (s) * 3.0f) - 0.5f) > 1.0e-3f)
        {
            ASSERT_FLOAT_EQ (y, expected) << "sample " << i;
        }
        sum += y;
    }
    // The mean over 10 whole periods stays near 0, so positive and negative halves balance.
    EXPECT_NEAR (sum / buffer.getNumSamples(), 0.0, 1.0e-3);
    // 0.8 × 3 = 2.4 rounds to 2, so the peak on channel 1 is 2/3.
    EXPECT_FLOAT_EQ (katest::Measure::peak (buffer, 1), 2.0f / 3.0f);

    // Through the whole unit: no octave above a sine.
    auto tone = katest::Signals::make (2, 22050);
    katest::Signals::sine (tone, 1000.0, rate, 0.5f);
    Crusher full (rate, 0.6f, 1.0f, 512);
    full.unit.setParameter (param4, 1.0f);
    full.rig.run (full.unit, tone);
    // Goertzel over samples 4410 to 17640: the 2 kHz bin must stay below 0.1 % of the 1 kHz bin.
    EXPECT_LT (katest::Measure::goertzel (tone, 0, 2000.0, rate, 4410, 17640), 0.001 * katest::Measure::goertzel (tone, 0, 1000.0, rate, 4410, 17640));
}

TEST (kaFxLib_BitCrusher, ErrorFeedbackModesHoldEverySecondSampleAt96k)
{
    const double rate = 96000.0;
    for (const float modeValue : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        Crusher crusher (rate, modeValue, 1.0f);
        const int mode = crusher.unit.getMode();
        // 96 kHz gives a rate factor of 2; the checks at the end give 1 for 44.1 and 48 kHz and 4
        // for 192 kHz.
        EXPECT_EQ (crusher.unit.getRateFactor(), 2);

        auto buffer = katest::Signals::make (2, 512);
        katest::Signals::sine (buffer, 997.0, rate, 0.7f);
        crusher.quantise (buffer);

        int equalPairs = 0;
        for (int i = 0; i + 1 < 512; i += 2)
            equalPairs += buffer.getSample (1, i) == buffer.getSample (1, i + 1) ? 1 : 0;
        if (mode == 1 || mode == 3)
            EXPECT_EQ (equalPairs, 256) << "mode " << mode;
        else
            EXPECT_LT (equalPairs, 200) << "mode " << mode;

        // Each computed sample is within one step of its input: the error feedback settles.
        for (int i = 0; i < 512 && (mode == 1 || mode == 3); i += 2)
            EXPECT_NEAR (buffer.getSample (0, i), 0.7f * std::sin (juce::MathConstants<float>::twoPi * 997.0f * (float) i / 96000.0f), 2.0f / 16383.0f) << "mode " << mode << ", sample " << i;
    }
    EXPECT_EQ (Crusher (44100.0, 0.3f, 1.0f).unit.getRateFactor(), 1);
    EXPECT_EQ (Crusher (48000.0, 0.3f, 1.0f).unit.getRateFactor(), 1);
    EXPECT_EQ (Crusher (192000.0, 0.3f, 1.0f).unit.getRateFactor(), 4);
}

TEST (kaFxLib_BitCrusher, ModeChangeClearsTheFeedbackStates)
{
    for (const float modeValue : { 0.3f, 0.9f })
    {
        Crusher crusher (44100.0, modeValue, 0.0f);
        auto dc = samples ({ 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f });
        crusher.quantise (dc);
        // In mode 1 or 3, DC at 0.3 leaves the error accumulator non-zero.
        ASSERT_NE (crusher.unit.getErrorAccum (0), 0.0f);

        // Silence after the change: with cleared states every error term stays 0.
        crusher.unit.setParameter (param1, modeValue);
        auto silence = samples ({ 0.0f, 0.0f, 0.0f, 0.0f });
        crusher.quantise (silence);
        EXPECT_EQ (crusher.unit.getErrorAccum (0), 0.0f) << "param1 " << modeValue;
        EXPECT_EQ (crusher.unit.getLastOut (1), 0.0f) << "param1 " << modeValue;
        EXPECT_EQ (katest::Measure::peak (silence, 0), 0.0f);
    }
}

TEST (kaFxLib_BitCrusher, LowPassOrHighPassPairFollowsTheButton)
{
    const double rate = 48000.0;
    struct Case
    {
        float button, cutoff;
        double highPass, lowPass;
    };
    // Button off: the high-pass stays at 20 Hz and the cutoff moves the low-pass, 0.5 giving
    // 100√180, about 1342 Hz. Button on: the low-pass stays at 18 kHz and the cutoff moves the
    // high-pass, 0.5 giving 20√250, about 316 Hz.
    const Case cases[] = {
        { 0.0f, 0.5f, 20.0, 100.0 * std::sqrt (180.0) },
        { 0.0f, 1.0f, 20.0, 18000.0 },
        { 1.0f, 0.5f, 20.0 * std::sqrt (250.0), 18000.0 },
        { 1.0f, 0.0f, 20.0, 18000.0 },
    };
    for (const auto& c : cases)
    {
        Crusher crusher (rate, 0.0f, 1.0f, 64);
        crusher.unit.setParameter (button4, c.button);
        crusher.unit.setParameter (param4, c.cutoff);
        // The raw coefficient pointer of stage 0 is taken before processing; it must be unchanged
        // afterwards, so the coefficients are rewritten in place.
        const auto* stage0 = crusher.rig.filterChainA.get<0>().state->getRawCoefficients();
        juce::AudioBuffer<float> block (2, 64);
        crusher.rig.processBlock (crusher.unit, block);
        EXPECT_EQ (crusher.rig.filterChainA.get<0>().state->getRawCoefficients(), stage0) << "written in place";

        for (int stage = 0; stage < 2; ++stage)
        {
            const bool isHighPass = stage == 0;
            // One-pole bilinear form with n = tan(π f / rate): high-pass b0 = 1/(1+n) and b1 =
            // -b0, low-pass b0 = b1 = n/(1+n), and both have a1 = (n-1)/(n+1).
            const double n = std::tan (juce::MathConstants<double>::pi * (isHighPass ? c.highPass : c.lowPass) / rate);
            const double b0 = isHighPass ? 1.0 / (1.0 + n) : n / (1.0 + n);
            const auto* raw = (stage == 0 ? crusher.rig.filterChainA.get<0>().state : crusher.rig.filterChainA.get<1>().state)->getRawCoefficients();
            EXPECT_NEAR (raw[0], b0, 2.0e-5) << "button " << c.button << ", cutoff " << c.cutoff << ", stage " << stage;
            EXPECT_NEAR (raw[1], isHighPass ? -b0 : b0, 2.0e-5);
            EXPECT_NEAR (raw[2], (n - 1.0) / (n + 1.0), 2.0e-5);
        }
    }
}
