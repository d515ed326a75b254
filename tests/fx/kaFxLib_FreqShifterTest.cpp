/*
 * Tests the frequency shifter through FxUnitRig, which prepares it and runs buffers through it in
 * blocks. The checks cover control mapping, the block-wise glide of the shift, the oscillator
 * tables and phase, and a downward single-sideband shift on each channel. They also cover feedback
 * that shifts the output a second time, channel separation, reset, and recovery after NaN and
 * infinite input. Spectral checks use Goertzel measurements over 0.1 s, giving 10 Hz bins, and
 * start 0.5 s into the output.
 */
#include "fx/kaFxLib_FreqShifter.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
/** The strongest 10 Hz bin (10 Hz .. Nyquist) of one second of `signal` from `start`, other than the one at `hz`. */
double strongestOtherBin (const juce::AudioBuffer<float>& signal, int channel, double sampleRate, int start, double hz)
{
    // The length is 0.1 s of samples (4800 at 48 kHz), so neighbouring 10 Hz bins are resolved;
    // the bin within 1 Hz of hz is skipped.
    const int length = (int) (sampleRate / 10.0);
    double strongest = 0.0;
    for (double bin = 10.0; bin < 0.5 * sampleRate; bin += 10.0)
        if (std::abs (bin - hz) > 1.0)
            strongest = juce::jmax (strongest, katest::Measure::goertzel (signal, channel, bin, sampleRate, start, length));
    return strongest;
}

double binAt (const juce::AudioBuffer<float>& signal, int channel, double sampleRate, int start, double hz)
{
    return katest::Measure::goertzel (signal, channel, hz, sampleRate, start, (int) (sampleRate / 10.0));
}

struct FreqShifterFixture : ::testing::Test
{
    katest::FxUnitRig rig{ 48000.0, 512 };
    kaFxLib_FreqShifter shifter;
};

TEST_F (FreqShifterFixture, ControlsMapToTheirRanges)
{
    // These are the defaults before any setParameter call: a 10 Hz shift, no feedback and unity
    // gain.
    EXPECT_EQ (shifter.getShiftTarget(), 10.0f);
    EXPECT_EQ (shifter.getFeedbackTarget(), 0.0f);
    EXPECT_EQ (shifter.getGainControl(), 1.0f);

    // The shift is exponential, 10 × 30^knob, so 0.5 gives 10 × √30 ≈ 54.772 Hz.
    const std::pair<float, double> shifts[] = { { 0.0f, 10.0 }, { 0.5f, 54.772 }, { 1.0f, 300.0 } };
    for (const auto& [knob, hz] : shifts)
    {
        shifter.setParameter ("param1", knob);
        EXPECT_NEAR (shifter.getShiftTarget(), hz, hz * 1.0e-4) << knob;
    }

    shifter.setParameter ("param2", 0.6f);
    EXPECT_NEAR (shifter.getFeedbackTarget(), 0.3f, 1.0e-6f);

    // These three points fit a gain of 16 × knob² dB: 0.5 gives 4 dB ≈ 1.5849, and 1 gives 16 dB ≈
    // 6.3096.
    const std::pair<float, double> gains[] = { { 0.0f, 1.0 }, { 0.5f, 1.5849 }, { 1.0f, 6.3096 } };
    for (const auto& [knob, gain] : gains)
    {
        shifter.setParameter ("param3", knob);
        EXPECT_NEAR (shifter.getGainControl(), gain, 1.0e-4) << knob;
    }

    // Unknown IDs, including the differently cased Param1, must leave the last values untouched.
    for (const char* id : { "param4", "button1", "button2", "button3", "button4", "Param1" })
        shifter.setParameter (id, 0.25f);
    EXPECT_NEAR (shifter.getShiftTarget(), 300.0f, 0.01f);
    EXPECT_NEAR (shifter.getFeedbackTarget(), 0.3f, 1.0e-6f);
    EXPECT_NEAR (shifter.getGainControl(), 6.3096f, 1.0e-4f) << "\"param4\", buttons and other IDs change nothing";
}

