/*
 * Tests KaLimiter, a look-ahead peak limiter with a -0.3 dB ceiling, through its prepare, process
 * and reset calls and its look-ahead and ceiling getters. PreparedLimiter prepares one limiter and
 * feeds it through a katest::BlockRunner built with the same rate, block size and channel count.
 * gainAt recovers the gain the limiter applied by dividing each output sample by the input sample
 * that entered one look-ahead earlier. The tests cover the pure delay below the ceiling, the
 * ceiling on bursts and steps, the release curve, channel linking, reset, non-finite input, pieced
 * processing without allocation, the envelope coefficient and an unprepared limiter.
 */
#include "engine/KaLimiter.h"
#include "support/AllocationCounter.h"
#include "support/BlockRunner.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The -0.3 dB ceiling as a linear gain; the limiter must report exactly this value through
// getCeiling.
const float ceilingGain = std::pow (10.0f, -0.3f / 20.0f); // 0.96605

struct PreparedLimiter
{
    // The limiter is prepared with the same block size and channel count as the runner, so every
    // block the runner hands it fits what it was prepared for.
    PreparedLimiter (double rate, int blockSize = 512, int channels = 2)
        : sampleRate (rate)
        , runner (rate, blockSize, channels)
    {
        limiter.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels });
    }

    void run (juce::AudioBuffer<float>& signal)
    {
        runner.run ([this] (juce::AudioBuffer<float>& block)
                    {
                        juce::dsp::AudioBlock<float> audio (block);
                        limiter.process (juce::dsp::ProcessContextReplacing<float> (audio)); },
                    signal);
    }

    // Seconds to whole samples, truncated: 0.1 s at 44100 Hz gives 4410.
    int samples (double seconds) const { return (int) (seconds * sampleRate); }

    double sampleRate;
    katest::BlockRunner runner;
    KaLimiter limiter;
};

// Gain the limiter applied to output sample i: the output over the input that left the line there.
float gainAt (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int channel, int i, int lookAhead)
{
    // The caller must pick a sample whose delayed input is non-zero, or the quotient is not
    // finite.
    return out.getSample (channel, i) / in.getSample (channel, i - lookAhead);
}

// A constant level on every channel from `start` on.
void setLevel (juce::AudioBuffer<float>& buffer, int start, float level)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch, start), level, buffer.getNumSamples() - start);
}

// Each entry is 3 ms of samples, rounded down: 0.003 × 44100 = 132.3 gives 132, and 0.003 × 352800
// = 1058.4 gives 1058.
const std::pair<double, int> lookAheadByRate[] = { { 44100.0, 132 }, { 48000.0, 144 }, { 96000.0, 288 }, { 192000.0, 576 }, { 352800.0, 1058 }, { 384000.0, 1152 } };

TEST (KaLimiter, QuietSignalsPassUnchangedAfterTheLookAheadAtEveryRate)
{
    for (const auto& [rate, expectedLookAhead] : lookAheadByRate)
    {
        PreparedLimiter p (rate);
        ASSERT_EQ (p.limiter.getLookAhead(), expectedLookAhead) << rate << " Hz";
        EXPECT_FLOAT_EQ (p.limiter.getCeiling(), ceilingGain);

        // -6 dBFS, different on each channel.
        auto in = katest::Signals::make (2, expectedLookAhead + 8000);
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            // Amplitude 0.5 stays under the 0.966 ceiling, so the limiter must not touch these
            // samples at all.
            in.setSample (0, i, 0.5f * (float) std::sin (0.0131 * i));
            in.setSample (1, i, -0.5f * (float) std::cos (0.0029 * i));
        }
        auto out = in;
        p.run (out);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const float expected = i < expectedLookAhead ? 0.0f : in.getSample (ch, i - expectedLookAhead);
                // Exact equality: below the ceiling the output is the input delayed bit for bit,
                // with zeros while the line fills.
                ASSERT_EQ (out.getSample (ch, i), expected) << rate << " Hz, channel " << ch << ", sample " << i;
            }
    }
}

