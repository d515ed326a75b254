/*
 * Tests the modulation unit in modes 0, 1 and 2 (named chorus, flanger and comb in the cases) and
 * the phaser, each run through FxUnitRig. The tests read the rig's shared delay memory, filter
 * chains and per-channel filters to check coefficients and state. The checks cover LFO rate
 * mapping, a tap update every four samples whatever the block size, the ring's write order, the
 * all-pass fractional read, stereo width, tap sweeps, and feedback with its sign. They also cover
 * post filters and shelves, per-slot refresh of the feedback filters, stability at low rates,
 * lane-versus-channel loop equality, and re-preparation at a new rate. set addresses controls by
 * their position in kaFx_UnitParamIds.
 */
#include "fx/kaFxLib_ModFx.h"
#include "fx/KaFxLib_Phaser.h"
#include "support/FxUnitRig.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
constexpr double rate = 48000.0;

// A three-term cosine curve: 0.46 − 0.5 + 0.04 = 0 at x = 0 and 0.46 + 0.5 + 0.04 = 1 at x = 0.5,
// so the expected tap delays swing from the base delay up to base plus full depth.
float bump (double x)
{
    return (float) (0.46 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * x) + 0.04 * std::cos (2.0 * juce::MathConstants<double>::twoPi * x));
}

// Returns tan(π·fc / fs), the prewarped term of a first-order bilinear design. The tests expect b0
// = 1 / (1 + n) for a high-pass, n / (1 + n) for a low-pass, and a pole term of (n − 1) / (n + 1).
double firstOrderN (double cutoff, double sampleRate) { return std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate); }

struct ModFxFixture : ::testing::Test
{
    katest::FxUnitRig rig{ rate, 64 };

    // Controls are applied in list order, so a later entry for the same index wins.
    static void set (kaFx_FxUnitBase& unit, std::initializer_list<std::pair<int, float>> controls)
    {
        for (const auto& [index, value] : controls)
            unit.setParameter (kaFx_UnitParamIds()[(size_t) index], value);
    }
};

TEST_F (ModFxFixture, RateKnobIsExponentialBetweenTheModesLimitsAndIgnoresTheTempo)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<kaFx_FxUnitBase>()> make;
        double minHz, maxHz;
    };
    const Case cases[] = {
        { "chorus", []
          { return std::make_unique<kaFxLib_ModFx> (0); },
          0.15,
          0.85 },
        { "flanger", []
          { return std::make_unique<kaFxLib_ModFx> (1); },
          0.05,
          10.0 },
        { "comb", []
          { return std::make_unique<kaFxLib_ModFx> (2); },
          0.05,
          20.0 },
        { "phaser", []
          { return std::make_unique<KaFxLib_Phaser>(); },
          0.03,
          10.0 },
    };

    for (const auto& c : cases)
    {
        auto unit = c.make();
        // A dynamic_cast to a reference throws std::bad_cast if the unit is not a
        // kaFxLib_PhasorNoSync, so every case must derive from it.
        auto& phasor = dynamic_cast<kaFxLib_PhasorNoSync&> (*unit);
        rig.prepare (*unit);

        // The middle of the knob is the geometric mean of the limits, for example √(0.15 × 0.85) ≈
        // 0.357 Hz for the chorus.
        const std::pair<float, double> knobs[] = { { 0.0f, c.minHz }, { 0.5f, std::sqrt (c.minHz * c.maxHz) }, { 1.0f, c.maxHz } };
        for (const auto& [knob, hz] : knobs)
        {
            unit->setParameter ("param1", knob);
            EXPECT_NEAR (phasor.getIncrement() * rate, hz, hz * 1.0e-4) << c.name << " knob " << knob;

            // The tempo is stored, but the increment must not change.
            unit->setBpm (77.0f);
            EXPECT_NEAR (phasor.getIncrement() * rate, hz, hz * 1.0e-4) << c.name << " after a tempo change";
            EXPECT_EQ (unit->getBpm(), 77.0f);
        }
    }
}

TEST_F (ModFxFixture, TapsMoveEveryFourSamplesAcrossBlockBoundaries)
{
    kaFxLib_ModFx bySample (1), byFive (1);
    // A second rig gives each unit its own delay memory.
    katest::FxUnitRig otherRig{ rate, 64 };
    for (auto* unit : { &bySample, &byFive })
        set (*unit, { { 0, 1.0f }, { 1, 0.8f }, { 5, 1.0f } });
    rig.prepare (bySample);
    otherRig.prepare (byFive);

    auto a = katest::Signals::make (2, 400);
    katest::Signals::noise (a, 0.5f);
    juce::AudioBuffer<float> b (a);

    int processed = 0;
    // The update count after n samples is (n + 3) / 4: one update on sample 1 and the next on
    // sample 5, so after byFive's first 5-sample block the count is 2.
    rig.run (bySample, a, 1, [&]
             {
                 ++processed;
                 EXPECT_EQ (bySample.getLfoUpdateCount(), (processed + 3) / 4) << "after sample " << processed; });

    processed = 0;
    otherRig.run (byFive, b, 5, [&]
                  {
                      processed += 5;
                      EXPECT_EQ (byFive.getLfoUpdateCount(), (processed + 3) / 4) << "after sample " << processed; });

    // Both runs must give identical samples, so the update cadence does not depend on where blocks
    // split.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block size changed the output at " << i;
}

TEST_F (ModFxFixture, LineFillsFromTheViewEndThenWrapsToItsStart)
{
    kaFxLib_ModFx chorus (0);
    rig.prepare (chorus);
    // At 48 kHz the line is 9600 samples (0.2 s) inside a 9601-sample view of the rig's memory.
    EXPECT_EQ (chorus.getViewSize(), 9601);
    EXPECT_EQ (chorus.getDelayLength(), 9600);

    const auto& memory = rig.memory.getDelayMemory();
    // Spot-checks every 97th sample to confirm the memory starts cleared.
    for (int i = 0; i < 9601; i += 97)
        ASSERT_EQ (memory.getSample (1, i), 0.0f);

    auto signal = katest::Signals::make (2, 1);
    katest::Signals::dc (signal, 1.0f);
    rig.run (chorus, signal);
    EXPECT_NE (memory.getSample (0, 9600), 0.0f) << "first write on the view's last sample";
    EXPECT_EQ (memory.getSample (0, 0), 0.0f);
    EXPECT_EQ (chorus.getWriteIndex (0), 0);

    katest::Signals::dc (signal, 1.0f);
    rig.run (chorus, signal);
    EXPECT_NE (memory.getSample (1, 0), 0.0f) << "second write on its first";
    EXPECT_EQ (chorus.getWriteIndex (1), 1);
}

TEST_F (ModFxFixture, AllPassReadMovesFromDTowardsDPlusOne)
{
    kaFxLib_ModFx unit (0);
    float ring[10];
    for (int i = 0; i < 10; ++i)
        ring[i] = (float) (i + 1);

    struct Case
    {
        int writeIndex, delay;
        float eta, state, expected;
    };
    // The read is out = η·x[w − D] + x[w − D − 1] − η·state, then state = out. The last case gives
    // 0.5 × 10 + 9 − 0.5 × 2 = 13, with w = 0 wrapping to indices 9 and 8.
    const Case cases[] = {
        { 5, 3, 1.0f, ring[1], ring[2] }, // eta 1 with the state at q: exactly the sample D back
        { 1, 3, 1.0f, ring[7], ring[8] }, // the read wraps round the ring
        { 5, 3, 0.0f, 123.0f, ring[1] },  // eta 0: D + 1 back, whatever the state
        { 0, 1, 0.5f, 2.0f, 0.5f * ring[9] + ring[8] - 0.5f * 2.0f },
    };

    for (const auto& c : cases)
    {
        float out = 0.0f, state = c.state, eta = c.eta;
        unit.readAllPassTap (out, eta, state, ring + c.writeIndex, ring, c.delay, 10);
        EXPECT_FLOAT_EQ (out, c.expected) << "write " << c.writeIndex << " delay " << c.delay << " eta " << c.eta;
        EXPECT_FLOAT_EQ (state, out);
    }
}

