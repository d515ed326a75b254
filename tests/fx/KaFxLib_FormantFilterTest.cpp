/*
 * Tests for KaFxLib_FormantFilter at 48 kHz in 480-sample blocks. expectedGain() gives the
 * closed-form response of three trapezoidal state-variable band-passes in parallel. sineResponse()
 * measures a unit's steady gain at one frequency with a Goertzel over the last 0.1 s. The tests
 * check the built-in tables against CSV rows and the knob-to-step, Q and gain maps. They also
 * check the glide, the constructed response, the block-wise resonance ramp, the fade-in after each
 * reset, the gain knob and a vowel change.
 */
#include "fx/KaFxLib_FormantFilter.h"
#include "support/CsvRows.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
constexpr double rate = 48000.0;

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

/** Knob value that selects step `index` (0..4) of the vowel or character knob. */
float stepKnob (int index) { return (float) index / 4.0f; }

/** Steady-state gain at `hz` of three trapezoidal state-variable band-passes in parallel (centres
    `centres`, weights in dB, damping 1 / q), times the fade-in's end factor of 1.5 and `gain`. */
double expectedGain (const float (&centres)[3], const float (&levelsDb)[3], double q, double hz, double gain = 1.0)
{
    const double k = 1.0 / q;
    // e^(-jω), the z^-1 of the closed form at hz.
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    std::complex<double> sum;
    for (int b = 0; b < 3; ++b)
    {
        // Prewarped cutoff g = tan(π f / fs) for each band's centre.
        const double g = std::tan (juce::MathConstants<double>::pi * centres[b] / rate);
        // The unnormalised band-pass has magnitude q at its centre. That is why the check near the
        // end of the constructed-state test expects about 1.5 × 7 × (-3 dB) at 390 Hz.
        const auto bandPass = g * (1.0 - z1 * z1) / ((1.0 + g * k + g * g) + 2.0 * (g * g - 1.0) * z1 + (1.0 - g * k + g * g) * z1 * z1);
        sum += dbToGain (levelsDb[b]) * bandPass;
    }
    return 1.5 * gain * std::abs (sum);
}

struct FormantFixture : ::testing::Test
{
    katest::FxUnitRig rig{ rate, 480 };
    KaFxLib_FormantFilter formant;

    /** Amplitude of the steady response to a sine at `hz`, after `settle` seconds. */
    double sineResponse (KaFxLib_FormantFilter& unit, double hz, double settle = 1.0)
    {
        auto signal = katest::Signals::make (2, (int) ((settle + 0.1) * rate));
        katest::Signals::sine (signal, hz, rate, 0.1f);
        rig.run (unit, signal);
        const int start = (int) (settle * rate);
        // The Goertzel amplitude over 4800 samples, divided by the input's 0.1, gives the gain.
        return katest::Measure::goertzel (signal, 0, hz, rate, start, (int) (0.1 * rate)) / 0.1;
    }
};

TEST (FormantFilterTables, MatchTheTranscribedRows)
{
    const auto formants = katest::readCsvRows ("fx/data/formant_fx_formants.csv");
    ASSERT_EQ (formants.size(), 5u);
    for (int vowel = 0; vowel < 5; ++vowel)
    {
        // Each row is the vowel index and then 5 characters × 3 bands. Character 2, band 1 sits at
        // column 1 + 6 + 1 = 8.
        ASSERT_EQ (formants[(size_t) vowel].size(), 16u);
        EXPECT_EQ (formants[(size_t) vowel][0], (float) vowel);
        for (int character = 0; character < 5; ++character)
            for (int band = 0; band < 3; ++band)
                EXPECT_EQ (KaFxLib_FormantFilter::formantTable[vowel][character][band], formants[(size_t) vowel][(size_t) (1 + 3 * character + band)])
                    << "vowel " << vowel << ", character " << character << ", F" << band + 1;
    }

    const auto levels = katest::readCsvRows ("fx/data/formant_fx_levels.csv");
    ASSERT_EQ (levels.size(), 5u);
    for (int vowel = 0; vowel < 5; ++vowel)
    {
        // Each level row is the vowel index and then three levels in dB.
        ASSERT_EQ (levels[(size_t) vowel].size(), 4u);
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ (KaFxLib_FormantFilter::levelTable[vowel][band], levels[(size_t) vowel][(size_t) (1 + band)])
                << "vowel " << vowel << ", L" << band + 1;
    }
}