TEST (KaLimiter, FullScaleBurstComesOutAtTheCeilingAfterTheLookAhead)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        PreparedLimiter p (rate);
        const int lookAhead = p.limiter.getLookAhead();
        const int burstStart = p.samples (0.1), burstLength = p.samples (0.3);

        auto burst = katest::Signals::make (2, burstLength);
        katest::Signals::sine (burst, 997.0, rate, 1.0f);
        auto in = katest::Signals::make (2, burstStart + burstLength + p.samples (0.1));
        for (int ch = 0; ch < 2; ++ch)
            in.copyFrom (ch, burstStart, burst, ch, 0, burstLength);

        auto out = in;
        p.run (out);

        // Nothing before the burst has left the line; its first samples leave exactly the look-ahead later.
        EXPECT_EQ (katest::Measure::peak (out, 0, 0, burstStart + lookAhead + 1), 0.0f) << rate << " Hz";
        // One sample past the look-ahead, the delayed input is non-zero and the gain is still
        // close to unity, so the attack has not begun early.
        EXPECT_NEAR (gainAt (in, out, 0, burstStart + lookAhead + 1, lookAhead), 1.0f, 0.05f) << rate << " Hz";

        for (int ch = 0; ch < 2; ++ch)
        {
            // The first peak may pass 1 % of the rise above the ceiling (the attack covers 99 % within
            // the look-ahead): -0.297 dB for a full-scale sine, -0.3 dB to a meter's hundredth.
            EXPECT_LE (katest::Measure::toDb (katest::Measure::peak (out, ch)), -0.3 + 0.005) << rate << " Hz";

            // Once the attack has passed, every peak is at the ceiling or under it.
            const float settled = katest::Measure::peak (out, ch, burstStart + lookAhead + p.samples (0.01));
            // The settled peak must lie within a narrow band at the ceiling: above 0.999 of it, so
            // the limiter does not duck too far, and no more than float rounding above it.
            EXPECT_LE (settled, ceilingGain * 1.00001f) << rate << " Hz";
            EXPECT_GE (settled, ceilingGain * 0.999f) << rate << " Hz";
        }
    }
}

TEST (KaLimiter, LoudStepOvershootsByAtMostOnePercentOfTheRise)
{
    PreparedLimiter p (48000.0);
    const int lookAhead = p.limiter.getLookAhead();
    const int step = p.samples (0.05);
    const float loud = 2.0f;

    auto in = katest::Signals::make (2, step + p.samples (0.1));
    setLevel (in, 0, 0.1f);
    setLevel (in, step, loud);
    auto out = in;
    p.run (out);

    // Worst case for a 99 % attack: the smoothed peak reaches loud - 0.01 × (loud - ceiling), 2 -
    // 0.0103 = 1.9897. The output is then 2 × 0.96605 / 1.9897 ≈ 0.9711.
    const float worst = ceilingGain * loud / (loud - 0.01f * (loud - ceilingGain));
    EXPECT_LE (katest::Measure::peak (out, 0), worst);
    // The sample where the step leaves the line must still be above the ceiling, so the bound
    // above is not met trivially.
    EXPECT_GT (out.getSample (0, step + lookAhead), ceilingGain); // the 1 % the design allows is really there
    // Two further look-aheads on, the overshoot has decayed to the ceiling within 1e-4.
    EXPECT_NEAR (out.getSample (0, step + 3 * lookAhead), ceilingGain, 1.0e-4f);
}