TEST_F (ModFxFixture, WidthSetsTheRightChannelsPhaseLead)
{
    for (const float button2 : { 0.0f, 1.0f })
    {
        kaFxLib_ModFx flanger (1);
        set (flanger, { { 0, 1.0f }, { 1, 1.0f }, { 5, button2 } });
        rig.prepare (flanger);
        const float depth = 0.99f + 0.01f;
        // The left tap is expected at 2.8 ms + 15 ms × bump(phase) × depth. The right tap uses
        // phase + lead wrapped into [0, 1), so button2 puts it half a cycle ahead.
        const float lead = button2 > 0.0f ? 0.5f : 0.0f;

        auto signal = katest::Signals::make (2, 2000);
        int lastCount = 0;
        rig.run (flanger, signal, 1, [&]
                 {
                     // Checks only right after an LFO update, when the taps have just been
                     // recomputed.
                     if (flanger.getLfoUpdateCount() == lastCount)
                         return;
                     lastCount = flanger.getLfoUpdateCount();
                     const double phase = flanger.getPhase();
                     const double right = std::fmod (phase + lead, 1.0);
                     EXPECT_NEAR (flanger.getTapDelay (0) / rate * 1000.0, 2.8 + 15.0 * bump (phase) * depth, 0.005);
                     EXPECT_NEAR (flanger.getTapDelay (1) / rate * 1000.0, 2.8 + 15.0 * bump (right) * depth, 0.005) << "width " << lead; });
    }
}

TEST_F (ModFxFixture, TapSweepsSpanEachModesDelays)
{
    struct Case
    {
        const char* name;
        int mode;
        std::initializer_list<std::pair<int, float>> controls;
        double lowMs, highMs;
    };
    // The expected ranges are in ms. The flanger spans 2.8 to 17.8, which is 2.8 + 15 at the
    // bump's peak. The comb sweeps 0.95 ms above a base of 0.24 ms or 30 ms, set by control 2.
    const Case cases[] = {
        { "chorus depth 0", 0, { { 1, 0.0f } }, 7.0, 10.0 },
        { "chorus depth 1", 0, { { 1, 1.0f } }, 7.0, 25.0 },
        { "flanger depth 1", 1, { { 1, 1.0f } }, 2.8, 17.8 },
        { "comb delay 0", 2, { { 1, 1.0f }, { 2, 0.0f } }, 0.24, 0.24 + 0.95 },
        { "comb delay 1", 2, { { 1, 1.0f }, { 2, 1.0f } }, 30.0, 30.95 },
    };

    for (const auto& c : cases)
    {
        kaFxLib_ModFx unit (c.mode);
        set (unit, { { 0, 1.0f } });
        set (unit, c.controls);
        rig.prepare (unit);

        double low = 1.0e9, high = 0.0;
        auto signal = katest::Signals::make (2, (int) (3.0 * rate));
        // Runs 3 s in eight-sample blocks, with the callback tracking the lowest and highest delay
        // of tap 0.
        rig.run (unit, signal, 8, [&]
                 {
                     const double ms = unit.getTapDelay (0) / rate * 1000.0;
                     low = std::min (low, ms);
                     high = std::max (high, ms); });

        EXPECT_NEAR (low, c.lowMs, 0.02) << c.name;
        EXPECT_NEAR (high, c.highMs, 0.02) << c.name;
    }
}

