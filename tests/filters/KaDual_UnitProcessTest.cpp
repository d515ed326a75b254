/*
 * Tests the Dual filter unit through FilterModeRig, the way the Dual engine drives it. UnitRig
 * constructs a unit and sets every parameter to its default through parameterChanged, using a
 * dual_fN prefix. It then prepares the unit and resets it. Measured gains are checked against the
 * dualmodel ladder formulas times the centre pan gain. Paired rigs fed identical signals isolate
 * one parameter at a time. Further tests pin the level curve, ramp lengths in blocks, modulation
 * of cutoff, offset, pan and level, decay and ringing at the resonance extremes, deferred response
 * changes, non-finite input and allocation-free processing.
 */
#include "filters/KaDual_UnitProcess.h"
#include "DualLadderModel.h"
#include "support/AllocationCounter.h"
#include "support/FilterModeRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
/** A unit as the Dual engine drives it: constructed, given every default, prepared, reset. */
struct UnitRig
{
    explicit UnitRig (double rate = 44100.0, int block = 512, int index = 0)
        : unit (1, index)
        , rig (unit, rate, block)
        , prefix ("dual_f" + juce::String (index + 1))
    {
        // Mod depths at 0.5 are zero depth, since depth = 2 × value − 1: 0.75 gives 0.5, 1 gives 1
        // and 0 gives −1 in the tests below. Pan and level at 0.5 are centre and unity.
        for (const auto& [suffix, value] : std::initializer_list<std::pair<const char*, float>>{
                 { "_slope", 0.0f },
                 { "_type", 0.0f },
                 { "_reso", 0.0f },
                 { "_drive", 0.0f },
                 { "_smth", 0.5f },
                 { "_cf", 1.0f },
                 { "_offset", 0.5f },
                 { "_pan", 0.5f },
                 { "_level", 0.5f } })
            set (suffix, value);
        for (const char* target : { "_cf", "_offset", "_pan", "_level" })
            for (const char* slot : { "_mod1", "_mod2" })
                set (juce::String (target) + slot, 0.5f);

        unit.prepare ({ rate, (juce::uint32) block, 2 });
        unit.reset();
    }

    // Every parameter id is the prefix plus a suffix, for example dual_f1_cf for unit index 0.
    void set (const juce::String& suffix, float value) { unit.parameterChanged (prefix + suffix, value); }

    /** Blocks of silence, to let ramps and glides settle. */
    void settle (int numBlocks)
    {
        auto silence = katest::Signals::make (2, rig.blockSize);
        for (int b = 0; b < numBlocks; ++b)
        {
            // The rig processes in place, so each block would otherwise start with the previous
            // block's output.
            silence.clear();
            rig.processBlock (silence, 0, rig.blockSize);
        }
    }

    KaDual_UnitProcess unit;
    katest::FilterModeRig rig;
    const juce::String prefix;
};

double decibels (double gain) { return katest::Measure::toDb (gain); }

// Each channel's gain at centre pan, about −3.01 dB; the two squares sum to 1.
const double centrePan = std::sqrt (0.5);

