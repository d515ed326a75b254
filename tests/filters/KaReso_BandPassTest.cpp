/*
 * Tests KaReso_BandPass, a resonant band-pass that runs on a 2x stream while taking its
 * coefficients from the base rate. Its centre therefore sits an octave above the mapped cutoff.
 * The tests check the cutoff and resonance mappings, the smoothing coefficient, the settled gain
 * against an analytic trapezoidal band-pass measured with a Goertzel bin, the cutoff glide up from
 * zero after reset, recovery after non-finite input or modulation, and that an empty block leaves
 * all state untouched. Each test calls setSampleRate, optionally setSmoothingTime, then setCutoff
 * and reset before processing.
 */
#include "filters/KaReso_BandPass.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
/** The trapezoidal band-pass at signalHz on the 2x stream: j W / (1 - W^2 + j k W), W the prewarped
    frequency over g = tan (min (pi f / rate, 1)), f the cutoff in Hz and rate the base rate. */
double bandPassGain (double cutoffHz, double signalHz, double rate, double k)
{
    const double pi = juce::MathConstants<double>::pi;
    // The tan argument is capped at 1 radian. At cutoff 18000 Hz and 44.1 kHz, pi * 18000 / 44100
    // is about 1.28, so g becomes tan (1).
    const double g = std::tan (juce::jmin (pi * cutoffHz / rate, 1.0));
    // The signal is warped at the 2x rate while g uses the base rate, so w = 1 exactly when the
    // signal is at twice the cutoff. There the gain is |j / (j k)| = 1 / k.
    const double w = std::tan (pi * signalHz / (2.0 * rate)) / g;
    return std::abs (std::complex<double> (0.0, w) / std::complex<double> (1.0 - w * w, k * w));
}

/** Runs the band on a 2x stream (rate 2 x baseRate) in blocks of 2 x 256 samples with a constant
    modulation, and returns the gain for a quiet sine over the last 0.4 s of `seconds`. */
double measuredGain (KaReso_BandPass& band, double baseRate, double signalHz, float resonance, float modulation = 0.0f, double seconds = 1.0)
{
    const double upRate = 2.0 * baseRate;
    auto signal = katest::Signals::make (2, (int) (upRate * seconds));
    // The small amplitude of 0.01 keeps even the gain-62.5 case at an output peak of 0.625.
    katest::Signals::sine (signal, signalHz, upRate, 0.01f);
    const std::vector<float> mod (256, modulation);

    for (int start = 0; start < signal.getNumSamples(); start += 512)
    {
        const int n = juce::jmin (512, signal.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        band.process (block, 2, mod.data(), n, resonance);
    }
    // Only the last 0.4 s is measured, so the glide in from zero after reset has settled. Dividing
    // by 0.01 turns the amplitude into a gain.
    const int length = (int) (0.4 * upRate);
    return katest::Measure::goertzel (signal, 1, signalHz, upRate, signal.getNumSamples() - length, length) / 0.01;
}
} // namespace

TEST (KaReso_BandPass, MappingsMatchTheirWorkedFigures)
{
    // The mapping is exponential from 32 to 18000 Hz, so 0.5 gives the geometric mean: sqrt (32 *
    // 18000), about 758.95.
    EXPECT_NEAR (KaReso_BandPass::cutoffHz (0.5f), 758.95, 0.01);
    EXPECT_NEAR (KaReso_BandPass::cutoffHz (0.0f), 32.0, 1.0e-3);
    EXPECT_NEAR (KaReso_BandPass::cutoffHz (1.0f), 18000.0, 0.1);
    EXPECT_NEAR (KaReso_BandPass::dampingForResonance (0.0f), 1.8f, 1.0e-6);
    EXPECT_NEAR (KaReso_BandPass::dampingForResonance (1.0f), 0.016f, 1.0e-6);

    KaReso_BandPass band;
    band.setSampleRate (44100.0);
    band.setSmoothingTime (0.015f);
    // The coefficient is ln 2 divided by the smoothing time in samples, and 0.015 s at 44.1 kHz is
    // 661.5 samples.
    EXPECT_NEAR (band.getSmoothingCoefficient(), 0.693147 / 661.5, 1.0e-8); // about 0.0010478
    band.setSampleRate (10.0);
    band.setSmoothingTime (0.0f);
    EXPECT_NEAR (band.getSmoothingCoefficient(), 0.693147, 1.0e-6) << "rate floored at 1000, samples at 1";
}