TEST_F (ModFxFixture, ControlsMapToTheirRanges)
{
    struct Case
    {
        const char* name;
        int mode;
        std::initializer_list<std::pair<int, float>> controls;
        float feedback, sign;
    };
    // Comb feedback runs from 0.55 to 0.995 and flanger feedback from 0.1 to 0.93. Any positive
    // value on control 6, even 0.01, inverts the flanger's feedback sign, and a later 0 restores
    // it.
    const Case cases[] = {
        { "comb fb 0", 2, { { 3, 0.0f } }, 0.55f, 1.0f },
        { "comb fb 1", 2, { { 3, 1.0f } }, 0.995f, 1.0f },
        { "flanger fb 1", 1, { { 2, 1.0f } }, 0.93f, 1.0f },
        { "flanger fb 0, inverted", 1, { { 2, 0.0f }, { 6, 0.01f } }, 0.1f, -1.0f },
        { "flanger inverted, then back", 1, { { 6, 1.0f }, { 6, 0.0f } }, 0.1f, 1.0f },
    };

    for (const auto& c : cases)
    {
        kaFxLib_ModFx unit (c.mode);
        set (unit, c.controls);
        rig.prepare (unit);
        EXPECT_NEAR (unit.getFeedback(), c.feedback, 1.0e-5f) << c.name;
        EXPECT_EQ (unit.getFeedbackSign(), c.sign) << c.name;
    }
}

TEST_F (ModFxFixture, FlangerButton3InvertsTheRepeatsButNotTheFirstEcho)
{
    juce::AudioBuffer<float> outputs[2];
    for (int b = 0; b < 2; ++b)
    {
        kaFxLib_ModFx flanger (1);
        // Smallest depth (tap 2.8 ms at most 0.15 ms longer), strong feedback, open post filters.
        set (flanger, { { 1, 0.0f }, { 2, 1.0f }, { 3, 0.0f }, { 7, 1.0f }, { 6, (float) b } });
        katest::FxUnitRig fresh (rate, 64);
        fresh.prepare (flanger);
        fresh.runSilence (flanger, 4800);

        outputs[b] = katest::Signals::make (2, 2000);
        katest::Signals::impulse (outputs[b], 100);
        fresh.run (flanger, outputs[b]);
    }

    auto correlation = [&] (int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) outputs[0].getSample (0, i) * outputs[1].getSample (0, i);
        return sum;
    };

    const int echo = (int) (0.0028 * rate); // 134 samples, plus at most 8 for the depth
    // The windows are samples 224–254 around the first echo and 358–398 around the first repeat;
    // each sums the product of the two runs.
    EXPECT_GT (correlation (100 + echo - 10, 100 + echo + 20), 0.0) << "first echo has the same sign";
    EXPECT_LT (correlation (100 + 2 * echo - 10, 100 + 2 * echo + 30), 0.0) << "the first repeat is inverted";
}

TEST_F (ModFxFixture, FlangerPostFiltersFollowCutoffAndButton4)
{
    struct Case
    {
        float button4, cutoff;
        double highPassHz, lowPassHz;
    };
    // With button4 off, the cutoff moves the low-pass from 60 Hz to 14 kHz and the high-pass stays
    // at 20 Hz. With button4 on, the low-pass stays at 14 kHz and the cutoff moves the high-pass
    // from 20 Hz to 2 kHz.
    const Case cases[] = {
        { 0.0f, 0.0f, 20.0, 60.0 },
        { 0.0f, 1.0f, 20.0, 14000.0 },
        { 1.0f, 0.0f, 20.0, 14000.0 },
        { 1.0f, 1.0f, 2000.0, 14000.0 },
    };

    for (const auto& c : cases)
    {
        kaFxLib_ModFx flanger (1);
        set (flanger, { { 3, c.cutoff }, { 7, c.button4 } });
        rig.prepare (flanger);
        rig.runSilence (flanger, 64);

        const double nh = firstOrderN (c.highPassHz, rate), nl = firstOrderN (c.lowPassHz, rate);
        const auto* high = rig.filterChainA.get<0>().state->getRawCoefficients();
        const auto* low = rig.filterChainA.get<1>().state->getRawCoefficients();
        // For example, 20 Hz at 48 kHz gives n = tan(π·20 / 48000) ≈ 0.001309, so the high-pass b0
        // ≈ 0.99869.
        EXPECT_NEAR (high[0], 1.0 / (1.0 + nh), 1.0e-5) << "button4 " << c.button4 << " cutoff " << c.cutoff;
        EXPECT_NEAR (high[2], (nh - 1.0) / (nh + 1.0), 1.0e-5);
        EXPECT_NEAR (low[0], nl / (1.0 + nl), 1.0e-5) << "button4 " << c.button4 << " cutoff " << c.cutoff;
        EXPECT_NEAR (low[2], (nl - 1.0) / (nl + 1.0), 1.0e-5);
    }
}

