/*
 * Tests KaReso_LFO in several ways: the table of tempo divisions, switching the rate target
 * between a free rate and a synced division rate, setting the phase from a host position in
 * quarter notes, per-sample rendering with a short glide to a new rate, reading each waveform at a
 * set phase, a phase offset that only a synced LFO applies, and sample-and-hold that changes value
 * at most once per block. Rendering needs prepare first, and render fills a one-channel AudioBlock
 * through the helper below.
 */
#include "filters/KaReso_LFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
juce::dsp::ProcessSpec specAt (double rate) { return { rate, 512, 2 }; }

/** Renders numSamples values of one channel. */
std::vector<float> render (KaReso_LFO& lfo, int numSamples)
{
    // The fill value of -1 is below every output the checks expect, so a sample that render failed
    // to write would fail them.
    std::vector<float> values ((size_t) numSamples, -1.0f);
    float* channels[] = { values.data() };
    lfo.render (juce::dsp::AudioBlock<float> (channels, 1, (size_t) numSamples), numSamples);
    return values;
}

// Gives the fractional part in [0, 1), also for negative x, which is how the phase wraps.
double frac (double x) { return x - std::floor (x); }
} // namespace

TEST (KaReso_LFO, DivisionRatesFollowTheNoteLengthsFastestFirst)
{
    // Note length in bars and factor (1 plain, 1.5 triplet, 0.67 dotted), index 0..26.
    struct Row
    {
        double bars, factor;
    };
    // The rate is factor / (bar length in seconds * bars), with a bar of 4 * 60 / tempo seconds.
    // At 120 BPM: index 12 (1/4) is 1 / 0.5 = 2 Hz, index 1 (1/32 triplet) is 1.5 / (2 / 32) = 24
    // Hz, index 14 (1/4 dotted) is 0.67 / 0.5 = 1.34 Hz, and index 26 (16 bars) is 1 / 32 Hz.
    const Row rows[KaReso_LFO::numDivisions] = {
        { 1.0 / 64, 1.0 },
        { 1.0 / 32, 1.5 },
        { 1.0 / 64, 0.67 },
        { 1.0 / 32, 1.0 },
        { 1.0 / 16, 1.5 },
        { 1.0 / 32, 0.67 },
        { 1.0 / 16, 1.0 },
        { 1.0 / 8, 1.5 },
        { 1.0 / 16, 0.67 },
        { 1.0 / 8, 1.0 },
        { 1.0 / 4, 1.5 },
        { 1.0 / 8, 0.67 },
        { 1.0 / 4, 1.0 },
        { 1.0 / 2, 1.5 },
        { 1.0 / 4, 0.67 },
        { 1.0 / 2, 1.0 },
        { 1.0, 1.5 },
        { 1.0 / 2, 0.67 },
        { 1.0, 1.0 },
        { 2.0, 1.5 },
        { 1.0, 0.67 },
        { 2.0, 1.0 },
        { 4.0, 1.5 },
        { 2.0, 0.67 },
        { 4.0, 1.0 },
        { 8.0, 1.0 },
        { 16.0, 1.0 },
    };

    for (float tempo : { 120.0f, 90.0f, 173.0f })
        for (int i = 0; i < KaReso_LFO::numDivisions; ++i)
        {
            const double expected = rows[i].factor / (4.0 * 60.0 / tempo * rows[i].bars);
            EXPECT_NEAR (KaReso_LFO::getDivisionRate (i, tempo), expected, expected * 1.0e-5) << "index " << i << " at " << tempo;
        }

    // The worked figures.
    EXPECT_NEAR (KaReso_LFO::getDivisionRate (12, 120.0f), 2.0f, 1.0e-5f);
    EXPECT_NEAR (KaReso_LFO::getDivisionRate (12, 90.0f), 1.5f, 1.0e-5f);
    EXPECT_NEAR (KaReso_LFO::getDivisionRate (1, 120.0f), 24.0f, 1.0e-4f);
    EXPECT_NEAR (KaReso_LFO::getDivisionRate (26, 120.0f), 0.03125f, 1.0e-7f);
    EXPECT_NEAR (KaReso_LFO::getDivisionRate (14, 120.0f), 1.34f, 1.0e-5f);
    // Indices outside 0..26 give a rate of 0 rather than reading past the table.
    EXPECT_EQ (KaReso_LFO::getDivisionRate (27, 120.0f), 0.0f);
    EXPECT_EQ (KaReso_LFO::getDivisionRate (-1, 120.0f), 0.0f);
}