TEST_F (FormantFixture, ControlsMapToTheirSteps)
{
    EXPECT_EQ (formant.getVowel(), 0);
    EXPECT_EQ (formant.getCharacter(), 0);
    // A fresh unit starts at vowel 0, character 0 and Q 7.
    EXPECT_EQ (formant.getResonanceTarget(), 7.0f) << "constructed resonance";

    // The steps change just above each multiple of 0.2: 0.2 stays at 0, 0.21 gives 1, 0.6 stays at
    // 2 and 0.81 gives 4.
    const std::pair<float, int> steps[] = { { 0.0f, 0 }, { 0.2f, 0 }, { 0.21f, 1 }, { 0.5f, 2 }, { 0.6f, 2 }, { 0.79f, 3 }, { 0.81f, 4 }, { 1.0f, 4 } };
    for (const auto& [knob, index] : steps)
    {
        formant.setParameter ("param1", knob);
        formant.setParameter ("param3", knob);
        EXPECT_EQ (formant.getVowel(), index) << knob;
        EXPECT_EQ (formant.getCharacter(), index) << knob;
    }
    // Only the character moves here, so the vowel stays at 4 for the checks near the end.
    formant.setParameter ("param3", 0.21f);
    EXPECT_EQ (formant.getCharacter(), 1);

    // Q = 5 + 5 × knob^1.7, so knob 0.5 gives about 6.539.
    const std::pair<float, double> resonances[] = { { 0.0f, 5.0 }, { 0.5f, 5.0 + 5.0 * std::pow (0.5, 1.7) }, { 1.0f, 10.0 } };
    for (const auto& [knob, q] : resonances)
    {
        formant.setParameter ("param2", knob);
        EXPECT_NEAR (formant.getResonanceTarget(), q, 1.0e-5) << knob;
    }
    // The loop's last setting, knob 1, leaves the target at 10.
    EXPECT_NEAR (formant.getResonanceTarget(), 10.0f, 1.0e-5f);

    // The rows fit 16 × knob² dB: 0.5 gives 4 dB, or 1.5849.
    const std::pair<float, double> gains[] = { { 0.0f, 1.0 }, { 0.5f, 1.5849 }, { 1.0f, 6.3096 } };
    for (const auto& [knob, gain] : gains)
    {
        formant.setParameter ("param4", knob);
        EXPECT_NEAR (formant.getGainControl(), gain, 1.0e-4) << knob;
    }

    for (const char* id : { "button1", "button2", "button3", "button4", "Param1", "param5" })
        formant.setParameter (id, 0.9f);
    // Buttons, "Param1" with a capital letter, and "param5" are all ignored, so the values from
    // the earlier lines stand.
    EXPECT_EQ (formant.getVowel(), 4);
    EXPECT_EQ (formant.getCharacter(), 1);
    EXPECT_NEAR (formant.getGainControl(), 6.3096, 1.0e-4) << "buttons and other IDs change nothing";
}

TEST_F (FormantFixture, EveryVowelAndCharacterSettlesOnItsRow)
{
    const auto formants = katest::readCsvRows ("fx/data/formant_fx_formants.csv");
    const auto levels = katest::readCsvRows ("fx/data/formant_fx_levels.csv");
    ASSERT_EQ (formants.size(), 5u);
    ASSERT_EQ (levels.size(), 5u);

    // One unit glides from each setting to the next, and is never reset between them.
    rig.prepare (formant);
    for (int vowel = 0; vowel < 5; ++vowel)
        for (int character = 0; character < 5; ++character)
        {
            formant.setParameter ("param1", stepKnob (vowel));
            formant.setParameter ("param3", stepKnob (character));
            // Seventeen half-lives of the 60 ms glide.
            rig.runSilence (formant, (int) rate);

            for (int band = 0; band < 3; ++band)
            {
                const float hz = formants[(size_t) vowel][(size_t) (1 + 3 * character + band)];
                // The single-precision glide stalls where a step falls below half a float step.
                EXPECT_NEAR (formant.getBandFrequency (band), hz, hz * 3.0e-4) << "vowel " << vowel << ", character " << character << ", band " << band;
                // The weights must equal the CSV levels converted from dB, with no glide of their
                // own left.
                EXPECT_NEAR (formant.getBandWeight (band), dbToGain (levels[(size_t) vowel][(size_t) (1 + band)]), 1.0e-6)
                    << "vowel " << vowel << ", band " << band;
            }
        }
}

TEST_F (FormantFixture, ConstructedStateSoundsAtItsThreeFormants)
{
    // Vowel 0, character 0: 390, 1990, 2550 Hz weighted -3, -23, -27 dB at the constructed Q of 7.
    const float centres[3] = { 390.0f, 1990.0f, 2550.0f };
    const float levels[3] = { -3.0f, -23.0f, -27.0f };
    for (const double hz : { 390.0, 1990.0, 2550.0, 1000.0, 6000.0 })
    {
        // A fresh unit for each frequency, so no earlier sine is left in the bands.
        KaFxLib_FormantFilter unit;
        rig.prepare (unit);
        const double expected = expectedGain (centres, levels, 7.0, hz);
        EXPECT_NEAR (katest::Measure::toDb (sineResponse (unit, hz)), katest::Measure::toDb (expected), 0.05) << hz << " Hz";
    }
    EXPECT_NEAR (expectedGain (centres, levels, 7.0, 390.0), 1.5 * 7.0 * dbToGain (-3.0), 0.02) << "the first formant dominates at its centre";
}