TEST (KaLimiter, ReleasesOverFiftyMillisecondsOnceThePeakHasLeftTheLine)
{
    const double rate = 48000.0;
    PreparedLimiter p (rate);
    const int lookAhead = p.limiter.getLookAhead();
    const int quietFrom = p.samples (0.1);
    const float loud = 2.0f;

    auto in = katest::Signals::make (2, quietFrom + p.samples (0.5));
    setLevel (in, 0, loud);
    setLevel (in, quietFrom, 0.1f);
    auto out = in;
    p.run (out);

    // The last loud sample leaves the line at quietFrom - 1 + lookAhead; from the next sample the held
    // peak is back at the ceiling and the envelope falls, covering 99 % of the way every 50 ms.
    const int releaseStart = quietFrom + lookAhead;
    const auto expectedGain = [&] (double seconds)
    {
        const double remaining = std::pow (0.01, seconds / 0.05);
        // The envelope falls from loud toward the ceiling, and the gain is the ceiling over the
        // envelope. At 0.05 s, remaining is 0.01, the envelope is 0.96605 + 1.03395 × 0.01 =
        // 0.97639, and the gain is 0.9894.
        return (float) (ceilingGain / (ceilingGain + (loud - ceilingGain) * remaining));
    };

    // The last loud sample still carries the full reduction, 0.96605 / 2 ≈ 0.4830.
    EXPECT_NEAR (gainAt (in, out, 0, releaseStart - 1, lookAhead), ceilingGain / loud, 1.0e-4f);
    for (double seconds : { 0.005, 0.02, 0.05, 0.1, 0.2 })
        EXPECT_NEAR (gainAt (in, out, 0, releaseStart - 1 + (int) (seconds * rate), lookAhead), expectedGain (seconds), 2.0e-3f) << seconds << " s";
}

TEST (KaLimiter, BothChannelsTakeTheGainOfTheLouderOne)
{
    PreparedLimiter p (44100.0);
    const int lookAhead = p.limiter.getLookAhead();
    auto in = katest::Signals::make (2, p.samples (0.2));
    juce::FloatVectorOperations::fill (in.getWritePointer (0), 2.0f, in.getNumSamples());
    juce::FloatVectorOperations::fill (in.getWritePointer (1), -0.1f, in.getNumSamples());
    auto out = in;
    p.run (out);

    const int end = in.getNumSamples() - 1;
    // The gain comes from the louder channel: 0.96605 / 2 ≈ 0.4830. The quieter channel at -0.1
    // takes the same gain, although it is under the ceiling on its own.
    EXPECT_NEAR (gainAt (in, out, 0, end, lookAhead), ceilingGain / 2.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (gainAt (in, out, 1, end, lookAhead), gainAt (in, out, 0, end, lookAhead));

    // One channel: that channel alone drives the detector.
    PreparedLimiter mono (44100.0, 512, 1);
    // Same rate and length as the stereo buffer, so `end` indexes the last sample here too.
    auto monoIn = katest::Signals::make (1, p.samples (0.2));
    juce::FloatVectorOperations::fill (monoIn.getWritePointer (0), -2.0f, monoIn.getNumSamples());
    auto monoOut = monoIn;
    mono.run (monoOut);
    // A negative DC level is limited by its magnitude, so the output settles at minus the ceiling.
    EXPECT_NEAR (monoOut.getSample (0, end), -ceilingGain, 1.0e-5f);
}

TEST (KaLimiter, ResetSilencesTheLineAndRestoresUnityGain)
{
    PreparedLimiter p (96000.0);
    const int lookAhead = p.limiter.getLookAhead();

    auto loud = katest::Signals::make (2, 4096);
    katest::Signals::sine (loud, 440.0, 96000.0, 3.0f);
    p.run (loud);

    // Called after a 3.0-amplitude sine has filled the line and pulled the gain down.
    p.limiter.reset();

    auto in = katest::Signals::make (2, 4096);
    katest::Signals::sine (in, 440.0, 96000.0, 0.5f);
    auto out = in;
    p.run (out);

    // After the reset, the line holds only zeros from before, and no gain reduction is left over.
    EXPECT_EQ (katest::Measure::peak (out, 0, 0, lookAhead), 0.0f);
    for (int i = lookAhead; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), in.getSample (0, i - lookAhead)) << "sample " << i;
}

