/*
 * Checks the overdrive unit, and the tone stages it shares with the clipper, against values worked
 * out independently of the unit's code. Each case sets controls through setParameter, prepares the
 * unit in a katest::FxUnitRig, and runs a buffer or a series of blocks. It then checks either the
 * unit's getters, the coefficients the unit wrote into the rig's filter chain, or harmonic
 * amplitudes measured with a Goertzel measure. The expected first-order coefficients and gains
 * come from the helpers below, which use n = tan (pi f / fs) for a high-pass stage and a low-pass
 * stage.
 */
#include "fx/kaFxLib_Overdrive.h"
#include "fx/kaFxLib_Clipper.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <cmath>
#include <complex>

#include <gtest/gtest.h>

namespace
{
// In these tests param1 sets the drive amount, param2 the high-pass position, param3 the low-pass
// position and param4 the output level.
const juce::String param1 ("param1"), param2 ("param2"), param3 ("param3"), param4 ("param4");

// b0 and a1 of the first-order sections the units write, n = tan (pi f / fs).
std::pair<double, double> firstOrder (bool highPass, double cutoff, double rate)
{
    // Bilinear first-order section: for 60 Hz at 44.1 kHz, n is about 0.004274, so the high-pass
    // b0 = 1 / (1 + n) is about 0.99574 and a1 = (n - 1) / (n + 1) is about -0.99149.
    const double n = std::tan (juce::MathConstants<double>::pi * cutoff / rate);
    return { highPass ? 1.0 / (1.0 + n) : n / (1.0 + n), (n - 1.0) / (n + 1.0) };
}

void expectStage (const kaFx_FilterChain& chain, int stage, bool highPass, double cutoff, double rate, const std::string& what)
{
    // Stage 0 holds the high-pass and stage 1 the low-pass; the raw layout is b0, b1, a1, with a0
    // normalised away, and b1 is -b0 for a high-pass but +b0 for a low-pass.
    const auto* raw = (stage == 0 ? chain.get<0>().state : chain.get<1>().state)->getRawCoefficients();
    const auto [b0, a1] = firstOrder (highPass, cutoff, rate);
    EXPECT_NEAR (raw[0], b0, 2.0e-5) << what;
    EXPECT_NEAR (raw[1], highPass ? -b0 : b0, 2.0e-5) << what;
    EXPECT_NEAR (raw[2], a1, 2.0e-5) << what;
}

// Magnitude at `frequency` of such a section.
double firstOrderGain (bool highPass, double cutoff, double frequency, double rate)
{
    const auto [b0, a1] = firstOrder (highPass, cutoff, rate);
    // z stands for z^-1 = e^(-j w), so the ratio is H (e^jw) = (b0 + b1 z^-1) / (1 + a1 z^-1)
    // evaluated on the unit circle.
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / rate);
    return std::abs ((b0 + (highPass ? -b0 : b0) * z) / (1.0 + a1 * z));
}

// Returning the base type lets one tone test body run unchanged on both units.
std::unique_ptr<kaFx_FxUnitBase> makeToneUnit (bool clipper)
{
    if (clipper)
        return std::make_unique<kaFxLib_Clipper>();
    return std::make_unique<kaFxLib_Overdrive>();
}
} // namespace

TEST (kaFxLib_Overdrive, DriveAmountFollowsTheControlCurve)
{
    // The amount follows 1 + 29 v^1.3, so the knob's ends map to 1 and 30, and 0.5 maps to about
    // 12.778.
    const std::pair<float, float> cases[] = {
        { 0.0f, 1.0f },
        { 0.5f, 1.0f + 29.0f * std::pow (0.5f, 1.3f) }, // about 12.778
        { 1.0f, 30.0f },
    };
    for (const auto& [value, amount] : cases)
    {
        kaFxLib_Overdrive unit;
        unit.setParameter (param1, value);
        // The target is read straight after setParameter, before any preparation.
        EXPECT_NEAR (unit.getDriveTarget(), amount, 1.0e-4f) << "param1 " << value;

        // Preparation lets the drive jump; afterwards a change glides one step per block.
        katest::FxUnitRig rig (44100.0, 64);
        rig.prepare (unit);
        EXPECT_FLOAT_EQ (unit.getDriveAmount(), amount) << "param1 " << value;
    }
    // Confirms that the rounded figure in the case list matches the formula.
    EXPECT_NEAR (1.0f + 29.0f * std::pow (0.5f, 1.3f), 12.778f, 0.001f);
}

// The drive stage turns a sine A sin t into 2 sin (a sin t) / norm, a = x A / 2, x = amount x pi / 10,
// norm = sin (min (x, pi / 2)): harmonic k (odd) has the amplitude 4 J_k (a) / norm, before the tone stages.
TEST (kaFxLib_Overdrive, DrivesASineIntoItsOddHarmonicsThenTheToneStages)
{
    // The amplitude is small enough to keep a = x A / 2 low: at full drive x = 30 pi / 10 = 3 pi
    // and a is about 1.178, with norm = sin (pi / 2) = 1; at drive 0, x = pi / 10 and norm is
    // about 0.309.
    const double rate = 44100.0, amplitude = 0.25;
    for (const float drive : { 0.0f, 0.5f, 1.0f })
    {
        kaFxLib_Overdrive unit;
        unit.setParameter (param1, drive);
        // Tone positions 0 and 1 put the stages at 30 Hz and 16 kHz, the two cutoffs used in the
        // expected value below, and level 1 leaves the wet signal unscaled.
        unit.setParameter (param2, 0.0f);
        unit.setParameter (param3, 1.0f);
        unit.setParameter (param4, 1.0f);
        katest::FxUnitRig rig (rate, 256);
        rig.prepare (unit);

        auto signal = katest::Signals::make (2, 44100);
        katest::Signals::sine (signal, 1000.0, rate, (float) amplitude);
        rig.run (unit, signal);

        const double x = (1.0 + 29.0 * std::pow ((double) drive, 1.3)) * juce::MathConstants<double>::pi / 10.0;
        const double norm = std::sin (juce::jmin (x, juce::MathConstants<double>::halfPi));
        for (const int k : { 1, 3, 5 })
        {
            const double f = 1000.0 * k;
            // sin (a sin t) = 2 sum over odd k of J_k (a) sin (k t), so 2 / norm times it gives 4
            // J_k (a) / norm; both tone-stage magnitudes at k x 1 kHz are then applied.
            const double expected = 4.0 * std::cyl_bessel_j ((double) k, x * amplitude / 2.0) / norm
                                    * firstOrderGain (true, 30.0, f, rate) * firstOrderGain (false, 16000.0, f, rate);
            // The window of 17640 samples (0.4 s) holds exactly 400, 1200 and 2000 cycles of the
            // three harmonics and starts half a second in. The 1e-4 floor on the tolerance covers
            // the tiny fifth harmonic at drive 0.
            EXPECT_NEAR (katest::Measure::goertzel (signal, 0, f, rate, 22050, 17640), expected, 0.01 * expected + 1.0e-4)
                << "drive " << drive << ", harmonic " << k;
        }
    }
}

TEST (kaFxLib_Overdrive, LevelIsTheSquareRootOfTheControl)
{
    const double rate = 44100.0;
    const auto wetAt = [rate] (float level)
    {
        kaFxLib_Overdrive unit;
        unit.setParameter (param4, level);
        katest::FxUnitRig rig (rate, 128);
        rig.prepare (unit);
        auto signal = katest::Signals::make (2, 22050);
        katest::Signals::sine (signal, 500.0, rate, 0.25f);
        rig.run (unit, signal);
        // 8820 samples at 44.1 kHz hold exactly 100 cycles of 500 Hz.
        return katest::Measure::goertzel (signal, 1, 500.0, rate, 8820, 8820);
    };

    const double full = wetAt (1.0f);
    // A near-silent reference would make the ratio below meaningless, so this stops the test.
    ASSERT_GT (full, 0.1);
    EXPECT_FLOAT_EQ ([]
                     { kaFxLib_Overdrive u; u.setParameter (param4, 0.25f); return u.getLevel(); }(),
                     0.5f);
    // The measured wet ratio has to follow the square root as well: sqrt (0.25) = 0.5.
    EXPECT_NEAR (wetAt (0.25f) / full, 0.5, 1.0e-3);
    EXPECT_LT (wetAt (0.0f), 1.0e-6) << "level 0 silences the wet signal";
}

TEST (kaFxLib_Overdrive, LevelZeroStillPassesTheDryThroughTheMix)
{
    kaFxLib_Overdrive unit;
    unit.setParameter (param4, 0.0f);
    // The rig's third argument, 0.5, leaves half the dry signal in the output.
    katest::FxUnitRig rig (44100.0, 128, 0.5f);
    rig.prepare (unit);
    auto signal = katest::Signals::make (2, 4410);
    katest::Signals::sine (signal, 500.0, 44100.0, 0.5f);
    rig.run (unit, signal);
    // With the wet signal silenced, only the dry half of the 0.5 sine remains: 0.5 x (1 - 0.5) =
    // 0.25.
    EXPECT_NEAR (katest::Measure::goertzel (signal, 0, 500.0, 44100.0, 1764, 1764), 0.25, 1.0e-3);
}

