#include "engine/KaMod_EnvF.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/ModSourceRun.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// The parameter value whose curve (20^x - 1) / 19 gives `c`.
float inverseExpCurve (float c) { return std::log (19.0f * c + 1.0f) / std::log (20.0f); }

// Built as the modulation manager builds it, with the processor's defaults: HP 20 Hz, LP at the
// top, attack and release 0.5, unity gain, full level.
void build (KaMod_EnvF& follower)
{
    const std::pair<const char*, float> defaults[] = { { "hp", 0.0f }, { "lp", 1.0f }, { "atk", 0.5f }, { "rel", 0.5f }, { "gn", 0.5f }, { "lev", 1.0f } };
    for (const auto& d : defaults)
        follower.paramIds.add (juce::String ("m1_envf_") + d.first);
    follower.initialize();
    follower.setRandomSeedForTesting (3);
    for (const auto& d : defaults)
        follower.parameterChanged (juce::String ("m1_envf_") + d.first, d.second);
}

struct KaMod_EnvFTest : ::testing::Test
{
    KaMod_EnvFTest()
        : follower (0)
    {
        build (follower);
    }

    void set (const char* suffix, float value) { follower.parameterChanged (juce::String ("m1_envf_") + suffix, value); }
    void prepare (double rate, int block) { follower.prepare ({ rate, (juce::uint32) block, 2 }); }

    std::vector<float> runSine (double frequency, double rate, double seconds, float amplitude = 1.0f, int block = 512)
    {
        auto signal = katest::Signals::make (2, (int) (rate * seconds));
        katest::Signals::sine (signal, frequency, rate, amplitude);
        katest::ModSourceRun run (block);
        run.run (follower, signal);
        return run.output;
    }

    static float tailPeak (const std::vector<float>& v, size_t tail)
    {
        return *std::max_element (v.end() - (long) tail, v.end());
    }

    KaMod_EnvF follower;
};

TEST_F (KaMod_EnvFTest, SilenceDecaysToExactlyZero)
{
    prepare (48000.0, 512);
    const auto loud = runSine (1000.0, 48000.0, 0.5);
    EXPECT_GT (tailPeak (loud, 512), 0.5f);

    katest::ModSourceRun quiet (512);
    for (int b = 0; b < 600; ++b)
        quiet.block (follower, 512);
    EXPECT_EQ (follower.getEnvelope(), 0.0f);
    EXPECT_EQ (quiet.output.back(), 0.0f);

    // On the way down it fell by the release coefficient per sample (0.255 s at release 0.5).
    const double release = 0.92 * (std::pow (20.0, 0.5) - 1.0) / 19.0 + 0.08;
    EXPECT_NEAR (quiet.output[4800] / quiet.output[2400], std::exp (-2400.0 / (release * 48000.0)), 0.02);
}

TEST_F (KaMod_EnvFTest, GainAndLevelShapeTheOutput)
{
    prepare (48000.0, 512);
    set ("gn", 1.0f); // +32 dB drives a -20 dB sine into the clip
    const auto hot = runSine (1000.0, 48000.0, 0.5, 0.1f);
    EXPECT_FLOAT_EQ (tailPeak (hot, 4800), 1.0f);

    set ("lev", 0.0f);
    const auto muted = runSine (1000.0, 48000.0, 0.5, 0.1f);
    EXPECT_EQ (tailPeak (muted, 4800), 0.0f) << "level 0 silences the output whatever the input";
}

TEST_F (KaMod_EnvFTest, LevelFollowsTheBandLimitedRectifiedInput)
{
    // Attack and release both 0.1 s make the follower a plain one-pole smoother of |x|, so it settles
    // at the rectified mean 2/pi times the band filters' gain at 50 Hz. At 192 kHz with the
    // band at 20..100 Hz a single-precision biquad settles to a wrong gain here.
    const double rate = 192000.0;
    prepare (rate, 512);
    set ("hp", 0.0f);
    set ("lp", 0.0f);
    set ("atk", inverseExpCurve ((0.1f - 0.03f) / 0.12f));
    set ("rel", inverseExpCurve ((0.1f - 0.08f) / 0.92f));

    const auto out = runSine (50.0, rate, 3.0, 0.70710677f); // both channels: a mono amplitude of 1
    const double highPassGain = 1.0 / std::sqrt (1.0 + std::pow (20.0 / 50.0, 4.0));
    const double lowPassGain = 1.0 / std::sqrt (1.0 + std::pow (50.0 / 100.0, 4.0));
    const double expected = 2.0 / juce::MathConstants<double>::pi * highPassGain * lowPassGain;

    const size_t tail = (size_t) rate / 2;
    const double mean = std::accumulate (out.end() - (long) tail, out.end(), 0.0) / (double) tail;
    EXPECT_NEAR (mean, expected, 0.01 * expected);
}

