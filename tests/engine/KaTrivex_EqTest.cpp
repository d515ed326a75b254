/*
 * Tests a three-band EQ whose targets arrive as normalised parameter values and reach the filters
 * only through updateCoefficients, which glides them over rampSteps calls. Helpers read one band's
 * magnitude from its coefficients, or measure the whole EQ on a sine with a Goertzel bin. The
 * cases map gain 0, 0.5 and 1 to −12, 0 and +12 dB, and frequency 0..1 over 20–300 Hz (low peak),
 * 160–10000 Hz (mid peak) and 1–20 kHz (high shelf), with 0.5 at the geometric centre, e.g. 20 ×
 * √15 ≈ 77.46 Hz. The tests also cover prepare, low rates, clamping, reset, allocation and a
 * bit-exact match with JUCE filters.
 */
#include "engine/KaTrivex_Eq.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };
// The linear gain for +12 dB, about 3.981.
const float plus12 = std::pow (10.0f, 12.0f / 20.0f);

void glideToTargets (KaTrivex_Eq& eq)
{
    // rampSteps updates are enough for every glide to land on its target.
    for (int i = 0; i < KaTrivex_Eq::rampSteps; ++i)
        eq.updateCoefficients();
}

void process (KaTrivex_Eq& eq, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    // Splits the buffer into blocks, the last possibly shorter: 12000 samples give 23 blocks of
    // 512 and one of 224.
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(), (size_t) start, (size_t) juce::jmin (blockSize, buffer.getNumSamples() - start));
        eq.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

// Response of one band's coefficient set, in dB.
double bandDb (const KaTrivex_Eq& eq, int band, double frequencyHz)
{
    // Uses the EQ's current sample rate and current coefficients, so a reading taken mid-glide
    // shows the glide's state.
    return katest::Measure::toDb (eq.getBandCoefficients (band).getMagnitudeForFrequency (frequencyHz, eq.getSampleRate()));
}

// Gain of the whole EQ at one frequency, measured on a sine sent through it.
double measuredDb (KaTrivex_Eq& eq, double frequencyHz, double sampleRate)
{
    // A quarter second of settling is skipped, then at least 10 whole periods, or f/4 of them, are
    // measured. At 1 kHz and 48 kHz that is 250 periods, i.e. 250 × 48000 / 1000 = 12000 samples.
    const int settle = (int) (0.25 * sampleRate);
    const int periods = juce::jmax (10, (int) (0.25 * frequencyHz));
    const int length = (int) std::round (periods * sampleRate / frequencyHz);

    auto buffer = katest::Signals::make (2, settle + length);
    katest::Signals::sine (buffer, frequencyHz, sampleRate, 0.25f);
    // reset clears the filter state, so each measurement starts from silence while the glided
    // coefficients stay in place.
    eq.reset();
    process (eq, buffer);

    // The Goertzel amplitude on channel 1 over the measured window, divided by the 0.25 input
    // amplitude, gives the gain.
    return katest::Measure::toDb (katest::Measure::goertzel (buffer, 1, frequencyHz, sampleRate, settle, length) / 0.25);
}

struct BandCase
{
    const char* gainId;
    float gainValue;
    const char* frequencyId;
    float frequencyValue;
    // atHz is where the response is read, and expectedDb is what it must read there, within 0.05
    // dB.
    double atHz, expectedDb;
};

TEST (KaTrivex_Eq, BandsTakeTheirShapeAtEverySampleRate)
{
    // A peak reaches its full gain at its centre and nothing at Nyquist or far from it; the high shelf
    // is half way (in dB) at its corner and flat far below it.
    const BandCase cases[] = {
        { "eq_low_g", 1.0f, "eq_low_f", 0.0f, 20.0, 12.0 },
        { "eq_low_g", 1.0f, "eq_low_f", 0.0f, 20.0 * 64.0, 0.0 },
        { "eq_low_g", 0.0f, "eq_low_f", 1.0f, 300.0, -12.0 },
        { "eq_mid_g", 1.0f, "eq_mid_f", 0.5f, 1264.911, 12.0 },
        { "eq_mid_g", 1.0f, "eq_mid_f", 0.5f, 1264.911 / 64.0, 0.0 },
        { "eq_mid_g", 0.0f, "eq_mid_f", 0.0f, 160.0, -12.0 },
        { "eq_hi_g", 0.0f, "eq_hi_f", 1.0f, 20000.0, -6.0 },
        { "eq_hi_g", 0.0f, "eq_hi_f", 1.0f, 100.0, 0.0 },
        { "eq_hi_g", 1.0f, "eq_hi_f", 0.0f, 1000.0, 6.0 },
    };

    // 20 × 64 = 1280 Hz is six octaves above the low peak, so it reads 0 dB. 1000 Hz is the shelf
    // corner at value 0, where a +12 dB shelf sits half way, at +6 dB.
    for (double rate : rates)
        for (const auto& c : cases)
        {
            KaTrivex_Eq eq;
            eq.prepare (rate);
            eq.parameterChanged (c.gainId, c.gainValue);
            eq.parameterChanged (c.frequencyId, c.frequencyValue);
            // The glide finishes before measuring, so the full target shape is what gets measured.
            glideToTargets (eq);

            EXPECT_NEAR (measuredDb (eq, c.atHz, rate), c.expectedDb, 0.05)
                << rate << " Hz rate, " << c.gainId << " " << c.gainValue << ", " << c.frequencyId << " " << c.frequencyValue << ", at " << c.atHz << " Hz";
        }
}

TEST (KaTrivex_Eq, ZeroDecibelsPassesTheSignalUnchangedWhateverTheFrequencies)
{
    for (float frequencyValue : { 0.0f, 0.37f, 1.0f })
    {
        KaTrivex_Eq eq;
        eq.prepare (48000.0);
        for (const char* id : { "eq_low_g", "eq_mid_g", "eq_hi_g" })
            eq.parameterChanged (id, 0.5f);
        for (const char* id : { "eq_low_f", "eq_mid_f", "eq_hi_f" })
            eq.parameterChanged (id, frequencyValue);

        // rampSteps blocks of 512, each preceded by an update, cover the whole glide to the new
        // frequencies. Output must match input to within 1e-5 throughout, so the glide itself must
        // add no change.
        auto in = katest::Signals::make (2, 512 * KaTrivex_Eq::rampSteps);
        katest::Signals::noise (in, 0.8f);
        auto out = in;
        for (int start = 0; start < out.getNumSamples(); start += 512)
        {
            eq.updateCoefficients();
            juce::dsp::AudioBlock<float> block (out.getArrayOfWritePointers(), 2, (size_t) start, 512);
            eq.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (0, i), in.getSample (0, i), 1.0e-5f) << "frequency value " << frequencyValue << ", sample " << i;
    }
}

TEST (KaTrivex_Eq, FirstSwitchOnDoesNotSweepUpFromACut)
{
    // The engine delivers every default at construction (0 dB, middle frequencies), then runs the EQ
    // block by block once it is switched on: from the very first block it must be flat.
    for (bool deliverDefaults : { true, false })
    {
        KaTrivex_Eq eq;
        eq.prepare (44100.0);
        // Without any delivered defaults the EQ must still start flat, so its own starting gain
        // has to be 0 dB rather than that of value 0 (−12 dB).
        if (deliverDefaults)
            for (const char* id : { "eq_low_g", "eq_low_f", "eq_mid_g", "eq_mid_f", "eq_hi_g", "eq_hi_f" })
                eq.parameterChanged (id, 0.5f);

        for (int block = 0; block < KaTrivex_Eq::rampSteps; ++block)
        {
            eq.updateCoefficients();
            // 77.46, 1264.91 and 4472.14 Hz are the bands' default centres; 20 Hz and 20 kHz are
            // the edges of the range.
            for (int band = 0; band < KaTrivex_Eq::numBands; ++band)
                for (double hz : { 20.0, 77.46, 1264.91, 4472.14, 20000.0 })
                    ASSERT_NEAR (bandDb (eq, band, hz), 0.0, 1.0e-4) << "block " << block << ", band " << band << ", " << hz << " Hz";
        }
    }
}

TEST (KaTrivex_Eq, GainsAndFrequenciesGlideOverSeventeenUpdates)
{
    KaTrivex_Eq eq;
    eq.prepare (48000.0);

    // A new target changes nothing until the block's update takes it (the EQ may be off meanwhile).
    eq.parameterChanged ("eq_mid_g", 1.0f);
    // Before any update, the mid band still reads flat at its centre.
    EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::midBand, 1264.911), 0.0, 1.0e-6);

    // Linear in gain: after k of 17 updates the centre sits at 1 + (g - 1) k / 17.
    for (int k = 1; k <= KaTrivex_Eq::rampSteps + 2; ++k)
    {
        eq.updateCoefficients();
        // For k = 1 this is 1 + 2.981 / 17 ≈ 1.175, about 1.40 dB. k = 17 reaches 3.981 (+12 dB),
        // and k = 18 and 19 must stay there.
        const double expectedGain = 1.0 + (plus12 - 1.0) * juce::jmin (k, KaTrivex_Eq::rampSteps) / KaTrivex_Eq::rampSteps;
        EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::midBand, 1264.911), katest::Measure::toDb (expectedGain), 1.0e-3) << "update " << k;
    }

    // The frequency glides linearly in Hz; the centre (where the full +12 dB sits) moves with it.
    eq.parameterChanged ("eq_low_g", 1.0f);
    // The low gain is glided to +12 first, so only the frequency moves in the loop below.
    glideToTargets (eq);
    eq.parameterChanged ("eq_low_f", 1.0f); // 77.46 Hz -> 300 Hz
    const double from = 20.0 * std::sqrt (15.0), to = 300.0;
    for (int k = 1; k <= KaTrivex_Eq::rampSteps; ++k)
    {
        eq.updateCoefficients();
        // For k = 1, the centre is 77.46 + 222.54 / 17 ≈ 90.55 Hz, where the peak must read the
        // full 12 dB.
        const double centre = from + (to - from) * k / KaTrivex_Eq::rampSteps;
        EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::lowBand, centre), 12.0, 1.0e-3) << "update " << k;
        if (k < KaTrivex_Eq::rampSteps)
        {
            // Until the last update, 300 Hz lies off the peak, so it reads below 12 dB.
            EXPECT_LT (bandDb (eq, KaTrivex_Eq::lowBand, to), 12.0 - 1.0e-3) << "update " << k;
        }
    }
}

TEST (KaTrivex_Eq, PrepareRecomputesEveryBandAtTheNewRate)
{
    KaTrivex_Eq eq;
    eq.prepare (44100.0);
    eq.parameterChanged ("eq_low_g", 1.0f);
    eq.parameterChanged ("eq_low_f", 1.0f);
    eq.parameterChanged ("eq_mid_g", 0.0f);
    eq.parameterChanged ("eq_mid_f", 0.0f);
    eq.parameterChanged ("eq_hi_g", 1.0f);
    eq.parameterChanged ("eq_hi_f", 0.5f);
    glideToTargets (eq);

    for (double rate : { 96000.0, 384000.0, 48000.0 })
    {
        // The targets are low +12 dB at 300 Hz, mid −12 dB at 160 Hz, and a +12 dB high shelf with
        // its corner at 4472.136 Hz, where it reads half, +6 dB.
        eq.prepare (rate); // no update in between: the bands must already be right for the new rate
        EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::lowBand, 300.0), 12.0, 1.0e-3) << rate << " Hz";
        EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::midBand, 160.0), -12.0, 1.0e-3) << rate << " Hz";
        EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::highBand, 4472.136), 6.0, 1.0e-2) << rate << " Hz";
    }
}

TEST (KaTrivex_Eq, BandsStayBelowNyquistAtLowRates)
{
    for (double rate : { 32000.0, 22050.0 })
        for (float gainValue : { 0.0f, 1.0f })
        {
            KaTrivex_Eq eq;
            eq.prepare (rate);
            eq.parameterChanged ("eq_hi_g", gainValue);
            // Nyquist is 16 kHz at the first rate and 11.025 kHz at the second.
            eq.parameterChanged ("eq_hi_f", 1.0f); // 20 kHz, above these rates' Nyquist
            glideToTargets (eq);

            const double gainDb = 24.0 * gainValue - 12.0;
            // The shelf must read flat at DC and the full 24 × value − 12 dB at Nyquist.
            EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::highBand, 0.0), 0.0, 1.0e-3) << rate << " Hz";
            EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::highBand, rate * 0.5), gainDb, 1.0e-2) << rate << " Hz";

            auto buffer = katest::Signals::make (2, (int) rate);
            katest::Signals::noise (buffer, 1.0f);
            process (eq, buffer);
            // A second of unit noise through at most +12 dB (×3.98) must stay below 10.
            EXPECT_LT (katest::Measure::peak (buffer, 0), 10.0f) << rate << " Hz";
        }
}

TEST (KaTrivex_Eq, ValuesOutsideTheRangeAreClampedAndNonFiniteOnesIgnored)
{
    // −3 must act as 0 and 7 as 1, for gain and frequency alike; the bands are compared at three
    // frequencies within 1e-9 dB.
    const std::pair<float, float> clamped[] = { { -3.0f, 0.0f }, { 7.0f, 1.0f } };
    for (const auto& [value, sameAs] : clamped)
    {
        KaTrivex_Eq eq, reference;
        for (auto* e : { &eq, &reference })
            e->prepare (48000.0);

        eq.parameterChanged ("eq_mid_g", value);
        eq.parameterChanged ("eq_mid_f", value);
        reference.parameterChanged ("eq_mid_g", sameAs);
        reference.parameterChanged ("eq_mid_f", sameAs);
        glideToTargets (eq);
        glideToTargets (reference);

        for (double hz : { 160.0, 1000.0, 10000.0 })
            EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::midBand, hz), bandDb (reference, KaTrivex_Eq::midBand, hz), 1.0e-9) << "value " << value << ", " << hz << " Hz";
    }

    KaTrivex_Eq eq;
    eq.parameterChanged ("eq_low_g", std::numeric_limits<float>::quiet_NaN());
    eq.parameterChanged ("eq_low_f", std::numeric_limits<float>::infinity());
    glideToTargets (eq);
    // NaN and infinity are ignored: after a full glide, the low band stays flat at its default
    // centre.
    EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::lowBand, 77.46), 0.0, 1.0e-6);
}

TEST (KaTrivex_Eq, ResetAndNonFiniteInputLeaveNoStateBehind)
{
    KaTrivex_Eq eq;
    eq.prepare (96000.0);
    eq.parameterChanged ("eq_low_g", 1.0f);
    glideToTargets (eq);

    auto loud = katest::Signals::make (2, 512);
    katest::Signals::sine (loud, 60.0, 96000.0, 1.0f);
    process (eq, loud);

    // reset clears the filter state, so silence afterwards comes out as exact zeros.
    eq.reset();
    auto silence = katest::Signals::make (2, 512);
    process (eq, silence);
    EXPECT_EQ (katest::Measure::peak (silence, 0), 0.0f);
    EXPECT_NEAR (bandDb (eq, KaTrivex_Eq::lowBand, 77.46), 12.0, 1.0e-3); // coefficients stay

    auto poisoned = katest::Signals::make (2, 512);
    poisoned.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 200, std::numeric_limits<float>::infinity());
    // NaN goes in on channel 0 and infinity on channel 1. The sine that follows must come out
    // finite on both channels, so neither value may stay in the filter state.
    process (eq, poisoned);

    auto after = katest::Signals::make (2, 512);
    katest::Signals::sine (after, 1000.0, 96000.0, 0.5f);
    process (eq, after);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < after.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (after.getSample (ch, i))) << "channel " << ch << ", sample " << i;
}

TEST (KaTrivex_Eq, GlidingAndProcessingAllocateNothing)
{
    for (double rate : rates)
    {
        KaTrivex_Eq eq;
        eq.prepare (rate);
        auto buffer = katest::Signals::make (2, 2048);
        katest::Signals::noise (buffer, 0.5f);

        // IDs made up front: parameter changes come with their strings from the message thread.
        const juce::String lowGain ("eq_low_g"), midFrequency ("eq_mid_f"), highGain ("eq_hi_g"), highFrequency ("eq_hi_f");

        const katest::AllocationCounter allocations;
        for (int block = 0; block < 40; ++block)
        {
            if (block % 10 == 0) // targets keep changing, so every band keeps gliding
            {
                // v takes the values 0, 0.25, 0.5 and 0.75 on blocks 0, 10, 20 and 30.
                const float v = (float) block / 40.0f;
                eq.parameterChanged (lowGain, v);
                eq.parameterChanged (midFrequency, 1.0f - v);
                eq.parameterChanged (highGain, 1.0f - v);
                eq.parameterChanged (highFrequency, v);
            }
            eq.updateCoefficients();
            // The whole 2048-sample buffer goes through as one block, and the same buffer is
            // reprocessed each time.
            process (eq, buffer, 2048);
        }
        eq.reset();
        EXPECT_EQ (allocations.count(), 0u) << rate << " Hz";
    }
}
} // namespace

// Flat bands at rest are skipped; a band that has just gone flat still rings out its state. Either way
// the output must be JUCE's double-precision filters run with the EQ's own coefficients, bit for bit.
TEST (KaTrivex_Eq, SkippingFlatBandsAtRestGivesTheFiltersOwnOutput)
{
    using Filter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<double>, juce::dsp::IIR::Coefficients<double>>;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    KaTrivex_Eq eq;
    eq.prepare (rate);
    // One double-precision filter per band, run in band order as a cascade over the widened
    // signal.
    std::array<Filter, KaTrivex_Eq::numBands> reference;
    for (auto& band : reference)
        band.prepare ({ rate, (juce::uint32) blockSize, 2 });

    for (int block = 0; block < 400; ++block)
    {
        if (block == 20)
            eq.parameterChanged ("eq_low_g", 0.9f); // a boost that glides in
        if (block == 60)
            eq.parameterChanged ("eq_low_g", 0.5f); // and back to flat, leaving the band ringing

        eq.updateCoefficients();
        for (int b = 0; b < KaTrivex_Eq::numBands; ++b)
            *reference[(size_t) b].state = eq.getBandCoefficients (b);

        auto signal = katest::Signals::make (2, blockSize);
        // Seed 100 + block gives each block different noise.
        katest::Signals::noise (signal, 0.5f, 100 + block);
        juce::AudioBuffer<double> wide (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                wide.setSample (ch, i, (double) signal.getSample (ch, i));
        juce::dsp::AudioBlock<double> wideBlock (wide);
        for (auto& band : reference)
            band.process (juce::dsp::ProcessContextReplacing<double> (wideBlock));

        juce::dsp::AudioBlock<float> view (signal);
        eq.process (juce::dsp::ProcessContextReplacing<float> (view));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (signal.getSample (ch, i), (float) wide.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;
    }
}