TEST_F (FreqShifterFixture, ShiftGlidesOverItsBlocksAndThePhaseRunsAtTheShift)
{
    rig.prepare (shifter);
    EXPECT_EQ (shifter.getShift(), 10.0f) << "prepare jumps to the constructed 10 Hz";

    // floor (0.0004 x 48000) = 19 blocks from 10 to 300 Hz.
    shifter.setParameter ("param1", 1.0f);
    rig.runSilence (shifter, 512);
    // The glide is linear over 19 blocks, so one block adds 290 / 19 ≈ 15.26 Hz.
    EXPECT_NEAR (shifter.getShift(), 10.0 + 290.0 / 19.0, 1.0e-3);
    // After 18 blocks the shift is still short of 300 Hz; the 19th block lands exactly on the
    // target.
    rig.runSilence (shifter, 17 * 512);
    EXPECT_LT (shifter.getShift(), 300.0f);
    rig.runSilence (shifter, 512);
    EXPECT_EQ (shifter.getShift(), shifter.getShiftTarget());
    EXPECT_NEAR (shifter.getShift(), 300.0f, 1.0e-3f);

    // 300 Hz at 48 kHz: 0.00625 per sample, one cycle every 160 samples.
    const float before = shifter.getPhase();
    rig.runSilence (shifter, 80, 80);
    // 80 samples are half a cycle; adding 1 before fmod keeps the difference positive when the
    // phase wraps past 1.
    EXPECT_NEAR (std::fmod (shifter.getPhase() - before + 1.0f, 1.0f), 0.5f, 1.0e-4f);
    rig.runSilence (shifter, 80, 80);
    EXPECT_NEAR (std::fmod (shifter.getPhase() - before + 1.0f, 1.0f), 0.0f, 1.0e-4f);
}

TEST_F (FreqShifterFixture, OscillatorTablesAreCosineAndSine)
{
    // Steps of 1/32 cover one full cycle of each table.
    for (float x = 0.0f; x < 1.0f; x += 0.03125f)
    {
        EXPECT_NEAR (shifter.cosineAt (x), std::cos (juce::MathConstants<double>::twoPi * x), 0.006) << x;
        EXPECT_NEAR (shifter.sineAt (x), std::sin (juce::MathConstants<double>::twoPi * x), 0.006) << x;
    }
}

TEST (FreqShifterSpectrum, EachChannelIsShiftedDownBySingleSideband)
{
    struct Case
    {
        double sampleRate;
        float knob;
        double shift, left, right;
    };
    // Each channel moves down by the shift, for example 1000 → 700 Hz on the left and 5000 → 4700
    // Hz on the right at 48 kHz. At a 10 Hz shift the right channel's 12 kHz lands on 11990 Hz.
    const Case cases[] = {
        { 48000.0, 1.0f, 300.0, 1000.0, 5000.0 },
        { 44100.0, 1.0f, 300.0, 1000.0, 2500.0 },
        { 48000.0, 0.0f, 10.0, 1000.0, 12000.0 },
        { 96000.0, 1.0f, 300.0, 440.0, 8000.0 },
    };

    for (const auto& c : cases)
    {
        katest::FxUnitRig rig (c.sampleRate, 256);
        kaFxLib_FreqShifter shifter;
        shifter.setParameter ("param1", c.knob);
        rig.prepare (shifter);

        auto signal = katest::Signals::make (2, (int) (1.5 * c.sampleRate));
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            const double t = i / c.sampleRate;
            signal.setSample (0, i, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * c.left * t)));
            signal.setSample (1, i, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * c.right * t)));
        }
        rig.run (shifter, signal);

        const int start = (int) (0.5 * c.sampleRate);
        for (const auto& [ch, in] : { std::pair<int, double>{ 0, c.left }, { 1, c.right } })
        {
            const double shifted = in - c.shift;
            const double wanted = binAt (signal, ch, c.sampleRate, start, shifted);
            // The shifted tone must be 0.175 within 5 %, and every other 10 Hz bin, including the
            // mirror at in + shift, must be at least 20 dB below it.
            EXPECT_NEAR (wanted, 0.5 * 0.35, 0.5 * 0.35 * 0.05) << c.sampleRate << " Hz, channel " << ch << ": 0.7 / 2 of the input";
            EXPECT_GT (katest::Measure::toDb (wanted / strongestOtherBin (signal, ch, c.sampleRate, start, shifted)), 20.0)
                << c.sampleRate << " Hz, channel " << ch << ": " << in << " Hz shifted by " << c.shift;
        }
    }
}