TEST_F (ModFxFixture, ShelvesFollowTheChorusGainsAndStayFlatOtherwise)
{
    struct Case
    {
        int mode;
        double lowDb, highDb;
    };
    // Only the chorus raises its shelves, to +8 dB low and −8 dB high with control 2 at 1 and
    // control 3 at 0; the flanger and comb stay at 0 dB. Each shelf must also leave the other end
    // of the spectrum near unity.
    for (const auto& c : { Case{ 0, 8.0, -8.0 }, Case{ 1, 0.0, 0.0 }, Case{ 2, 0.0, 0.0 } })
    {
        kaFxLib_ModFx unit (c.mode);
        set (unit, { { 2, 1.0f }, { 3, 0.0f } });
        rig.prepare (unit);
        rig.runSilence (unit, 64);

        const double low = rig.filterChainB.get<0>().state->getMagnitudeForFrequency (20.0, rate);
        const double high = rig.filterChainB.get<1>().state->getMagnitudeForFrequency (18000.0, rate);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (low), c.lowDb, 0.3) << "mode " << c.mode;
        EXPECT_NEAR (juce::Decibels::gainToDecibels (high), c.highDb, 0.3) << "mode " << c.mode;
        EXPECT_NEAR (rig.filterChainB.get<0>().state->getMagnitudeForFrequency (20000.0, rate), 1.0, 0.01);
        EXPECT_NEAR (rig.filterChainB.get<1>().state->getMagnitudeForFrequency (20.0, rate), 1.0, 0.01);
    }
}

// Each slot refreshes its own feedback filters: a countdown shared by every instance would let one
// slot's chorus consume the refresh that the other one needs.
TEST (ModFxShelves, FlatShelvesPassStateAnotherUnitLeftInTheSharedChainUntilItDiesAway)
{
    // Two identical flangers, long past the point where their flat shelves stop running; then a
    // chorus with raised shelves uses the slot's shared chain of one of them.
    katest::FxUnitRig rigs[2]{ { rate, 64 }, { rate, 64 } };
    // Two rigs give each flanger its own shared chain; both run 0.2 s of noise first.
    kaFxLib_ModFx flangers[2]{ kaFxLib_ModFx (1), kaFxLib_ModFx (1) };
    for (int r = 0; r < 2; ++r)
    {
        rigs[r].prepare (flangers[r]);
        auto noise = katest::Signals::make (2, (int) (0.2 * rate));
        katest::Signals::noise (noise, 0.5f);
        rigs[r].run (flangers[r], noise);
    }

    // Loads raised shelves into the first rig's chain and runs one noise block through them, so
    // their state holds energy that the flat shelves then inherit.
    auto& chain = rigs[0].filterChainB;
    *chain.get<0>().state = juce::dsp::IIR::ArrayCoefficients<float>::makeLowShelf (rate, 800.0f, 0.71f, 2.5f);
    *chain.get<1>().state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (rate, 660.0f, 0.71f, 2.5f);
    auto chorusBlock = katest::Signals::make (2, 64);
    katest::Signals::noise (chorusBlock, 0.5f);
    juce::dsp::AudioBlock<float> chorusView (chorusBlock);
    chain.process (juce::dsp::ProcessContextReplacing<float> (chorusView));

    // Runs both flangers on fresh noise for numBlocks blocks and returns the largest difference
    // within the last block only.
    const auto nextBlocks = [&rigs, &flangers] (int numBlocks)
    {
        std::array<juce::AudioBuffer<float>, 2> out;
        for (int r = 0; r < 2; ++r)
        {
            out[(size_t) r] = katest::Signals::make (2, 64 * numBlocks);
            katest::Signals::noise (out[(size_t) r], 0.5f);
            rigs[r].run (flangers[r], out[(size_t) r]);
        }
        float difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 64 * (numBlocks - 1); i < 64 * numBlocks; ++i)
                difference = std::max (difference, std::abs (out[0].getSample (ch, i) - out[1].getSample (ch, i)));
        return difference;
    };

    EXPECT_GT (nextBlocks (1), 1.0e-4f) << "the chorus's shelf state must ring out through the flat shelves";
    EXPECT_EQ (nextBlocks (150), 0.0f) << "once it has died away, both flangers agree bit for bit";
}

