#include "filters/KaVowel_UnitProcess.h"
#include "support/Measure.h"
#include "support/CsvRows.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::vector<std::vector<float>> readRows (const char* name) { return katest::readCsvRows (std::string ("filters/data/") + name); }

/** A unit as the Vowel engine drives it: constructed, given its defaults, prepared, reset. */
struct UnitRig
{
    explicit UnitRig (double rate = 44100.0, int block = 441, int numChannels = 2)
        : sampleRate (rate)
        , blockSize (block)
        , unit (0)
        , modBuffer (2, block + 1)
    {
        for (const char* suffix : { "_reso", "_char", "_smth", "_vowel", "_vowel_mod1", "_vowel_mod2", "_pan", "_pan_mod1", "_pan_mod2", "_lev", "_lev_mod1", "_lev_mod2" })
            set (suffix, juce::String (suffix) == "_char" || juce::String (suffix) == "_vowel" ? 0.0f : 0.5f);
        spec = { rate, (juce::uint32) block, (juce::uint32) numChannels };
        unit.prepare (spec);
        modBuffer.clear();
    }

    /** Prepares again, so that settings made since land without their block ramps. */
    void prepareAgain() { unit.prepare (spec); }

    void set (const juce::String& suffix, float value) { unit.parameterChanged ("vowel_v1" + suffix, value); }

    void setModulation (float slot1)
    {
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (0), slot1, modBuffer.getNumSamples());
    }

    void run (juce::AudioBuffer<float>& signal)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), (size_t) signal.getNumChannels(), (size_t) start, (size_t) n);
            juce::dsp::ProcessContextReplacing<float> context (block);
            unit.process (context, modBuffer, 0.0f, false, n);
        }
    }

    /** Noise of `seconds` through the unit. */
    juce::AudioBuffer<float> runNoise (double seconds, int numChannels = 2)
    {
        return runSamples ((int) std::lround (seconds * sampleRate), numChannels);
    }

    juce::AudioBuffer<float> runSamples (int numSamples, int numChannels = 2)
    {
        auto signal = katest::Signals::make (numChannels, numSamples);
        katest::Signals::noise (signal, 0.5f);
        run (signal);
        return signal;
    }

    const double sampleRate;
    const int blockSize;
    KaVowel_UnitProcess unit;
    juce::AudioBuffer<float> modBuffer;
    juce::dsp::ProcessSpec spec;
};

/** Largest |a - ratio * b| over the samples from `start`, relative to the peak of b. */
double ratioError (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, double ratio, int channel, int start)
{
    double worst = 0.0, peak = 1.0e-12;
    for (int i = start; i < a.getNumSamples(); ++i)
    {
        worst = juce::jmax (worst, std::abs ((double) a.getSample (channel, i) - ratio * b.getSample (channel, i)));
        peak = juce::jmax (peak, std::abs ((double) b.getSample (channel, i)));
    }
    return worst / peak;
}

TEST (KaVowel_UnitProcess, TablesMatchTheTranscribedRows)
{
    const auto formants = readRows ("vowel_formants.csv");
    ASSERT_EQ (formants.size(), 10u);
    for (int vowel = 0; vowel < 10; ++vowel)
    {
        ASSERT_EQ (formants[(size_t) vowel].size(), 13u);
        EXPECT_EQ (formants[(size_t) vowel][0], (float) vowel);
        for (int voice = 0; voice < 3; ++voice)
            for (int band = 0; band < 4; ++band)
                EXPECT_EQ (KaVowel_UnitProcess::formantTable[vowel][voice][band], formants[(size_t) vowel][(size_t) (1 + 4 * voice + band)])
                    << "vowel " << vowel << ", voice " << voice << ", F" << band;
    }

    const auto levels = readRows ("vowel_levels.csv");
    ASSERT_EQ (levels.size(), 10u);
    for (int vowel = 0; vowel < 10; ++vowel)
    {
        ASSERT_EQ (levels[(size_t) vowel].size(), 4u);
        for (int band = 0; band < 3; ++band)
            EXPECT_EQ (KaVowel_UnitProcess::levelTable[vowel][band], levels[(size_t) vowel][(size_t) (1 + band)])
                << "vowel " << vowel << ", L" << band + 1;
    }
    EXPECT_EQ (KaVowel_UnitProcess::fundamentalLevelDb, -28.0f);
}

TEST (KaVowel_UnitProcess, BandsSettleOnTheChosenVowelAndVoice)
{
    struct Case
    {
        float vowel, voice;
        float hz[4];
        float db[4];
    };
    const Case cases[] = {
        { 0.0f, 0.0f, { 136, 270, 2290, 3010 }, { -28, -4, -24, -28 } }, // the defaults
        { 9.0f, 2.0f, { 261, 560, 1820, 2160 }, { -28, -5, -15, -20 } },
        { 42.0f, 7.0f, { 261, 560, 1820, 2160 }, { -28, -5, -15, -20 } }, // out of range: the last row and voice
        { -3.0f, std::numeric_limits<float>::quiet_NaN(), { 136, 270, 2290, 3010 }, { -28, -4, -24, -28 } },
    };

    for (const auto& c : cases)
    {
        UnitRig rig;
        rig.set ("_vowel", c.vowel);
        rig.set ("_char", c.voice);
        rig.runNoise (0.5);
        for (int b = 0; b < 4; ++b)
        {
            EXPECT_NEAR (rig.unit.getBandFrequency (b), c.hz[b], 0.01f * c.hz[b] / 100.0f) << "vowel " << c.vowel << ", band " << b;
            EXPECT_NEAR (katest::Measure::toDb (rig.unit.getBandGain (b)), c.db[b], 1.0e-3) << "vowel " << c.vowel << ", band " << b;
        }
    }
}

TEST (KaVowel_UnitProcess, SettledResponseIsTheWeightedSumOfFourBandPasses)
{
    // Out = 2 x 1.3 x sqrt (0.5) x (0.5 w0 H0 + w1 H1 + w2 H2 + w3 H3) for the centre pan and unity
    // level, H the band-pass s / (s^2 + k s + 1) with s prewarped to the band's centre: only the
    // fundamental's band gets the halved input.
    using Complex = std::complex<double>;
    const double rate = 44100.0, pi = juce::MathConstants<double>::pi;
    const auto bandPass = [&] (double centre, double hz, double k)
    {
        const Complex z = std::polar (1.0, 2.0 * pi * hz / rate);
        const Complex s = (z - 1.0) / (z + 1.0) / std::tan (pi * centre / rate);
        return s / (s * s + k * s + 1.0);
    };

    for (float resonance : { 1.0f, 0.0f })
        for (double hz : { 200.0, 1000.0, 2600.0 })
        {
            const double k = 0.091 + 0.409 * std::pow (1.0 - resonance, 1.6);
            Complex sum;
            for (int b = 0; b < 4; ++b)
            {
                const double weight = std::pow (10.0, (b == 0 ? -28.0 : KaVowel_UnitProcess::levelTable[0][b - 1]) / 20.0);
                sum += (b == 0 ? 0.5 : 1.0) * weight * bandPass (KaVowel_UnitProcess::formantTable[0][0][b], hz, k);
            }
            const double expected = 2.0 * 1.3 * std::sqrt (0.5) * std::abs (sum);

            UnitRig rig;
            rig.set ("_reso", resonance);
            rig.prepareAgain();
            auto signal = katest::Signals::make (2, (int) rate);
            katest::Signals::sine (signal, hz, rate, 0.1f);
            rig.run (signal);
            const int length = (int) (0.25 * rate);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (katest::Measure::goertzel (signal, ch, hz, rate, signal.getNumSamples() - length, length) / 0.1, expected, expected * 0.005)
                    << "resonance " << resonance << ", " << hz << " Hz, channel " << ch;
        }
}

TEST (KaVowel_UnitProcess, VowelModulationMovesInWholeStepsReflectedAndWrapped)
{
    struct Case
    {
        int vowel;
        float m;
        int expected;
    };
    const Case cases[] = { { 0, 0.5f, 4 }, { 0, -0.5f, 4 }, { 0, 0.05f, 0 }, { 5, -1.0f, 4 }, { 9, 1.0f, 8 }, { 3, 0.0f, 3 }, { 2, 1.0f, 1 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (KaVowel_UnitProcess::vowelIndexFor (c.vowel, c.m), c.expected) << "vowel " << c.vowel << ", m " << c.m;

        // The same through a block: depth 1 on slot 1, slot 1 constant at m.
        UnitRig rig;
        rig.set ("_vowel", (float) c.vowel);
        rig.set ("_vowel_mod1", 1.0f);
        rig.setModulation (c.m);
        rig.runNoise (0.01);
        EXPECT_EQ (rig.unit.getVowelIndex(), c.expected) << "vowel " << c.vowel << ", m " << c.m;
        EXPECT_EQ (rig.unit.getBandTarget (1), KaVowel_UnitProcess::formantTable[c.expected][0][1]);
    }
}

TEST (KaVowel_UnitProcess, ParameterCurves)
{
    // Level: dB by the two-sided law, with its step at 0.5.
    struct Level
    {
        float v;
        double db;
    };
    for (const auto& c : { Level{ 0.25f, 24.0 * std::pow (0.25, 0.125) - 24.0 }, Level{ 0.5f, 0.0 }, Level{ 0.75f, 24.0 * std::pow (0.75, 4.0) }, Level{ 1.0f, 24.0 }, Level{ 0.4999f, -1.99 }, Level{ 0.5001f, 1.5 } })
        EXPECT_NEAR (katest::Measure::toDb (KaVowel_UnitProcess::levelGainFor (c.v)), c.db, 0.01) << "level " << c.v;
    EXPECT_NEAR (KaVowel_UnitProcess::levelGainFor (0.25f), std::pow (10.0, -3.8 / 20.0), 0.005);
    EXPECT_NEAR (KaVowel_UnitProcess::levelGainFor (1.0f), 15.85, 0.01);
    EXPECT_EQ (KaVowel_UnitProcess::levelGainFor (0.0f), 0.0f);

    // Resonance 0 .. 1: damping 0.5 .. 0.091.
    EXPECT_NEAR (KaVowel_UnitProcess::dampingFor (0.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (KaVowel_UnitProcess::dampingFor (0.5f), 0.091 + 0.409 * std::pow (0.5, 1.6), 1.0e-6);
    EXPECT_NEAR (KaVowel_UnitProcess::dampingFor (1.0f), 0.091f, 1.0e-6f);

    // Smoothing 0, 0.5, 1: glide half-lives 2.4 ms, 30 ms, 0.48 s.
    EXPECT_NEAR (KaVowel_UnitProcess::glideTimeFor (0.0f), 0.0024f, 1.0e-7f);
    EXPECT_NEAR (KaVowel_UnitProcess::glideTimeFor (0.25f), 0.0024f + 0.0138f, 1.0e-7f);
    EXPECT_EQ (KaVowel_UnitProcess::glideTimeFor (0.5f), 0.03f);
    EXPECT_NEAR (KaVowel_UnitProcess::glideTimeFor (1.0f), 0.48f, 1.0e-6f);
}

TEST (KaVowel_UnitProcess, LevelScalesTheWholeUnitAfterItsBlockRamp)
{
    // Level 0 silences, 1 gives +24 dB against 0.5; each lands after 26 blocks at 44.1 kHz.
    UnitRig reference, silent, loud;
    silent.set ("_lev", 0.0f);
    loud.set ("_lev", 1.0f);
    silent.prepareAgain();
    loud.prepareAgain();
    const auto unity = reference.runNoise (0.5);
    const auto quiet = silent.runNoise (0.5);
    const auto boosted = loud.runNoise (0.5);
    EXPECT_EQ (katest::Measure::peak (quiet, 0), 0.0f);
    EXPECT_EQ (katest::Measure::peak (quiet, 1), 0.0f);
    EXPECT_LT (ratioError (boosted, unity, KaVowel_UnitProcess::levelGainFor (1.0f), 0, 0), 1.0e-5);

    // A change ramps once per block: 25 blocks after it the level is not yet there, after 26 it is.
    UnitRig rig;
    rig.runNoise (0.5);
    rig.set ("_lev", 0.0f);
    auto tail = katest::Signals::make (2, 26 * rig.blockSize);
    katest::Signals::noise (tail, 0.5f);
    rig.run (tail);
    EXPECT_GT (katest::Measure::peak (tail, 0, 24 * rig.blockSize, rig.blockSize), 0.0f);
    EXPECT_EQ (katest::Measure::peak (tail, 0, 25 * rig.blockSize, rig.blockSize), 0.0f);
}

TEST (KaVowel_UnitProcess, BandWeightsRampOverFiftyMilliseconds)
{
    // At 44.1 kHz: 2205 samples from the first block on.
    UnitRig rig (44100.0, 441);
    EXPECT_EQ (rig.unit.getBandGain (1), 0.0f);
    rig.runSamples (4 * 441);
    EXPECT_LT (rig.unit.getBandGain (1), juce::Decibels::decibelsToGain (-4.0f));
    rig.runSamples (441);
    EXPECT_EQ (rig.unit.getBandGain (1), juce::Decibels::decibelsToGain (-4.0f));
}

TEST (KaVowel_UnitProcess, ModulatedLevelSettlesToItsExactValue)
{
    // Level 0.5 (gain 1) with slot 1 at 0.5 and depth 1: gain 1.5 through the 20 Hz smoother.
    // Depth -1 with slot 1 at 1 (gain 0) and a slight depth (gain 1.01) settle just as exactly.
    struct Case
    {
        float depthValue, slot1;
        double gain;
    };
    for (double rate : { 44100.0, 96000.0 })
        for (const auto& c : { Case{ 1.0f, 0.5f, 1.5 }, Case{ 0.0f, 1.0f, 0.0 }, Case{ 0.505f, 1.0f, 1.01 } })
        {
            UnitRig plain (rate, 512), modulated (rate, 512);
            modulated.set ("_lev_mod1", c.depthValue);
            modulated.setModulation (c.slot1);
            const auto expected = plain.runNoise (1.0);
            const auto actual = modulated.runNoise (1.0);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_LT (ratioError (actual, expected, c.gain, ch, (int) (0.5 * rate)), 2.0e-5)
                    << rate << " Hz, gain " << c.gain << ", channel " << ch;
        }
}

TEST (KaVowel_UnitProcess, ModulationThatStartsSilentChangesNothing)
{
    // A depth turned on while its slot sits at 0 (or a unit reset with a depth already on) picks up
    // the level and pan where they are instead of starting from silence or hard left.
    for (const char* depthId : { "_lev_mod1", "_pan_mod1" })
    {
        UnitRig plain, modulated;
        for (auto* rig : { &plain, &modulated })
        {
            rig->set ("_pan", 0.3f);
            rig->prepareAgain();
        }
        plain.runNoise (0.2);
        modulated.runNoise (0.2);

        modulated.set (depthId, 1.0f);
        const auto expected = plain.runNoise (0.2);
        const auto actual = modulated.runNoise (0.2);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (ratioError (actual, expected, 1.0, ch, 0), 1.0e-3) << depthId << " turned on, channel " << ch;

        plain.unit.reset();
        modulated.unit.reset();
        const auto expectedAfterReset = plain.runNoise (0.05);
        const auto actualAfterReset = modulated.runNoise (0.05);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (ratioError (actualAfterReset, expectedAfterReset, 1.0, ch, 0), 1.0e-3) << depthId << " after a reset, channel " << ch;
    }
}

TEST (KaVowel_UnitProcess, ModulatedPanGlidesToItsTarget)
{
    // Pan 0.5 plus slot 1 at 0.4 (depth 1): the gains settle at sqrt (0.1) and sqrt (0.9).
    UnitRig plain, modulated;
    modulated.set ("_pan_mod1", 1.0f);
    modulated.setModulation (0.4f);
    const auto centre = plain.runNoise (2.0);
    const auto right = modulated.runNoise (2.0);
    const int settled = (int) (1.5 * plain.sampleRate);
    // The unmodulated centre is table (0.5) on both sides; a 128-point square-root table is close.
    EXPECT_LT (ratioError (right, centre, std::sqrt (0.1) / std::sqrt (0.5), 0, settled), 5.0e-3);
    EXPECT_LT (ratioError (right, centre, std::sqrt (0.9) / std::sqrt (0.5), 1, settled), 5.0e-3);
}

TEST (KaVowel_UnitProcess, OneChannelIsFilteredWithoutPan)
{
    UnitRig stereo (44100.0, 441, 2), mono (44100.0, 441, 1);
    const auto both = stereo.runNoise (0.3, 2);
    const auto one = mono.runNoise (0.3, 1);
    EXPECT_GT (katest::Measure::rms (one, 0), 0.01);
    // The stereo left channel carries the centre pan gain; the mono channel none.
    const double panGain = katest::Measure::rms (both, 0) / katest::Measure::rms (one, 0);
    EXPECT_NEAR (panGain, std::sqrt (0.5), 0.005);
}
} // namespace