// Both tone stages glide over floor (0.0004 x rate) blocks, one step per block, whatever the block size.
TEST (kaFxLib_ToneStages, CutoffsGlideOverSeventeenBlocksAt44k)
{
    // At 44.1 kHz, floor (0.0004 x 44100) = floor (17.64) = 17 blocks of glide, the same for 16-
    // and 512-sample blocks.
    const double rate = 44100.0;
    for (const bool clipper : { false, true })
        for (const int blockSize : { 16, 512 })
        {
            const std::string what = std::string (clipper ? "clipper" : "overdrive") + ", block " + std::to_string (blockSize);
            auto unit = makeToneUnit (clipper);
            unit->setParameter (param2, 0.0f);
            unit->setParameter (param3, 0.0f);
            katest::FxUnitRig rig (rate, blockSize);
            rig.prepare (*unit);
            juce::AudioBuffer<float> block (2, blockSize);
            // Twenty blocks outlast the 17-block glide that preparation starts, so the positions
            // are settled before the change.
            for (int i = 0; i < 20; ++i)
                rig.processBlock (*unit, block);

            unit->setParameter (param2, 0.5f);
            unit->setParameter (param3, 0.75f);
            for (int i = 0; i < 16; ++i)
                rig.processBlock (*unit, block);
            const auto* highPass = rig.filterChainA.get<0>().state->getRawCoefficients();
            // The 300 Hz target is 30 x 100^0.5; after 16 of the 17 steps the coefficient must
            // still differ from it.
            EXPECT_GT (std::abs (highPass[0] - firstOrder (true, 300.0, rate).first), 1.0e-4) << what << ": still gliding after 16 blocks";

            // A second identical setting in the middle of the glide must not restart it.
            unit->setParameter (param2, 0.5f);
            // The seventeenth block lands on the targets: 300 Hz, and a low-pass of 60 x (16000 /
            // 60)^0.75, about 3.96 kHz.
            rig.processBlock (*unit, block);
            expectStage (rig.filterChainA, 0, true, 30.0 * std::pow (100.0, 0.5), rate, what + " high-pass");
            expectStage (rig.filterChainA, 1, false, 60.0 * std::pow (16000.0 / 60.0, 0.75), rate, what + " low-pass");
        }
}

TEST (kaFxLib_ToneStages, PreparationGlidesThePositionsInFromZero)
{
    // 38 blocks at 96 kHz; a position whose target is 0 does not move.
    for (const bool clipper : { false, true })
    {
        auto unit = makeToneUnit (clipper);
        unit->setParameter (param2, 0.0f);
        unit->setParameter (param3, 1.0f);
        // At 96 kHz, floor (0.0004 x 96000) = floor (38.4) = 38 blocks.
        katest::FxUnitRig rig (96000.0, 64);
        rig.prepare (*unit);
        juce::AudioBuffer<float> block (2, 64);
        for (int i = 0; i < 37; ++i)
            rig.processBlock (*unit, block);

        // The concrete type is known from makeToneUnit, so the reference cast matches.
        const auto& tone = clipper ? dynamic_cast<kaFxLib_Clipper&> (*unit).getTone() : dynamic_cast<kaFxLib_Overdrive&> (*unit).getTone();
        // Each block moves the position 1 / 38 of the way, so 37 blocks leave it at about 0.974.
        EXPECT_NEAR (tone.getLowPassPosition(), 37.0f / 38.0f, 1.0e-5f) << (clipper ? "clipper" : "overdrive");
        rig.processBlock (*unit, block);
        EXPECT_FLOAT_EQ (tone.getLowPassPosition(), 1.0f);
        EXPECT_FLOAT_EQ (tone.getHighPassPosition(), 0.0f);
        // High-pass position 0 means 30 Hz, and low-pass position 1 means 16 kHz.
        expectStage (rig.filterChainA, 0, true, 30.0, 96000.0, "high-pass at 0");
        expectStage (rig.filterChainA, 1, false, 16000.0, 96000.0, "low-pass at 1");
    }
}

TEST (kaFxLib_Overdrive, FullDrivePeakGrowsSmoothlyWithHotInput)
{
    // At full drive a 2.0 sine takes the shaper to 3 pi, where its Pade sine would reach about -6.8
    // rather than fold back: the peak must stay near the fold's 2 / norm all the way from 1.75.
    const double rate = 44100.0;
    double previous = 0.0;
    // At full drive x = 3 pi, so the shaper argument x A / 2 runs from about 2.63 pi at 1.75 up to
    // 3 pi at 2.0.
    for (const float amplitude : { 1.75f, 1.8f, 1.85f, 1.9f, 1.95f, 2.0f })
    {
        kaFxLib_Overdrive unit;
        unit.setParameter (param1, 1.0f);
        unit.setParameter (param2, 0.0f);
        unit.setParameter (param3, 1.0f);
        unit.setParameter (param4, 1.0f);
        katest::FxUnitRig rig (rate, 256);
        rig.prepare (unit);

        auto signal = katest::Signals::make (2, 8820);
        katest::Signals::sine (signal, 220.0, rate, amplitude);
        rig.run (unit, signal);

        const double peak = katest::Measure::peak (signal, 0, 4410);
        // With norm = 1 the fold's peak is 2; up to 15% overshoot from the tone stages is allowed.
        EXPECT_LT (peak, 2.0 * 1.15) << "input " << amplitude;
        if (previous > 0.0)
        {
            // Adjacent input steps may move the peak by at most 1 dB, so it never jumps as the
            // argument grows.
            EXPECT_NEAR (katest::Measure::toDb (peak / previous), 0.0, 1.0) << "input " << amplitude;
        }
        previous = peak;
    }
}