TEST_F (FormantFixture, ResonanceSetsTheBandwidthThroughItsBlockRamp)
{
    const float centres[3] = { 390.0f, 1990.0f, 2550.0f };
    const float levels[3] = { -3.0f, -23.0f, -27.0f };
    for (const auto& [knob, q] : { std::pair<float, double>{ 0.0f, 5.0 }, { 1.0f, 10.0 } })
    {
        KaFxLib_FormantFilter unit;
        // The resonance is set before prepare, and the response after one second should match the
        // target Q.
        unit.setParameter ("param2", knob);
        rig.prepare (unit);
        for (const double hz : { 390.0, 470.0 })
            EXPECT_NEAR (katest::Measure::toDb (sineResponse (unit, hz)), katest::Measure::toDb (expectedGain (centres, levels, q, hz)), 0.05)
                << "Q " << q << " at " << hz << " Hz";
    }

    // floor (0.0006 x 48000) = 28 blocks from 7 to 10.
    rig.prepare (formant);
    formant.setParameter ("param2", 1.0f);
    rig.runSilence (formant, 480);
    // One block takes the resonance 3/28 of the way from 7, to about 7.107.
    EXPECT_NEAR (formant.getResonance(), 7.0 + 3.0 / 28.0, 1.0e-5);
    rig.runSilence (formant, 26 * 480);
    // After 27 blocks it is still short of 10. The 28th block lands on 10 exactly.
    EXPECT_LT (formant.getResonance(), 10.0f);
    rig.runSilence (formant, 480);
    EXPECT_EQ (formant.getResonance(), 10.0f);
}

TEST_F (FormantFixture, OutputFadesInOverItsBlocksAfterEveryReset)
{
    // A separate rig at 44.1 kHz with 64-sample blocks, so the fade takes 44 blocks.
    katest::FxUnitRig rig44 (44100.0, 64);
    rig44.prepare (formant);
    const int fadeBlocks = 44; // floor (0.001 x 44100)

    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ (formant.getOutputFade(), 0.0f);
        for (int j = 1; j <= fadeBlocks + 2; ++j)
        {
            rig44.runSilence (formant, 64);
            // The fade climbs 1.5/44 per block and holds at 1.5: block 22 gives 0.75.
            EXPECT_NEAR (formant.getOutputFade(), 1.5 * juce::jmin (j, fadeBlocks) / fadeBlocks, 1.0e-5) << "block " << j;
        }
        // The reset must start the fade over from 0, which the second round checks.
        formant.reset();
    }

    // The whole wet signal is scaled: the first block after a reset is far quieter than a settled one.
    auto signal = katest::Signals::make (2, 64 * 200);
    katest::Signals::noise (signal, 0.5f);
    rig44.run (formant, signal);
    // Blocks 150 to 199 are long past the fade, so the first block should be under 5% of their
    // RMS.
    EXPECT_LT (katest::Measure::rms (signal, 0, 0, 64), 0.05 * katest::Measure::rms (signal, 0, 64 * 150, 64 * 50));
}

TEST_F (FormantFixture, GainKnobRaisesTheOutputAndButtonsDoNothing)
{
    auto render = [this] (std::initializer_list<std::pair<const char*, float>> controls)
    {
        KaFxLib_FormantFilter unit;
        for (const auto& [id, value] : controls)
            unit.setParameter (id, value);
        rig.prepare (unit);
        // Holds the rig's outputGain at unity from the start, so only the unit's gain knob shows.
        rig.outputGain.setGainLinear (1.0f);
        rig.outputGain.reset();
        auto signal = katest::Signals::make (2, (int) rate);
        katest::Signals::noise (signal, 0.5f);
        rig.run (unit, signal);
        return signal;
    };

    const auto plain = render ({ { "param4", 0.0f } });
    const auto loud = render ({ { "param4", 1.0f } });
    const auto buttons = render ({ { "param4", 0.0f }, { "button1", 1.0f }, { "button2", 1.0f }, { "button3", 1.0f }, { "button4", 1.0f } });

    // Skips the first 0.2 s, which still holds the fade-in and the settling.
    const int from = (int) (0.2 * rate);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Knob 1 is 16 dB, from the 16 × knob² fit above.
        EXPECT_NEAR (katest::Measure::toDb (katest::Measure::rms (loud, ch, from) / katest::Measure::rms (plain, ch, from)), 16.0, 0.01) << ch;
        for (int i = 0; i < plain.getNumSamples(); ++i)
            ASSERT_EQ (plain.getSample (ch, i), buttons.getSample (ch, i)) << i;
    }
}

TEST_F (FormantFixture, VowelChangeGlidesToTheNewFormants)
{
    rig.prepare (formant);
    rig.runSilence (formant, (int) rate);
    formant.setParameter ("param1", 1.0f); // vowel 4: 640, 1190, 2390 Hz

    // 60 ms is one half-life: halfway from 390 to 640 Hz.
    rig.runSilence (formant, (int) (0.06 * rate));
    // 515 Hz is halfway between 390 and 640 Hz.
    EXPECT_NEAR (formant.getBandFrequency (0), 515.0, 2.0);
    EXPECT_NEAR (formant.getBandFrequency (1), 0.5 * (1990.0 + 1190.0), 5.0);
    // The weight is already at vowel 4's -10 dB, not partway from -23 dB, so weights do not follow
    // the frequency glide.
    EXPECT_NEAR (formant.getBandWeight (1), dbToGain (-10.0), 1.0e-6);
}
} // namespace