TEST (KaLimiter, NonFiniteInputNeverTurnsIntoABoost)
{
    PreparedLimiter p (48000.0);
    const int lookAhead = p.limiter.getLookAhead();
    const int nanAt = 1000, infAt = 1500;

    auto in = katest::Signals::make (2, p.samples (1.5));
    katest::Signals::sine (in, 330.0, 48000.0, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
    {
        in.setSample (ch, nanAt, std::numeric_limits<float>::quiet_NaN());
        in.setSample (ch, infAt, std::numeric_limits<float>::infinity());
    }
    auto out = in;
    p.run (out);

    for (int i = lookAhead; i < out.getNumSamples(); ++i)
    {
        // Skips only the samples where the NaN and the infinity themselves leave the line; every
        // other sample must be finite and no louder than its input.
        if (i == nanAt + lookAhead || i == infAt + lookAhead)
            continue;
        ASSERT_TRUE (std::isfinite (out.getSample (0, i))) << "sample " << i;
        ASSERT_LE (std::abs (out.getSample (0, i)), std::abs (in.getSample (0, i - lookAhead))) << "sample " << i;
    }

    // The infinite peak ducks like any huge peak, and the release brings the gain back.
    const int end = out.getNumSamples() - 1;
    // The last 2000 samples lie well over a second after the infinity left the line at sample
    // 1644, so the gain has recovered to unity and the 0.5 sine peaks at 0.5 again.
    EXPECT_NEAR (katest::Measure::peak (out, 0, end - 2000), 0.5f, 1.0e-3f);
}

TEST (KaLimiter, LongBlocksRunInPiecesWithoutAllocating)
{
    for (const auto& [rate, lookAhead] : lookAheadByRate)
    {
        KaLimiter limiter;
        // Prepared for 256-sample blocks but given 4096-sample blocks below, so process must split
        // longer blocks itself.
        limiter.prepare ({ rate, 256, 2 });

        auto in = katest::Signals::make (2, 3 * 4096);
        katest::Signals::noise (in, 0.9f);
        auto out = in;

        // Counts allocations from here on, through every process call and the reset.
        const katest::AllocationCounter allocations;
        for (int start = 0; start < out.getNumSamples(); start += 4096)
        {
            juce::dsp::AudioBlock<float> block (out.getArrayOfWritePointers(), 2, (size_t) start, 4096);
            limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        limiter.reset();
        EXPECT_EQ (allocations.count(), 0u) << rate << " Hz";

        for (int i = lookAhead; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (1, i), in.getSample (1, i - lookAhead)) << rate << " Hz, sample " << i;
    }
}

TEST (KaLimiter, EnvelopeCoefficientCoversNinetyNinePercentInItsTime)
{
    KaLimiter::FastEnvelope envelope;
    envelope.setSampleRate (44100.0f);
    envelope.setTime (0.05f);
    // The coefficient covers 99 % of the way in the set time: raised to the power 0.05 × 44100 =
    // 2205 samples, it leaves 0.01.
    EXPECT_NEAR (std::pow (envelope.getCoefficient(), 0.05f * 44100.0f), 0.01f, 1.0e-4f);

    // Rates or times that give no usable coefficient fall back to 0.009.
    for (float time : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        envelope.setTime (time);
        EXPECT_FLOAT_EQ (envelope.getCoefficient(), 0.009f) << "time " << time;
    }
}

TEST (KaLimiter, DoesNothingBeforePreparation)
{
    KaLimiter limiter;
    auto buffer = katest::Signals::make (2, 64);
    katest::Signals::dc (buffer, 3.0f);
    juce::dsp::AudioBlock<float> block (buffer);
    limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
    // An unprepared limiter neither delays nor limits, so a 3.0 DC level passes unchanged.
    EXPECT_EQ (buffer.getSample (1, 63), 3.0f);
}
} // namespace