TEST_F (ModFxFixture, FeedbackFilterRefreshIsPerSlotAndFollowsASelection)
{
    const double n150 = firstOrderN (150.0, rate), n60 = firstOrderN (60.0, rate), n8k = firstOrderN (8000.0, rate);
    auto highPassB0 = [] (const katest::FxUnitRig& r, int index)
    { return (double) r.channelFilters[index]->coefficients->getRawCoefficients()[0]; };

    katest::FxUnitRig otherRig{ rate, 64 };
    kaFxLib_ModFx chorusA (0), chorusB (0), comb (2);
    rig.prepare (chorusA);
    otherRig.prepare (chorusB);

    // After three blocks on each rig, both rigs' high-pass filters must use 150 Hz, with b0 = 1 /
    // (1 + n150).
    for (int block = 0; block < 3; ++block)
    {
        rig.runSilence (chorusA, 64);
        otherRig.runSilence (chorusB, 64);
    }
    for (auto* r : { &rig, &otherRig })
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (highPassB0 (*r, ch), 1.0 / (1.0 + n150), 1.0e-6) << "both slots' choruses refreshed";

    // The comb takes over the slot's filters; a chorus selected after it rewrites them at once.
    rig.prepare (comb);
    rig.runSilence (comb, 64);
    EXPECT_NEAR (highPassB0 (rig, 0), 1.0 / (1.0 + n60), 1.0e-6);
    // After reset, the chorus must restore its 150 Hz high-pass within one block, overwriting the
    // comb's 60 Hz.
    chorusA.reset();
    rig.runSilence (chorusA, 64);
    EXPECT_NEAR (highPassB0 (rig, 0), 1.0 / (1.0 + n150), 1.0e-6);

    KaFxLib_Phaser phaserA, phaserB;
    rig.prepare (phaserA);
    otherRig.prepare (phaserB);
    rig.runSilence (phaserA, 64);
    otherRig.runSilence (phaserB, 64);
    // With phasers on both rigs, channel filters 0 and 1 take a 60 Hz high-pass and filters 2 and
    // 3 an 8 kHz low-pass, checked through b0.
    for (auto* r : { &rig, &otherRig })
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (highPassB0 (*r, ch), 1.0 / (1.0 + n60), 1.0e-6) << "both slots' phasers refreshed";
            EXPECT_NEAR (highPassB0 (*r, ch + 2), n8k / (1.0 + n8k), 1.0e-6);
        }
}

// Fixed filter frequencies above Nyquist (the flanger's 14 kHz, the comb's and phaser's 8 kHz, the
// phaser's top stage) would make the first-order and state-variable designs unstable at low rates.
TEST_F (ModFxFixture, LowSampleRatesStayStable)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<kaFx_FxUnitBase>()> make;
        double sampleRate;
    };
    const Case cases[] = {
        { "flanger 22.05 kHz", []
          { return std::make_unique<kaFxLib_ModFx> (1); },
          22050.0 },
        { "comb 11.025 kHz", []
          { return std::make_unique<kaFxLib_ModFx> (2); },
          11025.0 },
        { "phaser 16 kHz", []
          { return std::make_unique<KaFxLib_Phaser>(); },
          16000.0 },
    };

    for (const auto& c : cases)
    {
        auto unit = c.make();
        // Controls 0, 1, 3 and 7 are set to full and control 2 to half; two seconds of noise must
        // then stay finite with a peak under 20.
        set (*unit, { { 0, 1.0f }, { 1, 1.0f }, { 2, 0.5f }, { 3, 1.0f }, { 7, 1.0f } });
        katest::FxUnitRig lowRig (c.sampleRate, 256);
        lowRig.prepare (*unit);

        auto signal = katest::Signals::make (2, (int) (2.0 * c.sampleRate));
        katest::Signals::noise (signal, 0.5f);
        lowRig.run (*unit, signal);

        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
            {
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << c.name;
                peak = std::max (peak, std::abs (signal.getSample (ch, i)));
            }
        EXPECT_LT (peak, 20.0f) << c.name;
    }
}