TEST (KaReso_LFO, SyncFollowsTempoDivisionAndHostPosition)
{
    KaReso_LFO lfo;
    lfo.prepare (specAt (48000.0));
    lfo.setFreeRate (5.0f);
    lfo.setDivision (12);
    // With sync off, the target is the free rate no matter which division is set.
    EXPECT_EQ (lfo.getRateTarget(), 5.0f);

    lfo.setSync (1.0f);
    EXPECT_NEAR (lfo.getRateTarget(), 2.0f, 1.0e-5f);
    lfo.setTempo (90.0f);
    EXPECT_NEAR (lfo.getRateTarget(), 1.5f, 1.0e-5f) << "a synced rate follows the tempo at once";

    lfo.setTempo (120.0f);
    // At 2 Hz and 120 BPM there is one cycle per beat, so the phase is frac (3.5) = 0.5. The large
    // position below gets a looser tolerance for float precision.
    lfo.syncToPosition (3.5f);
    EXPECT_NEAR (lfo.getPhase(), 0.5f, 1.0e-6f);
    lfo.syncToPosition (1234.75f);
    EXPECT_NEAR (lfo.getPhase(), 0.75f, 1.0e-4f);

    // Division 26 (16 bars) at 120: 1/16 cycle per bar, so ppq 8 is an eighth of a cycle.
    lfo.setDivision (26);
    lfo.syncToPosition (8.0f);
    EXPECT_NEAR (lfo.getPhase(), 0.125f, 1.0e-6f);

    lfo.setSync (0.0f);
    EXPECT_EQ (lfo.getRateTarget(), 5.0f);
}

TEST (KaReso_LFO, RunsAtItsRateAndGlidesToANewOne)
{
    KaReso_LFO lfo;
    lfo.setWaveform (2); // rising ramp: the output is the phase
    lfo.setFreeRate (3.0f);
    lfo.prepare (specAt (48000.0)); // the rate jumps to its target here

    std::vector<float> all;
    for (int b = 0; b < 20; ++b)
    {
        const auto values = render (lfo, 480);
        all.insert (all.end(), values.begin(), values.end());
    }
    // Every 97th of the 9600 samples rendered over 20 blocks is checked. The phase starts at 0 and
    // advances 3 / 48000 per sample.
    for (size_t i = 0; i < all.size(); i += 97)
        ASSERT_NEAR (all[i], frac ((double) i * 3.0 / 48000.0), 2.0e-4) << "sample " << i;
    EXPECT_NEAR (lfo.getPhase(), frac (9600.0 * 3.0 / 48000.0), 2.0e-4);

    // A new rate takes floor (0.001 x 48000) = 48 samples to reach.
    lfo.setFreeRate (15.0f);
    const auto glide = render (lfo, 200);
    const auto step = [&glide] (int i)
    { return (double) glide[(size_t) i + 1] - glide[(size_t) i]; };
    // At sample 5 the step lies strictly between the old and new increments, so the rate is still
    // gliding. By sample 100, well past 48 samples, it equals the new increment.
    EXPECT_GT (step (5), 3.0 / 48000.0);
    EXPECT_LT (step (5), 15.0 / 48000.0);
    EXPECT_NEAR (step (100), 15.0 / 48000.0, 1.0e-6);
}