TEST (KaReso_BandPass, SettledResponseIsTheTrapezoidalBandPassAnOctaveAboveTheCutoff)
{
    struct Case
    {
        double rate;
        float cutoff, resonance, modulation;
        double signalHz;
        const char* what;
    };
    // With resonance 1 the damping is 0.016, so the centre gain is 1 / 0.016 = 62.5. In the
    // modulation case, 0.2 + 0.3 lands on cutoff 0.5, so the same 2 x 758.95 Hz centre applies.
    const Case cases[] = {
        { 44100.0, 0.5f, 0.0f, 0.0f, 2.0 * 758.95, "centre of cutoff 0.5, k 1.8: gain 1 / 1.8" },
        { 44100.0, 0.5f, 1.0f, 0.0f, 2.0 * 758.95, "centre with resonance 1, k 0.016: gain 62.5" },
        { 48000.0, 0.5f, 0.5f, 0.0f, 400.0, "below the centre" },
        { 48000.0, 0.5f, 0.5f, 0.0f, 6000.0, "above the centre" },
        { 96000.0, 0.2f, 0.3f, 0.3f, 2.0 * 758.95, "cutoff 0.2 moved to 0.5 by the modulation" },
        { 44100.0, 1.0f, 0.0f, 1.0f, 20000.0, "target clamped at 1, then w clamped at 1" },
    };

    for (const auto& c : cases)
    {
        KaReso_BandPass band;
        band.setSampleRate (c.rate);
        band.setSmoothingTime (0.015f);
        band.setCutoff (c.cutoff);
        // The reset makes the smoothed cutoff start at zero. The 1.5 s run gives it time to settle
        // before the last 0.4 s is measured.
        band.reset();
        const double k = KaReso_BandPass::dampingForResonance (c.resonance);
        // The expected cutoff adds the constant modulation to the cutoff and clamps the sum to [0,
        // 1], just as the smoothed value checked below must settle.
        const double f = KaReso_BandPass::cutoffHz (juce::jlimit (0.0f, 1.0f, c.cutoff + c.modulation));
        const double expected = bandPassGain (f, c.signalHz, c.rate, k);
        EXPECT_NEAR (measuredGain (band, c.rate, c.signalHz, c.resonance, c.modulation, 1.5), expected, expected * 0.01) << c.what;
        EXPECT_NEAR (band.getSmoothedCutoff(), juce::jlimit (0.0f, 1.0f, c.cutoff + c.modulation), 1.0e-4) << c.what;
    }
}

TEST (KaReso_BandPass, CutoffGlidesInFromZeroAfterAReset)
{
    // Half the distance every smoothing time: 661.5 samples for 0.015 s at 44.1 kHz.
    KaReso_BandPass band;
    band.setSampleRate (44100.0);
    band.setSmoothingTime (0.015f);
    band.setCutoff (0.8f);
    band.reset();

    auto silence = katest::Signals::make (2, 1323);
    juce::dsp::AudioBlock<float> block (silence);
    // After 662 samples, about one half-life, the smoothed value covers half the way from 0 to
    // 0.8. A null modulation pointer means no modulation.
    band.process (block, 2, nullptr, 662, 0.0f);
    EXPECT_NEAR (band.getSmoothedCutoff(), 0.4f, 0.4f * 2.0e-3);
    // The remaining 661 samples of the buffer make almost two half-lives in total, so the value
    // reaches three quarters of 0.8.
    band.process (block.getSubBlock (662), 2, nullptr, 661, 0.0f);
    EXPECT_NEAR (band.getSmoothedCutoff(), 0.6f, 0.6f * 2.0e-3);

    band.reset();
    // Reset returns the smoothed cutoff to exactly zero, not just close to it.
    EXPECT_EQ (band.getSmoothedCutoff(), 0.0f);
}

TEST (KaReso_BandPass, NonFiniteInputOrModulationDoesNotOutliveItsBlock)
{
    KaReso_BandPass band;
    band.setSampleRate (44100.0);
    band.setCutoff (0.5f);
    band.reset();

    auto signal = katest::Signals::make (2, 512 * 3);
    katest::Signals::sine (signal, 1000.0, 88200.0, 0.5f);
    // Both bad samples and the NaN modulation value fall inside the first 512-sample block. The
    // modulation value is cleared after that block, so later blocks must come out finite.
    signal.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 200, std::numeric_limits<float>::infinity());
    std::vector<float> mod (256, 0.0f);
    mod[10] = std::numeric_limits<float>::quiet_NaN();

    for (int start = 0; start < signal.getNumSamples(); start += 512)
    {
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), 2, (size_t) start, 512);
        band.process (block, 2, mod.data(), 512, 0.5f);
        mod[10] = 0.0f;
    }

    EXPECT_TRUE (std::isfinite (band.getSmoothedCutoff()));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 512; i < signal.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "channel " << ch << " sample " << i;
    // A non-zero peak over channel 0 shows that the band still passes the sine rather than going
    // silent.
    EXPECT_GT (katest::Measure::peak (signal, 0, 1024), 0.0f);
}

TEST (KaReso_BandPass, EmptyBlockKeepsTheState)
{
    KaReso_BandPass band;
    band.setSampleRate (44100.0);
    band.setCutoff (0.5f);
    band.reset();

    auto signal = katest::Signals::make (1, 256);
    katest::Signals::sine (signal, 1000.0, 88200.0, 0.5f);
    juce::dsp::AudioBlock<float> block (signal);
    band.process (block, 1, nullptr, 256, 0.0f);
    const float smoothed = band.getSmoothedCutoff();

    // Nothing runs; a following block continues as if the empty one had not been there.
    KaReso_BandPass twin;
    twin.setSampleRate (44100.0);
    twin.setCutoff (0.5f);
    twin.reset();
    auto copy = katest::Signals::make (1, 256);
    katest::Signals::sine (copy, 1000.0, 88200.0, 0.5f);
    juce::dsp::AudioBlock<float> copyBlock (copy);
    twin.process (copyBlock, 1, nullptr, 256, 0.0f);

    band.process (block, 1, nullptr, 0, 0.0f);
    EXPECT_EQ (band.getSmoothedCutoff(), smoothed);

    // Both buffers were filtered in place, so each is refilled with the same new sine before the
    // second block.
    katest::Signals::sine (signal, 500.0, 88200.0, 0.5f);
    katest::Signals::sine (copy, 500.0, 88200.0, 0.5f);
    band.process (block, 1, nullptr, 256, 0.0f);
    twin.process (copyBlock, 1, nullptr, 256, 0.0f);
    // Exact equality proves the zero-length call changed neither the filter state nor the
    // smoothing.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (signal.getSample (0, i), copy.getSample (0, i)) << "sample " << i;
}
