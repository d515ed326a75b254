/*
 * Tests for KaXover_Splitter. SplitResponse prepares one mono splitter and warms it on silence at
 * the target crossover so the frequency glide finishes. It then resets the splitter and feeds a
 * unit impulse, storing the low output, the high output and their sum in channels 0, 1 and 2 of
 * one buffer. gain() reads the magnitude of one of those channels at a given frequency. The tests
 * compare low and high against a two-stage one-pole closed form, check the start value and glide
 * length, check stability above Nyquist, and check recovery from non-finite input.
 */
#include "filters/KaXover_Splitter.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
/** One splitter prepared at `rate`, glided to `hz`, then fed an impulse: low, high and their sum. */
struct SplitResponse
{
    SplitResponse (double rate, float hz, int length = 1 << 15)
        : sampleRate (rate)
        , responses (3, length)
    {
        // The spec is the rate, a maximum block the size of the whole impulse response, and one
        // channel.
        splitter.prepare ({ rate, (juce::uint32) length, 1 });
        std::vector<float> silence ((size_t) length), low ((size_t) length), high ((size_t) length);
        // 200 calls of 16 samples give 3200 samples at the target. That is well over the 35 or 76
        // glide calls the second test counts at 44.1 and 96 kHz, so the measured frequency is the
        // final one.
        for (int call = 0; call < 200; ++call)
            splitter.process (silence.data(), low.data(), high.data(), 16, hz);
        // Clears the warm-up's filter memory so the impulse starts from rest. The measurement
        // assumes the glided frequency survives this reset.
        splitter.reset();

        // The reused silence buffer becomes a unit impulse at sample 0, with zeros after it.
        silence[0] = 1.0f;
        splitter.process (silence.data(), responses.getWritePointer (0), responses.getWritePointer (1), length, hz);
        // Channel 2 holds low plus high. The tests expect it to have unit magnitude at every
        // checked frequency, because it is an all-pass.
        for (int i = 0; i < length; ++i)
            responses.setSample (2, i, responses.getSample (0, i) + responses.getSample (1, i));
    }

    // which is 0 for low, 1 for high or 2 for the sum. The magnitude comes from the stored impulse
    // response at this fixture's rate.
    [[nodiscard]] double gain (int which, double hz) const { return katest::Measure::transferMagnitude (responses, which, hz, sampleRate); }

    const double sampleRate;
    KaXover_Splitter splitter;
    juce::AudioBuffer<float> responses;
};

/** tan (pi f / fs): the prewarped frequency of the bilinear-transform one-pole stages. */
double warped (double hz, double rate)
{
    // For example, 1000 Hz at 44100 Hz gives tan(0.0712) ≈ 0.0714.
    return std::tan (juce::MathConstants<double>::pi * hz / rate);
}

TEST (KaXover_Splitter, LowIsASecondOrderLowPassAndLowPlusHighIsAnAllPass)
{
    struct Case
    {
        double rate;
        float crossover;
    };
    // The cases range from a 50 Hz crossover up to 14000 Hz at 48 kHz, and include a 96 kHz rate.
    const Case cases[] = { { 44100.0, 50.0f }, { 44100.0, 254.95f }, { 44100.0, 4427.19f }, { 48000.0, 14000.0f }, { 96000.0, 1300.0f } };

    for (const auto& c : cases)
    {
        const SplitResponse split (c.rate, c.crossover);
        // The crossover itself is included, where the ratio is 1 and low and high should each be
        // 0.5.
        for (double hz : { 20.0, 100.0, 1000.0, 5000.0, 15000.0, 20000.0, (double) c.crossover })
        {
            // Two one-pole TPT low-pass stages: |H| = 1 / (1 + W^2), W the warped ratio; 0.5 at the crossover.
            const double ratio = warped (hz, c.rate) / warped (c.crossover, c.rate);
            EXPECT_NEAR (split.gain (0, hz), 1.0 / (1.0 + ratio * ratio), 2.0e-4) << c.rate << " Hz rate, " << c.crossover << " Hz crossover, low at " << hz;
            // The high band is the complement W²/(1+W²). With ratio 2, low is 0.2 and high is 0.8.
            EXPECT_NEAR (split.gain (1, hz), ratio * ratio / (1.0 + ratio * ratio), 2.0e-4) << c.rate << " Hz rate, " << c.crossover << " Hz crossover, high at " << hz;
            EXPECT_NEAR (split.gain (2, hz), 1.0, 1.0e-4) << c.rate << " Hz rate, " << c.crossover << " Hz crossover, sum at " << hz;
        }
    }
}