TEST (KaDual_UnitProcess, LevelCurveJumpsAtTheMiddleAndReachesTwentyFourDecibels)
{
    struct Case
    {
        float value;
        double expectedDb;
    };
    // Below the middle the curve is 24 v^0.125 − 24 dB, reaching −1.99 dB at 0.4999. Exactly 0.5
    // is unity, and above it 24 v^4 dB takes over: 1.5 dB at 0.5001 and 7.59 dB at 0.75.
    const Case cases[] = {
        { 0.25f, 24.0 * std::pow (0.25, 0.125) - 24.0 }, // about -3.8 dB
        { 0.4999f, -1.99 },
        { 0.5f, 0.0 },
        { 0.5001f, 1.5 },
        { 0.75f, 7.59 },
        { 1.0f, 24.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (decibels (KaDual_UnitProcess::levelGainFor (c.value)), c.expectedDb, 0.01) << "level " << c.value;

    // The lower formula would give −24 dB at 0, but the gain there is exactly 0.
    EXPECT_EQ (KaDual_UnitProcess::levelGainFor (0.0f), 0.0f);
    EXPECT_EQ (KaDual_UnitProcess::levelGainFor (0.5f), 1.0f);
}

TEST (KaDual_UnitProcess, LevelAndOffsetRampsTakeTheirBlockCounts)
{
    struct Case
    {
        double rate;
        int blocks; // floor (0.0006 x rate)
    };
    // 26 = floor (0.0006 × 44100) = floor (26.46); the count is the same at block sizes 64 and
    // 512, so the ramps run in blocks, not samples.
    for (const auto& c : { Case{ 44100.0, 26 }, Case{ 48000.0, 28 }, Case{ 96000.0, 57 } })
    {
        for (int blockSize : { 64, 512 })
        {
            UnitRig rig (c.rate, blockSize);
            rig.set ("_level", 1.0f);
            // The offset ramp starts from its constructed half octave and glides to the set 0.
            EXPECT_FLOAT_EQ (rig.unit.getCurrentOffset(), 0.5f);

            // One block short of the count both ramps are still moving; the next block must land
            // them exactly on target, hence EXPECT_EQ.
            rig.settle (c.blocks - 1);
            EXPECT_LT (rig.unit.getCurrentLevelGain(), KaDual_UnitProcess::levelGainFor (1.0f)) << c.rate;
            EXPECT_GT (rig.unit.getCurrentOffset(), 0.0f) << c.rate;
            rig.settle (1);
            EXPECT_EQ (rig.unit.getCurrentLevelGain(), KaDual_UnitProcess::levelGainFor (1.0f)) << c.rate << " Hz, block " << blockSize;
            EXPECT_EQ (rig.unit.getCurrentOffset(), 0.0f) << c.rate << " Hz, block " << blockSize;
        }
    }
}

TEST (KaDual_UnitProcess, OversampledResponsesMatchTheLadderWithPanAndOffset)
{
    // Cutoff 500 Hz; offset 1 with a range of one octave puts channel 1 at 1 kHz.
    struct Case
    {
        int slope, type;
        float offset;
        int channel;
        double cutoffHz, signalHz;
    };
    // Offset is 2 × value − 1 octaves on channel 1: 0.5 leaves it at 500 Hz, 1 lifts it to 1 kHz
    // and 0 drops it to 250 Hz, while channel 0 stays at 500 Hz.
    const Case cases[] = {
        { 0, 0, 0.5f, 0, 500.0, 300.0 },
        { 0, 0, 0.5f, 1, 500.0, 2000.0 },
        { 0, 0, 1.0f, 1, 1000.0, 2000.0 },
        { 0, 0, 1.0f, 0, 500.0, 2000.0 },
        { 1, 0, 0.0f, 1, 250.0, 1000.0 },
        { 0, 1, 0.5f, 0, 500.0, 200.0 },
        { 1, 1, 0.5f, 1, 500.0, 400.0 },
    };
    for (const auto& c : cases)
    {
        UnitRig rig;
        rig.set ("_cf", (float) dualmodel::cutoffValue (500.0));
        rig.set ("_slope", (float) c.slope);
        rig.set ("_type", (float) c.type);
        rig.set ("_offset", c.offset);
        // Slope picks 2 or 4 poles and type low- or high-pass, in the model's response order 0..3.
        const int response = 2 * c.slope + c.type;
        // The model takes 44.1 kHz as its base rate; centrePan accounts for the default pan.
        const double expected = dualmodel::gain (response, c.cutoffHz, c.signalHz, 44100.0) * centrePan;
        EXPECT_NEAR (decibels (rig.rig.gainAt (c.signalHz, c.channel)), decibels (expected), 0.1)
            << "response " << response << ", offset " << c.offset << ", channel " << c.channel << ", " << c.signalHz << " Hz";
    }
}

TEST (KaDual_UnitProcess, SlopesAreTwelveAndTwentyFourDecibelsPerOctave)
{
    // Low-pass at 250 Hz: the octave from 2 to 4 kHz. High-pass at 1 kHz: the octave from 250 to
    // 500 Hz, rising. The ladder's stages sit about an octave above the set cutoff.
    struct Case
    {
        int slope, type;
        double cutoffHz, lowHz, expectedDbPerOctave;
    };
    const Case cases[] = {
        { 0, 0, 250.0, 2000.0, -12.0 },
        { 1, 0, 250.0, 2000.0, -24.0 },
        { 0, 1, 1000.0, 250.0, 12.0 },
        { 1, 1, 1000.0, 250.0, 24.0 },
    };
    for (const auto& c : cases)
    {
        // Each frequency gets its own fresh rig, so both measurements start from the same reset
        // state.
        UnitRig a (48000.0), b (48000.0);
        for (auto* rig : { &a, &b })
        {
            rig->set ("_cf", (float) dualmodel::cutoffValue (c.cutoffHz));
            rig->set ("_slope", (float) c.slope);
            rig->set ("_type", (float) c.type);
        }
        // The dB difference across one octave is the measured slope, allowed 1.5 dB either way.
        const double slope = decibels (b.rig.gainAt (2.0 * c.lowHz, 0, 1.0, 0.1f)) - decibels (a.rig.gainAt (c.lowHz, 0, 1.0, 0.1f));
        EXPECT_NEAR (slope, c.expectedDbPerOctave, 1.5) << "slope " << c.slope << ", type " << c.type;
    }
}

TEST (KaDual_UnitProcess, OneChannelBlockFiltersChannelZeroWithoutPanOrOffset)
{
    UnitRig rig;
    rig.set ("_cf", (float) dualmodel::cutoffValue (500.0));
    rig.set ("_offset", 1.0f);
    rig.set ("_pan", 0.1f);
    rig.set ("_level", 1.0f);
    // There is no centrePan factor and the response is the plain 500 Hz one: the single channel
    // sees neither pan 0.1 nor the one-octave offset, only the level gain.
    const double expected = dualmodel::gain (0, 500.0, 1000.0, 44100.0) * KaDual_UnitProcess::levelGainFor (1.0f);
    EXPECT_NEAR (decibels (rig.rig.gainAt (1000.0, 0, 1.0, 0.01f, 1)), decibels (expected), 0.1);
}

TEST (KaDual_UnitProcess, LevelSilencesPassesAtUnityAndScales)
{
    for (float level : { 0.0f, 0.25f, 1.0f })
    {
        UnitRig reference, rig;
        rig.set ("_level", level);
        // The comparison below holds sample by sample only if the two noise calls fill identical
        // buffers.
        auto a = katest::Signals::make (2, 44100), b = katest::Signals::make (2, 44100);
        katest::Signals::noise (a, 0.2f);
        katest::Signals::noise (b, 0.2f);
        reference.rig.run (a);
        rig.rig.run (b);

        // After the 26-block ramp the ratio is the level's gain, sample by sample.
        const double expected = KaDual_UnitProcess::levelGainFor (level);
        // Every 97th sample is checked, with an absolute floor of 1e-5 so that level 0 can be held
        // to near-silence.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 26 * 512; i < 44100; i += 97)
                ASSERT_NEAR (b.getSample (ch, i), expected * a.getSample (ch, i), 1.0e-5 + 1.0e-5 * std::abs (expected * a.getSample (ch, i)))
                    << "level " << level << ", channel " << ch << ", sample " << i;
    }
}

TEST (KaDual_UnitProcess, ConstantModulatedLevelSettlesToItsExactValue)
{
    // Level 0.5 (gain 1) with slot 1 at 0.5 through depth 0.5 gives 1 + 0.25 through the 20 Hz
    // smoother; an unmodulated twin at gain 1.25 sees the same ladder output.
    const float twinLevel = std::pow ((float) (20.0 * std::log10 (1.25) / 24.0), 0.25f);
    ASSERT_NEAR (KaDual_UnitProcess::levelGainFor (twinLevel), 1.25f, 1.0e-5f);

    for (double rate : { 44100.0, 96000.0 })
    {
        UnitRig modulated (rate), twin (rate);
        // 0.75 is depth 0.5 on slot 1, whose value is set to 0.5.
        modulated.set ("_level_mod1", 0.75f);
        modulated.rig.setModulation (0.5f);
        twin.set ("_level", twinLevel);

        const int length = (int) rate;
        auto a = katest::Signals::make (2, length), b = katest::Signals::make (2, length);
        katest::Signals::sine (a, 300.0, rate, 0.3f);
        katest::Signals::sine (b, 300.0, rate, 0.3f);
        modulated.rig.run (a);
        twin.rig.run (b);

        // Only the last quarter is compared, after the modulated gain has settled.
        const int tail = length / 4;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (katest::Measure::rms (a, ch, length - tail) / katest::Measure::rms (b, ch, length - tail), 1.0, 1.0e-4) << rate << " Hz, channel " << ch;
    }
}

TEST (KaDual_UnitProcess, EngagingLevelModulationDoesNotDuckTheRunningUnit)
{
    // A depth just off zero changes the gain only slightly around its level.
    UnitRig rig, twin;
    rig.rig.setModulation (0.5f);
    twin.rig.setModulation (0.5f);
    const int length = 44100;
    auto a = katest::Signals::make (2, length), b = katest::Signals::make (2, length);
    katest::Signals::sine (a, 200.0, 44100.0, 0.3f);
    katest::Signals::sine (b, 200.0, 44100.0, 0.3f);

    // The depth is engaged at block 40; the twin never sees it.
    for (int start = 0, blockIndex = 0; start < length; start += 512, ++blockIndex)
    {
        if (blockIndex == 40)
            rig.set ("_level_mod1", 0.5001f);
        const int n = juce::jmin (512, length - start);
        rig.rig.processBlock (a, start, n);
        twin.rig.processBlock (b, start, n);
    }

    // Every block from the switch on must keep within 0.1 % of the twin's RMS, so no block dips
    // while the depth takes hold.
    for (int start = 40 * 512; start + 512 <= length; start += 512)
        ASSERT_NEAR (katest::Measure::rms (a, 0, start, 512) / katest::Measure::rms (b, 0, start, 512), 1.0, 1.0e-3) << "from sample " << start;
}

TEST (KaDual_UnitProcess, ModulatedPanStartsAtItsTargetAfterAReset)
{
    // Selecting Dual, a route change and switching a unit on all reset it. The first block's R/L
    // must already be the steady one, whatever the target; before, the smoother swung in from hard left.
    struct Case
    {
        float pan, depth, modulation;
        bool runFirst; // reset a running unit rather than a fresh one
    };
    const Case cases[] = {
        { 0.5f, 0.8f, 0.5f, false },
        { 0.3f, 0.7f, 0.4f, false },
        { 0.5f, 0.2f, 0.6f, true },
        { 0.8f, 0.5001f, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        // The twin pans to the centre unmodulated, so the filter's own L/R difference (the cutoff
        // glides in after a reset) cancels out of the pan measured.
        UnitRig rig, twin;
        rig.set ("_pan", c.pan);
        rig.set ("_pan_mod1", c.depth);
        rig.rig.setModulation (c.modulation);

        // Runs a fresh 300 Hz sine through both units and returns the rig's R/L ratio in dB minus
        // the twin's, taken over the last 512 samples or fewer.
        const auto panDb = [&] (int numSamples)
        {
            double ratios[2];
            for (auto* r : { &rig, &twin })
            {
                auto signal = katest::Signals::make (2, numSamples);
                katest::Signals::sine (signal, 300.0, 44100.0, 0.3f);
                r->rig.run (signal);
                const int last = juce::jmin (numSamples, 512);
                ratios[r == &rig ? 0 : 1] = decibels (katest::Measure::rms (signal, 1, numSamples - last) / katest::Measure::rms (signal, 0, numSamples - last));
            }
            return ratios[0] - ratios[1];
        };

        // A second of processing first, so the reset meets a unit that has already been running.
        if (c.runFirst)
            panDb (44100);
        rig.unit.reset();
        twin.unit.reset();
        // The first 512 samples after the reset must already show the pan that a further second of
        // running settles to.
        const double first = panDb (512);
        const double steady = panDb (44100);
        EXPECT_NEAR (first, steady, 0.1) << "pan " << c.pan << ", depth " << c.depth << ", running " << c.runFirst;
    }
}

TEST (KaDual_UnitProcess, LadderDecaysToSilenceBelowFullResonanceAndRingsAtIt)
{
    // A noise burst, then 5 s of silence at unit level 1 (+24 dB). Below the top of the resonance
    // knob the ladder must die away at every cutoff (no quantiser keeping it alive, no oscillation
    // near the top of the range); at the top (r = 1.05) it keeps ringing by design.
    struct Case
    {
        double rate;
        float cutoff, resonance;
    };
    std::vector<Case> cases;
    for (const double rate : { 44100.0, 48000.0 })
        for (const float cutoff : { 1.0f, 0.5f })
            for (const float resonance : { 0.6f, 0.9f, 0.99f, 1.0f })
                cases.push_back ({ rate, cutoff, resonance });

    for (const auto& c : cases)
    {
        UnitRig rig (c.rate, 512);
        rig.set ("_cf", c.cutoff);
        rig.set ("_reso", c.resonance);
        rig.set ("_level", 1.0f);

        // 0.1 s of noise followed by 5.1 s of silence; the peak is read from the final 0.1 s.
        const int burst = (int) (0.1 * c.rate), length = burst + (int) (5.1 * c.rate);
        auto signal = katest::Signals::make (2, length);
        auto noise = katest::Signals::make (2, burst);
        katest::Signals::noise (noise, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            signal.copyFrom (ch, 0, noise, ch, 0, burst);
        rig.rig.run (signal);

        const int tail = (int) (0.1 * c.rate);
        const float peak = juce::jmax (katest::Measure::peak (signal, 0, length - tail), katest::Measure::peak (signal, 1, length - tail));
        const std::string what = "rate " + std::to_string ((int) c.rate) + ", cutoff " + std::to_string (c.cutoff) + ", resonance " + std::to_string (c.resonance);
        // Below full resonance the tail must fall under −140 dB; at 1.0 it must still be above −20
        // dB.
        if (c.resonance < 1.0f)
            EXPECT_LT (decibels (peak), -140.0) << what;
        else
            EXPECT_GT (decibels (peak), -20.0) << what;
    }
}

TEST (KaDual_UnitProcess, ModulationReachesCutoffOffsetAndLevel)
{
    UnitRig rig, twin;
    for (auto* r : { &rig, &twin })
    {
        r->set ("_cf", 0.3f);
        r->set ("_cf_mod1", 1.0f);     // depth 1 on slot 1
        r->set ("_offset_mod2", 1.0f); // depth 1 on slot 2
        // Slot 1 at 0.4 and slot 2 at 0.5: the cutoff target becomes 0.3 + 0.4 × 1 = 0.7.
        r->rig.setModulation (0.4f, 0.5f);
    }
    rig.set ("_level_mod2", 0.0f); // depth -1 on slot 2: gain 1 x (1 - 0.5)
    // 100 blocks of silence let the cutoff glide and the offset and level ramps finish before
    // anything is read.
    rig.settle (100);
    twin.settle (100);

    // The float glide stops within about 1e-4 of its target.
    EXPECT_NEAR (rig.unit.getLadder().getSmoothedCutoff(), 0.7f, 5.0e-4f);
    EXPECT_FLOAT_EQ (rig.unit.getCurrentOffset(), 1.0f); // 0.5 + 0.5, a range of one octave
    // Channel 1's cutoff is twice channel 0's, a one-octave offset.
    EXPECT_NEAR (rig.unit.getLadder().getCutoffHz (1) / rig.unit.getLadder().getCutoffHz (0), 2.0, 1.0e-3);

    auto a = katest::Signals::make (2, 8192), b = katest::Signals::make (2, 8192);
    katest::Signals::noise (a, 0.3f);
    katest::Signals::noise (b, 0.3f);
    rig.rig.run (a);
    twin.rig.run (b);
    // The twin differs only in the level depth, so a 0.5 ratio shows the level modulation alone.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (katest::Measure::rms (a, ch, 4096) / katest::Measure::rms (b, ch, 4096), 0.5, 1.0e-4) << "channel " << ch;
}

TEST (KaDual_UnitProcess, SlopeOrTypeChangeClearsTheLadderAtTheNextBlock)
{
    UnitRig rig;
    auto noise = katest::Signals::make (2, 512);
    katest::Signals::noise (noise, 0.5f);
    rig.rig.run (noise);
    ASSERT_TRUE (rig.unit.getLadder().hasState());

    struct Step
    {
        const char* suffix;
        float value;
        int response;
    };
    // Slope 1 gives response 2, then type 1 gives 3, then slope 0 gives 1.
    for (const auto& step : { Step{ "_slope", 1.0f, 2 }, Step{ "_type", 1.0f, 3 }, Step{ "_slope", 0.0f, 1 } })
    {
        rig.set (step.suffix, step.value);
        // The ladder keeps its state and old response until processing starts the next block.
        EXPECT_TRUE (rig.unit.getLadder().hasState()) << step.suffix << ": not cleared before the next block";
        EXPECT_NE (rig.unit.getLadder().getResponse(), step.response) << step.suffix;

        katest::Signals::noise (noise, 0.5f);
        rig.rig.run (noise);
        EXPECT_EQ (rig.unit.getLadder().getResponse(), step.response) << step.suffix;
    }
}

TEST (KaDual_UnitProcess, NonFiniteInputCountsAsSilence)
{
    UnitRig rig, twin;
    auto a = katest::Signals::make (2, 512 * 8), b = katest::Signals::make (2, 512 * 8);
    katest::Signals::sine (a, 440.0, 44100.0, 0.5f);
    katest::Signals::sine (b, 440.0, 44100.0, 0.5f);
    // NaN and infinity go where the twin has zeros; the outputs must match bit for bit.
    a.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    a.setSample (1, 300, std::numeric_limits<float>::infinity());
    b.setSample (0, 100, 0.0f);
    b.setSample (1, 300, 0.0f);
    rig.rig.run (a);
    twin.rig.run (b);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST (KaDual_UnitProcess, ProcessAllocatesNothing)
{
    // Two rate and block-size pairs, with modulation on every target and drive and resonance
    // raised.
    for (const auto& [rate, block] : { std::pair<double, int>{ 48000.0, 512 }, { 96000.0, 64 } })
    {
        UnitRig rig (rate, block);
        rig.set ("_slope", 1.0f);
        rig.set ("_drive", 0.6f);
        rig.set ("_reso", 0.8f);
        for (const char* id : { "_cf_mod1", "_offset_mod2", "_pan_mod1", "_level_mod2" })
            rig.set (id, 0.8f);
        rig.rig.setModulation (0.3f, -0.6f);
        auto signal = katest::Signals::make (2, block * 40);
        katest::Signals::noise (signal, 0.5f);

        const auto typeId = rig.prefix + "_type";

        // Counts allocations across processing, a response change between runs, and a reset; none
        // may occur.
        katest::AllocationCounter counter;
        rig.rig.run (signal);
        rig.unit.parameterChanged (typeId, 1.0f);
        rig.rig.run (signal);
        rig.unit.reset();
        EXPECT_EQ (counter.count(), 0u) << rate << " Hz, block " << block;
    }
}
} // namespace