TEST_F (FreqShifterFixture, FeedbackShiftsTheOutputOnceMore)
{
    // 1 kHz at a 300 Hz shift gives 700 Hz; the fed-back 700 Hz comes out again at 400 Hz.
    auto render = [this] (float feedbackKnob)
    {
        kaFxLib_FreqShifter unit;
        unit.setParameter ("param1", 1.0f);
        unit.setParameter ("param2", feedbackKnob);
        rig.prepare (unit);
        auto signal = katest::Signals::make (2, 72000);
        katest::Signals::sine (signal, 1000.0, 48000.0, 0.5f);
        rig.run (unit, signal);
        return signal;
    };

    const auto dry = render (0.0f);
    const auto fed = render (1.0f);
    const int start = 24000;

    // first is the 700 Hz component and second the 400 Hz one; their ratio is expected near 20
    // log10(0.175) ≈ −15.1 dB.
    const double first = binAt (fed, 0, 48000.0, start, 700.0);
    const double second = binAt (fed, 0, 48000.0, start, 400.0);
    // Without feedback, the 400 Hz component must be at least 40 dB below the fed run's 700 Hz.
    EXPECT_LT (katest::Measure::toDb (binAt (dry, 0, 48000.0, start, 400.0) / first), -40.0) << "no second pass without feedback";
    // One pass: 0.35; the feedback: 0.5 x tanh of the 0.175-amplitude output, shifted at 0.35 again.
    EXPECT_NEAR (katest::Measure::toDb (second / first), katest::Measure::toDb (0.5 * 0.35), 1.0);

    double difference = 0.0;
    // After 0.5 s, channel 1 must differ from the dry run by more than 0.02, which shows its
    // feedback runs separately from channel 0.
    for (int i = start; i < fed.getNumSamples(); ++i)
        difference = juce::jmax (difference, (double) std::abs (fed.getSample (1, i) - dry.getSample (1, i)));
    EXPECT_GT (difference, 0.02) << "channel 1 has its own feedback";
}

TEST_F (FreqShifterFixture, SilenceStaysSilentAndChannelsStayApart)
{
    shifter.setParameter ("param1", 0.7f);
    shifter.setParameter ("param2", 1.0f);
    rig.prepare (shifter);

    // Channel 1 loud, channel 0 silent: nothing crosses over, at any shift.
    auto signal = katest::Signals::make (2, 48000);
    katest::Signals::noise (signal, 0.8f);
    juce::FloatVectorOperations::clear (signal.getWritePointer (0), signal.getNumSamples());
    rig.run (shifter, signal);
    for (int i = 0; i < signal.getNumSamples(); ++i)
        ASSERT_EQ (signal.getSample (0, i), 0.0f) << i;
    EXPECT_GT (katest::Measure::rms (signal, 1), 0.05);

    // After a reset nothing comes back through the feedback.
    shifter.reset();
    auto silence = katest::Signals::make (2, 4096);
    silence.clear();
    rig.run (shifter, silence);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (katest::Measure::peak (silence, ch), 0.0f) << ch;
}

TEST_F (FreqShifterFixture, NonFiniteInputLeavesNoTrace)
{
    shifter.setParameter ("param2", 1.0f);
    rig.prepare (shifter);

    auto block = katest::Signals::make (2, 512);
    katest::Signals::noise (block, 0.5f);
    // Puts one NaN on channel 0 and one infinity on channel 1 in a single block, with feedback at
    // full.
    block.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    block.setSample (1, 300, std::numeric_limits<float>::infinity());
    rig.processBlock (shifter, block);

    auto after = katest::Signals::make (2, 48000);
    katest::Signals::noise (after, 0.5f);
    rig.run (shifter, after);
    // One second of fresh noise afterwards must give only finite samples on both channels.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < after.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (after.getSample (ch, i))) << ch << ", " << i;
}
} // namespace