TEST_F (ModFxFixture, StereoLoopInLanesGivesWhatTheChannelLoopsGive)
{
    // With the slot's saturation a stereo block runs both channels in the lanes of one register
    // (the flanger's post filters inside the same loop); any other shaper takes the loop per channel.
    // The same saturation behind another pointer must therefore give the same output bit for bit:
    // deep, wide sweeps with strong feedback, different noise per side and a burst far above full scale.
    const kaFx_Shaper sameSaturation = [] (float x) { return kaFx_saturatingTanh (x); };
    struct Case
    {
        int mode;
        std::initializer_list<std::pair<int, float>> controls;
    };
    const Case cases[] = {
        { 0, { { 0, 0.8f }, { 1, 1.0f }, { 5, 1.0f } } },
        { 1, { { 0, 0.6f }, { 1, 0.9f }, { 2, 1.0f }, { 3, 0.7f }, { 5, 1.0f } } },
        { 1, { { 1, 0.3f }, { 2, 0.8f }, { 3, 0.4f }, { 6, 1.0f }, { 7, 1.0f } } },
        { 2, { { 0, 0.7f }, { 1, 0.8f }, { 2, 0.3f }, { 3, 1.0f }, { 5, 1.0f } } },
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> outputs[2];
        for (int path = 0; path < 2; ++path)
        {
            kaFxLib_ModFx unit (c.mode);
            set (unit, c.controls);
            katest::FxUnitRig run (rate, 64);
            if (path == 1)
                run.shaper = sameSaturation;
            run.prepare (unit);

            outputs[path] = katest::Signals::make (2, 24000);
            katest::Signals::noise (outputs[path], 0.5f);
            auto right = katest::Signals::make (1, 24000);
            // Seed 99 gives the right channel different noise from the left.
            katest::Signals::noise (right, 0.5f, 99);
            outputs[path].copyFrom (1, 0, right, 0, 0, 24000);
            // A 400-sample burst at 400 on the left drives the saturation far past full scale.
            for (int i = 3000; i < 3400; ++i)
                outputs[path].setSample (0, i, 400.0f);
            run.run (unit, outputs[path]);
        }

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (outputs[0].getReadPointer (ch), outputs[1].getReadPointer (ch), sizeof (float) * 24000), 0)
                << "mode " << c.mode << ", channel " << ch;
    }
}
} // namespace

// Taps computed at 192 kHz used to survive a preparation at 8 kHz, where the comb's ~2900-sample tap
// lies far beyond the 1600-sample ring and the read left the shared memory.
TEST (ModFxRateChange, PreparationPullsTheTapsIntoTheNewRingAndRestartsTheLfo)
{
    kaFxLib_ModFx comb (2);
    katest::FxUnitRig high{ 192000.0, 256 }, low{ 8000.0, 256 };
    high.prepare (comb);
    auto noise = katest::Signals::make (2, 1001);
    katest::Signals::noise (noise, 0.5f);
    high.run (comb, noise);
    // At 192 kHz the comb's tap lies beyond 2000 samples, longer than the low-rate ring.
    ASSERT_GT (comb.getTapDelay (0), 2000.0f);

    low.prepare (comb);
    // After preparing at 8 kHz, every tap must lie inside the new ring at no more than length − 1,
    // and the LFO phase must restart at 0.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (comb.getTapDelay (ch), (float) comb.getDelayLength() - 1.0f) << "channel " << ch;
    EXPECT_EQ (comb.getPhase(), 0.0f);

    const int updates = comb.getLfoUpdateCount();
    // A single sample triggers exactly one tap recomputation.
    low.runSilence (comb, 1);
    EXPECT_EQ (comb.getLfoUpdateCount(), updates + 1) << "the first sample recomputes the taps";
}