TEST (KaXover_Splitter, StartsAt1000HzAndGlidesOverFloorOf0Point0008TimesTheRateCalls)
{
    KaXover_Splitter fresh;
    // A splitter that has never been prepared already reports this coefficient. (a + 1) / 2 turns
    // -0.86679 into about 0.0666.
    EXPECT_NEAR (fresh.getAllPassCoefficient(), -0.86679f, 1.0e-4f);
    EXPECT_NEAR ((fresh.getAllPassCoefficient() + 1.0f) * 0.5f, 0.0666f, 1.0e-4f);

    // The call counts are floor(0.0008 × rate): 35.28 rounds down to 35 at 44.1 kHz and 76.8 to 76
    // at 96 kHz.
    for (const auto& [rate, calls] : { std::pair{ 44100.0, 35 }, std::pair{ 96000.0, 76 } })
    {
        KaXover_Splitter splitter;
        splitter.prepare ({ rate, 64, 1 });
        float in[64] = {}, low[64], high[64];

        for (int call = 1; call <= calls; ++call)
        {
            splitter.process (in, low, high, 64, 2000.0f);
            if (call < calls)
            {
                // The frequency moves linearly in Hz, one step per call. At 44.1 kHz, call 7
                // should read 1000 + 1000 × 7/35 = 1200 Hz.
                EXPECT_NEAR (splitter.getCurrentFrequency(), 1000.0f + 1000.0f * (float) call / (float) calls, 0.01f) << rate << " Hz, call " << call;
            }
        }
        // On the last call the glide must land on the target exactly, not just close to it.
        EXPECT_EQ (splitter.getCurrentFrequency(), 2000.0f) << rate;

        // A new rate keeps the frequency in Hz, with no new glide.
        splitter.prepare ({ 2.0 * rate, 64, 1 });
        // prepare at double the rate must keep 2000 Hz as it is and start no new glide.
        EXPECT_EQ (splitter.getCurrentFrequency(), 2000.0f) << rate;
    }
}

TEST (KaXover_Splitter, StaysStableWithACrossoverAboveTheNyquistFrequencyOfALowRate)
{
    // 14000 Hz at 22050 Hz: the fast sine and cosine would give a = 2.64 and a runaway all-pass.
    const SplitResponse split (22050.0, 14000.0f);
    // A coefficient strictly inside (-1, 1) keeps the first-order all-pass stable.
    EXPECT_GT (split.splitter.getAllPassCoefficient(), -1.0f);
    EXPECT_LT (split.splitter.getAllPassCoefficient(), 1.0f);
    // Past sample 1000, the sum's impulse response must have died away below 1e-6, with no growing
    // ringing.
    EXPECT_LT (katest::Measure::peak (split.responses, 2, 1000), 1.0e-6f);
    for (double hz : { 20.0, 1000.0, 10000.0 })
        EXPECT_NEAR (split.gain (2, hz), 1.0, 1.0e-4) << hz;
}

TEST (KaXover_Splitter, ANonFiniteInputLeavesNoStateBehind)
{
    KaXover_Splitter splitter;
    splitter.prepare ({ 44100.0, 64, 1 });
    float block[64] = {}, low[64], high[64];
    // A NaN and an infinity go into one block.
    block[3] = std::numeric_limits<float>::quiet_NaN();
    block[4] = std::numeric_limits<float>::infinity();
    splitter.process (block, low, high, 64, 1000.0f);

    std::fill (std::begin (block), std::end (block), 0.25f);
    splitter.process (block, low, high, 64, 1000.0f);
    // After one finite block, the last outputs must be finite, so neither bad value stayed in the
    // filter state.
    EXPECT_TRUE (std::isfinite (low[63]) && std::isfinite (high[63]));
}
} // namespace