TEST (KaReso_LFO, WavesReadTheirTablesAtThePhase)
{
    struct Case
    {
        int wave;
        float phase, expected, tolerance;
    };
    // Each expected value relates to the phase in a simple way. Wave 2 gives the phase itself and
    // wave 3 gives 1 - phase. Wave 4 at 0.5 gives 0.5^4 = 0.0625, and wave 5 gives 1 - 0.5^0.25.
    // Wave 6 is 1 at 0.25 and 0 at 0.75. The wider tolerances are where a table is read at a peak.
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 1.0e-6f },
        { 0, 0.5f, 1.0f, 2.0e-3f },
        { 1, 0.25f, 0.5f, 1.0e-5f },
        { 1, 0.5f, 1.0f, 0.02f },
        { 2, 0.3f, 0.3f, 1.0e-5f },
        { 3, 0.3f, 0.7f, 1.0e-5f },
        { 4, 0.5f, 0.0625f, 2.0e-3f },
        { 5, 0.5f, 1.0f - std::pow (0.5f, 0.25f), 5.0e-3f },
        { 6, 0.25f, 1.0f, 0.0f },
        { 6, 0.75f, 0.0f, 0.0f },
        { 6, 0.5f, 0.5f, 1.0e-5f },
    };

    for (const auto& c : cases)
    {
        // 1/4 at 120 BPM is one cycle per beat, so the position in beats is the phase.
        KaReso_LFO lfo;
        lfo.prepare (specAt (48000.0));
        lfo.setWaveform (c.wave);
        lfo.setSync (1.0f);
        lfo.setDivision (12);
        lfo.setTempo (120.0f);
        lfo.syncToPosition (c.phase);
        EXPECT_NEAR (render (lfo, 1)[0], c.expected, c.tolerance) << "wave " << c.wave << " at " << c.phase;
    }
}

TEST (KaReso_LFO, PhaseOffsetShiftsOnlyASyncedLfo)
{
    for (bool synced : { false, true })
    {
        KaReso_LFO lfo;
        lfo.prepare (specAt (48000.0));
        lfo.setWaveform (2);
        lfo.setFreeRate (2.0f);
        lfo.setDivision (12);
        lfo.setSync (synced ? 1.0f : 0.0f);
        // The offset of 0.25 only shifts the rendered value of a synced LFO. getPhase reports the
        // phase without it, which is why the expected value adds the offset to that phase.
        lfo.setPhaseOffset (0.25f);
        lfo.syncToPosition (0.5f);
        const float phase = lfo.getPhase();
        EXPECT_NEAR (render (lfo, 1)[0], synced ? frac (phase + 0.25) : phase, 1.0e-5) << (synced ? "synced" : "free");
    }
}

TEST (KaReso_LFO, SampleAndHoldDrawsAtMostOncePerBlock)
{
    KaReso_LFO lfo;
    lfo.setWaveform (KaReso_LFO::sampleAndHold);
    lfo.setFreeRate (1.0f);
    lfo.prepare (specAt (48000.0));

    // Zero until the phase first wraps (1 Hz: after 94 blocks of 512).
    for (int b = 0; b < 90; ++b)
        for (float v : render (lfo, 512))
            ASSERT_EQ (v, 0.0f) << "block " << b;

    // Far more than one cycle per block: each block holds one value in [0, 1).
    lfo.setFreeRate (800.0f);
    render (lfo, 512); // the rate glides in during this one
    int changes = 0;
    // Starting at -1 makes the first held value count as a change. A count above 1 shows the value
    // is redrawn across blocks and not held forever.
    float last = -1.0f;
    for (int b = 0; b < 20; ++b)
    {
        const auto values = render (lfo, 512);
        for (float v : values)
            ASSERT_EQ (v, values[0]) << "block " << b;
        EXPECT_GE (values[0], 0.0f);
        EXPECT_LT (values[0], 1.0f);
        changes += values[0] != last ? 1 : 0;
        last = values[0];
    }
    EXPECT_GT (changes, 1);
}