TEST_F (KaMod_EnvFTest, MonoInputFollowsChannelZeroAndStereoTheScaledSum)
{
    prepare (48000.0, 512);
    auto stereo = katest::Signals::make (2, 24000);
    katest::Signals::sine (stereo, 1000.0, 48000.0, 0.5f);
    stereo.clear (1, 0, 24000);

    katest::ModSourceRun stereoRun (512, 2);
    stereoRun.run (follower, stereo);
    const float stereoLevel = tailPeak (stereoRun.output, 4800);

    follower.reset();
    katest::ModSourceRun monoRun (512, 1);
    monoRun.run (follower, stereo);
    const float monoLevel = tailPeak (monoRun.output, 4800);

    EXPECT_NEAR (stereoLevel / monoLevel, 0.70710677f, 0.01f);
}

TEST_F (KaMod_EnvFTest, HighPassCutoffGlidesInTwentyTwoBlocks)
{
    prepare (48000.0, 512);
    katest::ModSourceRun run (512);
    for (int b = 0; b < 30; ++b)
        run.block (follower, 512); // the cutoffs reach their targets
    EXPECT_FLOAT_EQ (follower.getHighPassCutoff(), 20.0f);

    set ("hp", 1.0f);
    for (int k = 1; k <= 22; ++k)
    {
        run.block (follower, 512);
        EXPECT_NEAR (follower.getHighPassCutoff(), 20.0f + (float) k * 980.0f / 22.0f, 0.01f) << "block " << k;
    }
}

TEST_F (KaMod_EnvFTest, PrepareKeepsTheBandWhereTheCutoffsStand)
{
    // High-pass at 1000 Hz: a 100 Hz tone is 40 dB down. A new prepare used to put the filter back
    // to 20 Hz while the ramp stood still at 1000 Hz, letting the tone through at full level.
    prepare (48000.0, 512);
    set ("hp", 1.0f);
    katest::ModSourceRun settle (512);
    for (int b = 0; b < 30; ++b)
        settle.block (follower, 512);

    prepare (96000.0, 512);
    const auto out = runSine (100.0, 96000.0, 1.0);
    EXPECT_LT (tailPeak (out, 9600), 0.03f);
}

TEST_F (KaMod_EnvFTest, LowPassAboveTheNewNyquistStaysUsable)
{
    // At 96 kHz the top low-pass is 39.3 kHz; at 44.1 kHz that is above Nyquist and must be clamped.
    prepare (96000.0, 512);
    set ("lp", 1.0f);
    katest::ModSourceRun settle (512);
    for (int b = 0; b < 30; ++b)
        settle.block (follower, 512);

    prepare (44100.0, 512);
    const auto out = runSine (1000.0, 44100.0, 1.0);
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f);

    // A follower prepared at 44.1 kHz from the start, its low-pass at 0.409 of that rate.
    KaMod_EnvF reference (0);
    build (reference);
    reference.prepare ({ 44100.0, 512, 2 });
    auto signal = katest::Signals::make (2, 44100);
    katest::Signals::sine (signal, 1000.0, 44100.0);
    katest::ModSourceRun referenceRun (512);
    referenceRun.run (reference, signal);
    EXPECT_NEAR (tailPeak (out, 4410), tailPeak (referenceRun.output, 4410), 0.02f);
}

TEST_F (KaMod_EnvFTest, NonFiniteInputIsDroppedAndTheFollowerRecovers)
{
    prepare (48000.0, 512);
    auto signal = katest::Signals::make (2, 512 * 40);
    katest::Signals::sine (signal, 1000.0, 48000.0, 0.70710677f);
    signal.setSample (0, 700, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 9000, std::numeric_limits<float>::infinity());

    katest::ModSourceRun run (512);
    run.run (follower, signal);
    for (float v : run.output)
        ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
    EXPECT_GT (tailPeak (run.output, 512), 0.5f) << "it follows the input again after the bad samples";
}

TEST_F (KaMod_EnvFTest, DisplayIsTheBlockPeakOncePerTick)
{
    prepare (48000.0, 512);
    runSine (1000.0, 48000.0, 0.3);
    follower.timerCallback();

    katest::ModSourceRun run (512);
    juce::AudioBuffer<float> sine (2, 512);
    katest::Signals::sine (sine, 1000.0, 48000.0);
    run.run (follower, sine);
    follower.timerCallback();
    const double shown = (double) follower.displayValue.getValue();
    const float peak = *std::max_element (run.output.begin(), run.output.end());
    EXPECT_LE (shown, (double) peak);
    EXPECT_GT (shown, (double) peak - 0.00001);
}

TEST_F (KaMod_EnvFTest, ProcessAllocatesNothing)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    katest::Signals::noise (buffer, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);
    std::vector<float> out (512);
    const juce::String hpId ("m1_envf_hp"), gainId ("m1_envf_gn");

    katest::AllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        follower.parameterChanged (hpId, (float) (b % 5) / 4.0f);
        follower.parameterChanged (gainId, (float) (b % 7) / 6.0f);
        follower.publishFlag = true;
        follower.process (out.data(), context, false, 0.0f, 512);
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace
