/*
 * Tests the resonant filter engine: three band-pass bands mixed to stereo by mode and spread,
 * their cutoffs swept by two LFOs and an envelope follower, an optional drive stage in front, and
 * each block's sweeps written to the engine's target channels. ResoRig sets the oversampling
 * factor to 1, initializes, loads every "reso_" default from ParamDefTable, applies the test's
 * settings, prepares with a ten-channel target buffer and resets; blocks then run with a
 * modulation buffer the test fills and an optional host position. Expected figures come from
 * worked mappings, the closed-form band response in bandResponse and the small-signal drive gain
 * in driveGain, compared against Goertzel gains, pan gains and the swept target channels.
 */
#include "filters/KaTrivex_FilterModeEngine_Reso.h"
#include "filters/KaTrivex_FilterModeFactory.h"
#include "processor/ParamDefTable.h"
#include "support/AllocationCounter.h"
#include "support/EngineRunner.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<juce::String, float>>;
using Complex = std::complex<double>;

// 0.7 x 1.85 = 1.295: the factor by which every band mix is scaled in the expected output gains.
constexpr double pathGain = 0.7 * 1.85;

/** One band's response on the 2x stream at signalHz (cutoff value v, damping k, base rate). */
Complex bandResponse (float cutoffValue, double signalHz, double rate, double k)
{
    const double pi = juce::MathConstants<double>::pi;
    // Prewarped cutoff of the band, with the tangent's argument held at 1 at most.
    const double g = std::tan (juce::jmin (pi * KaReso_BandPass::cutoffHz (cutoffValue) / rate, 1.0));
    // Frequency normalised to the band's cutoff, evaluated at twice the base rate. With signalHz
    // at twice the cutoff in Hz and the cap not reached, w is exactly 1.
    const double w = std::tan (pi * signalHz / (2.0 * rate)) / g;
    // Second-order band-pass jw / (1 - w^2 + jkw): at w = 1 it is 1 / k, the band's peak gain.
    return Complex (0.0, w) / Complex (1.0 - w * w, k * w);
}

/** The small-signal gain of the drive stage at drive w: x / shaper (x limited to pi / 2). */
double driveGain (float w)
{
    // The amount 29w^2 + 1 runs from 1 at drive 0 to 30 at drive 1, scaled by 0.31415927, so x
    // runs from about 0.3142 to about 9.42.
    const float x = (29.0f * w * w + 1.0f) * 0.31415927f;
    // The shaper's argument is held at pi / 2 while x itself is not, so large drive values give
    // small-signal gains well above 1. At w = 0 the ratio is about 1.0166, as the drive test
    // checks.
    return x / kaFastSineShaper (juce::jmin (x, 1.5707964f));
}

/** The engine as the main engine drives it: initialised, given every "reso_" default (then the
    test's own settings), prepared, handed the ten-channel target buffer, reset; then blocks with a
    modulation buffer the test fills. */
struct ResoRig
{
    // The settings in `before` are sent after the table defaults and before prepare, as the main
    // engine sends saved values; channels = 1 gives a mono preparation.
    explicit ResoRig (double rate = 44100.0, int block = 512, const Settings& before = {}, int channels = 2)
        : sampleRate (rate)
        , blockSize (block)
        , targets (10, block)
        , modBuffer (2, block + 1)
        , silence (2, block)
    {
        // Set before initialize, so the engine is built at a rate factor of 1.
        engine.oversamplingFactor = 1;
        engine.initialize();
        ParamDefTable table;
        // paramIds and defaultValues are indexed alike; only IDs starting with "reso_" belong to
        // this engine.
        for (int i = 0; i < table.paramIds.size(); ++i)
            if (table.paramIds[i].startsWith ("reso_"))
                engine.parameterChanged (table.paramIds[i], table.defaultValues[i]);
        for (const auto& [id, value] : before)
            engine.parameterChanged (id, value);
        prepare (channels);
        modBuffer.clear();
    }

    // Can be called again to prepare once more; the target buffer is handed over again and the
    // engine reset each time.
    void prepare (int channels = 2)
    {
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
        engine.setModTargetBuffers (targets.getArrayOfWritePointers(), blockSize, 10);
        engine.reset();
    }

    void set (const juce::String& id, float value) { engine.parameterChanged (id, value); }

    void setModulation (float slot1, float slot2 = 0.0f)
    {
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (0), slot1, modBuffer.getNumSamples());
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (1), slot2, modBuffer.getNumSamples());
    }

    // Without a host position the engine sees position 0 with transport stopped.
    void processBlock (juce::AudioBuffer<float>& signal, int start, int n, float ppq = 0.0f, bool playing = false)
    {
        // The channel count comes from the buffer, so a one-channel signal exercises the mono
        // path.
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), (size_t) signal.getNumChannels(), (size_t) start, (size_t) n);
        juce::dsp::ProcessContextReplacing<float> context (block);
        engine.process (context, modBuffer, ppq, playing, n);
    }

    /** Whole blocks over the signal; `each` sees every block's start and length afterwards. */
    template <typename Each>
    void run (juce::AudioBuffer<float>& signal, Each&& each)
    {
        // `each` runs after each block because the target channels hold only the block just
        // processed and are overwritten by the next.
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
            processBlock (signal, start, n);
            each (start, n);
        }
    }

    void run (juce::AudioBuffer<float>& signal)
    {
        run (signal, [] (int, int) {});
    }

    /** Blocks of silence from a buffer made once, so running them allocates nothing. */
    void runSilence (int numBlocks)
    {
        // The buffer is cleared every time because process writes its output into it.
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::clear (silence.getWritePointer (ch), blockSize);
            processBlock (silence, 0, blockSize);
        }
    }

    /** Gains of both channels for a quiet sine after `seconds`, over the last 0.4 s. */
    std::pair<double, double> gainsAt (double hz, double seconds = 1.0, float amplitude = 0.01f, int channels = 2)
    {
        // The first 0.6 s of a 1 s run settle the smoothers; Goertzel magnitudes over the last 0.4
        // s divided by the input amplitude give each channel's gain at hz.
        auto signal = katest::Signals::make (channels, (int) (sampleRate * seconds));
        katest::Signals::sine (signal, hz, sampleRate, amplitude);
        run (signal);
        const int length = (int) (0.4 * sampleRate);
        const int start = signal.getNumSamples() - length;
        // With one channel, channels - 1 is 0, so both readings come from the same channel.
        return { katest::Measure::goertzel (signal, 0, hz, sampleRate, start, length) / amplitude,
                 katest::Measure::goertzel (signal, channels - 1, hz, sampleRate, start, length) / amplitude };
    }

    // Target channel `band` holds the sweep the engine wrote for that band in the last block.
    [[nodiscard]] const float* sweep (int band) const { return targets.getReadPointer (band); }

    const double sampleRate;
    const int blockSize;
    KaTrivex_FilterModeEngine_Reso engine;
    juce::AudioBuffer<float> targets, modBuffer, silence;
};

// Fractional part, also for negative x: frac (-0.25) = 0.75.
double frac (double x) { return x - std::floor (x); }
} // namespace

// Checks the mappings from parameter values to times and rates against worked figures, including
// the fallbacks for non-finite or degenerate follower inputs.
TEST (KaTrivex_FilterModeEngine_Reso, ParameterMappingsMatchTheirWorkedFigures)
{
    // Value 0 gives 0.00825 s and 0.5 gives 0.033 s; 0.25 lands exactly halfway between them,
    // 0.020625 s, and value 1 gives 16 x 0.033 = 0.528 s.
    EXPECT_NEAR (KaTrivex_FilterModeEngine_Reso::smoothingTimeFor (0.0f), 0.00825f, 1.0e-7f);
    EXPECT_NEAR (KaTrivex_FilterModeEngine_Reso::smoothingTimeFor (0.5f), 0.033f, 1.0e-7f);
    EXPECT_NEAR (KaTrivex_FilterModeEngine_Reso::smoothingTimeFor (1.0f), 0.528f, 1.0e-6f);
    EXPECT_NEAR (KaTrivex_FilterModeEngine_Reso::smoothingTimeFor (0.25f), 0.5f * 0.02475f + 0.00825f, 1.0e-7f);

    // Free LFO rates: 0.01 x 2000^v, LFO 2 at 1.3 times.
    struct RateCase
    {
        float value;
        double hz;
    };
    // 0.01 x 2000^v: v = 0.5 gives 0.01 x 44.72, about 0.447 Hz; v = 1 gives 20 Hz, with LFO 2 at
    // 1.3 times, 26 Hz.
    for (const auto& c : { RateCase{ 0.0f, 0.01 }, RateCase{ 0.5f, 0.01 * std::sqrt (2000.0) }, RateCase{ 1.0f, 20.0 } })
    {
        ResoRig rig;
        rig.set ("reso_lfo_rate", c.value);
        EXPECT_NEAR (rig.engine.getLfo (0).getRateTarget(), c.hz, c.hz * 1.0e-5) << "rate value " << c.value;
        EXPECT_NEAR (rig.engine.getLfo (1).getRateTarget(), 1.3 * c.hz, c.hz * 1.3e-5) << "rate value " << c.value;
    }
    EXPECT_NEAR (0.01 * std::sqrt (2000.0), 0.447, 1.0e-3);

    // Synced, both LFOs take the division rate; back to free, the stored rate value comes back.
    ResoRig rig;
    // The free rate is set to its top (20 Hz) before sync is switched on.
    rig.set ("reso_lfo_rate", 1.0f);
    rig.set ("reso_lfo_sync", 1.0f);
    rig.set ("reso_lfo_rate", 0.0f); // while synced: only stored
    // Synced, both LFOs run at the same 2 Hz from the default division; the rate value 0 sent
    // while synced changes no LFO.
    EXPECT_NEAR (rig.engine.getLfo (0).getRateTarget(), 2.0f, 1.0e-5f);
    EXPECT_NEAR (rig.engine.getLfo (1).getRateTarget(), 2.0f, 1.0e-5f);
    rig.set ("reso_lfo_syncrate", 26.0f);
    // A new division reaches LFO 2 too, at the same rate as LFO 1 rather than 1.3 times it.
    EXPECT_NEAR (rig.engine.getLfo (1).getRateTarget(), 0.03125f, 1.0e-7f);
    rig.set ("reso_lfo_sync", 0.0f);
    // Back to free running, the value 0 stored while synced takes effect: 0.01 Hz and 0.013 Hz.
    EXPECT_NEAR (rig.engine.getLfo (0).getRateTarget(), 0.01f, 1.0e-7f);
    EXPECT_NEAR (rig.engine.getLfo (1).getRateTarget(), 0.013f, 1.0e-7f);

    // Follower: attack 0.5 and release 0.5 give 0.0519 s and 0.248 s; +2 dB gain is 1.2589.
    const double curveHalf = (std::sqrt (20.0) - 1.0) / 19.0;
    // The curve (20^v - 1) / 19 at v = 0.5 is (4.472 - 1) / 19, about 0.1827; attack 0.1827 x 0.12
    // + 0.03 is about 0.0519 s and release 0.1827 x 0.92 + 0.08 is about 0.248 s.
    EXPECT_NEAR (curveHalf * 0.12 + 0.03, 0.0519, 1.0e-4);
    EXPECT_NEAR (curveHalf * 0.92 + 0.08, 0.248, 1.0e-3);
    // The per-sample coefficient is exp (-1 / (time x rate)): 0.05 s at 44100 Hz is 2205 samples.
    EXPECT_NEAR (KaTrivex_FilterModeEngine_Reso::followerCoefficient (0.05, 44100.0), std::exp (-1.0 / 2205.0), 1.0e-7);
    // A NaN rate gives exactly 0.99 rather than a non-finite coefficient.
    EXPECT_EQ (KaTrivex_FilterModeEngine_Reso::followerCoefficient (0.05, std::numeric_limits<double>::quiet_NaN()), 0.99f);
    // A tiny negative time at a tiny rate also falls back to 0.99.
    EXPECT_EQ (KaTrivex_FilterModeEngine_Reso::followerCoefficient (-1.0e-300, 1.0e-300), 0.99f);
}

// With every default the engine reports a latency of 2 and zeroes each of its own target channels,
// leaving the rest alone.
TEST (KaTrivex_FilterModeEngine_Reso, DefaultsLeaveEveryTargetChannelAtZeroAndReportLatencyTwo)
{
    ResoRig rig;
    EXPECT_EQ (rig.engine.getLatencySamples(), 2);

    // All ten channels start at 7 so that any channel the engine never writes still shows 7.
    for (int ch = 0; ch < 10; ++ch)
        juce::FloatVectorOperations::fill (rig.targets.getWritePointer (ch), 7.0f, rig.blockSize);
    auto signal = katest::Signals::make (2, 512);
    katest::Signals::noise (signal, 0.8f);
    rig.processBlock (signal, 0, 512);

    // One block with default settings writes zero to every channel below numTargets.
    for (int ch = 0; ch < KaTrivex_FilterModeEngine_Reso::numTargets; ++ch)
        EXPECT_EQ (katest::Measure::peak (rig.targets, ch), 0.0f) << "target " << ch;
    // Channel 7 still reads 7, so the engine writes no further than its own targets.
    EXPECT_EQ (katest::Measure::peak (rig.targets, 7), 7.0f) << "channels past the engine's targets are not its own";
}

TEST (KaTrivex_FilterModeEngine_Reso, BandsMixToStereoByModeAndSpreadWithPathGainOnePointTwoNineFive)
{
    // Three bands apart (cutoff values 0.25, 0.5, 0.75), resonance 0.5; each sine sits at a band's
    // centre on the 2x stream. Expected: 1.295 x |0.707 centre + H lean-left + W lean-right| (swapped
    // on the right), with the bands' exact trapezoidal responses.
    const float cutoffs[3] = { 0.25f, 0.5f, 0.75f };
    // Damping for resonance 0.5, shared by all three bands in the expected responses.
    const double k = KaReso_BandPass::dampingForResonance (0.5f);
    // Per mode: the band heard in the centre, the one leaning left and the one leaning right. Mode
    // 0 puts band 1 centre; mode 1 puts band 2 centre with band 1 left; mode 2 puts band 3 centre
    // with band 2 right.
    const int centreOf[3] = { 0, 1, 2 }, leftOf[3] = { 1, 0, 0 }, rightOf[3] = { 2, 2, 1 };

    for (int mode = 0; mode < 3; ++mode)
        for (float spread : { 0.0f, 1.0f })
            for (int b = 0; b < 3; ++b)
            {
                // Twice the cutoff in Hz makes bandResponse's w equal 1 for band b, so each sine
                // sits on one band's peak.
                const double hz = 2.0 * KaReso_BandPass::cutoffHz (cutoffs[b]);
                ResoRig rig (44100.0, 512, { { "reso_mode", (float) mode }, { "reso_bp1", cutoffs[0] }, { "reso_bp2", cutoffs[1] }, { "reso_bp3", cutoffs[2] }, { "reso_reso", 0.5f }, { "reso_sprd", spread } });
                const auto [left, right] = rig.gainsAt (hz, 1.0);
                // The pan gains after the run are the settled spread gains: 0.707 and 0.707 at
                // spread 0, high and low at spread 1.
                const auto [high, low] = rig.engine.getPanGains();

                Complex bands[3];
                for (int i = 0; i < 3; ++i)
                    bands[i] = bandResponse (cutoffs[i], hz, 44100.0, k);
                const Complex centre = 0.707 * bands[centreOf[mode]];
                // Left weights the left-leaning band by the high gain and the right-leaning band
                // by the low gain; the right channel swaps the two.
                const double expectedLeft = pathGain * std::abs (centre + (double) high * bands[leftOf[mode]] + (double) low * bands[rightOf[mode]]);
                const double expectedRight = pathGain * std::abs (centre + (double) low * bands[leftOf[mode]] + (double) high * bands[rightOf[mode]]);

                // 1.5 % tolerance on each channel's gain.
                EXPECT_NEAR (left, expectedLeft, expectedLeft * 0.015) << "mode " << mode << " spread " << spread << " band " << b + 1 << " left";
                EXPECT_NEAR (right, expectedRight, expectedRight * 0.015) << "mode " << mode << " spread " << spread << " band " << b + 1 << " right";
            }

    // One channel: 1.295 x 0.707 x the sum of the three bands.
    const double hz = 2.0 * KaReso_BandPass::cutoffHz (0.5f);
    // A one-channel preparation: spread 1 has no effect, and all three bands sum at the centre
    // weight 0.707.
    ResoRig mono (44100.0, 512, { { "reso_bp1", 0.25f }, { "reso_bp3", 0.75f }, { "reso_reso", 0.5f }, { "reso_sprd", 1.0f } }, 1);
    const Complex sum = bandResponse (0.25f, hz, 44100.0, k) + bandResponse (0.5f, hz, 44100.0, k) + bandResponse (0.75f, hz, 44100.0, k);
    const double expected = pathGain * 0.707 * std::abs (sum);
    EXPECT_NEAR (mono.gainsAt (hz, 1.0, 0.01f, 1).first, expected, expected * 0.015) << "mono";
}

TEST (KaTrivex_FilterModeEngine_Reso, SpreadGainsComeFromTheSquareRootTable)
{
    // Before any block the pan gains are exactly 0.707; after the first block they come from the
    // table, sqrt (0.5) to within 1e-4.
    ResoRig rig;
    auto [high, low] = rig.engine.getPanGains();
    EXPECT_EQ (high, 0.707f);
    EXPECT_EQ (low, 0.707f);

    rig.runSilence (1);
    std::tie (high, low) = rig.engine.getPanGains();
    EXPECT_NEAR (high, 0.7071f, 1.0e-4f);
    EXPECT_NEAR (low, 0.7071f, 1.0e-4f);

    // floor (0.0009 x 44100) = 39 blocks to full spread (clamped at 0.9999: s = 0.989951).
    rig.set ("reso_sprd", 1.0f);
    // Spread s = 0.49 x spread + 0.5, with spread held at 0.9999, gives 0.989951. After 38 of the
    // 39 blocks the high gain is still below 0.99.
    rig.runSilence (38);
    EXPECT_LT (rig.engine.getPanGains().first, 0.99f);
    rig.runSilence (1);
    std::tie (high, low) = rig.engine.getPanGains();
    // High is about sqrt (0.989951) = 0.99496. Low reads 1 - s = 0.010049 from the table: position
    // 1.276, so 0.724 x sqrt (1/127) + 0.276 x sqrt (2/127), about 0.0989, just below the exact
    // root 0.1002.
    EXPECT_NEAR (high, 0.99496f, 1.0e-4f);
    EXPECT_NEAR (low, 0.0989f, 1.0e-4f);
}

// A new preparation during a spread glide must leave pan gains that match the target spread, not
// the partial glide.
TEST (KaTrivex_FilterModeEngine_Reso, PreparingDuringASpreadGlideLeavesGainsThatMatchTheSpread)
{
    ResoRig rig;
    rig.runSilence (2);
    rig.set ("reso_sprd", 1.0f);
    rig.runSilence (10);
    // Ten of the 39 blocks in, the high gain is partway between 0.7071 and 0.995.
    const float midGlide = rig.engine.getPanGains().first;
    EXPECT_GT (midGlide, 0.72f);
    EXPECT_LT (midGlide, 0.95f);

    // The host prepares again (the ramp jumps to its target): the next block plays full spread.
    rig.prepare();
    rig.runSilence (1);
    const auto [high, low] = rig.engine.getPanGains();
    EXPECT_NEAR (high, 0.99496f, 1.0e-4f);
    EXPECT_NEAR (low, 0.0989f, 1.0e-4f);

    // And back to no spread through a preparation at another rate.
    rig.set ("reso_sprd", 0.0f);
    // Five blocks into a glide back toward no spread, the engine is prepared at 96 kHz and reset.
    rig.runSilence (5);
    rig.engine.prepare ({ 96000.0, 512, 2 });
    rig.engine.reset();
    rig.runSilence (1);
    // The first block after that preparation is already at no spread on both sides.
    EXPECT_NEAR (rig.engine.getPanGains().first, 0.7071f, 1.0e-4f);
    EXPECT_NEAR (rig.engine.getPanGains().second, 0.7071f, 1.0e-4f);
}

// Each mode routes the two LFOs to the three bands in its own way; the target channels show the
// resulting sweeps.
TEST (KaTrivex_FilterModeEngine_Reso, LfosSweepTheBandsByRouting)
{
    // Rising-ramp waves, LFO 1 at 20 Hz and LFO 2 at 26 Hz, depth 1 (ramped in over 24 blocks).
    for (int mode = 0; mode < 3; ++mode)
    {
        // Wave 2 with rate value 1: LFO 1 at 20 Hz and LFO 2 at 26 Hz, at full depth.
        ResoRig rig (48000.0, 512, { { "reso_mode", (float) mode }, { "reso_lfo_wave", 2.0f }, { "reso_lfo_rate", 1.0f }, { "reso_lfo_dep", 1.0f } });
        // The depth ramp ends after 24 blocks; the 31st block, block 30 from sample 15360, is the
        // one checked.
        rig.runSilence (31);

        const int start = 30 * 512;
        for (int i = 0; i < 512; i += 7)
        {
            // LFO 1 reads as frac (t x 20 Hz), from 0 to 1; LFO 2 reads as 2 frac (t x 26 Hz) - 1,
            // from -1 to 1.
            const double l1 = frac ((start + i) * 20.0 / 48000.0);
            const double l2 = 2.0 * frac ((start + i) * 26.0 / 48000.0) - 1.0;
            // Mode 0 sends LFO 1 to all bands; mode 1 sends LFO 2 to band 2 and inverted LFO 1 to
            // band 3; mode 2 swaps those two bands.
            const double expected[3][3] = { { l1, l1, l1 }, { l1, l2, -l1 }, { l1, -l1, l2 } };
            for (int b = 0; b < 3; ++b)
                ASSERT_NEAR (rig.sweep (b)[i], expected[mode][b], 2.0e-3) << "mode " << mode << " band " << b + 1 << " sample " << i;
        }
    }
}

// In mode 0 at spread 0 the two channels come out bit for bit equal, even with a moving LFO and
// resonance set.
TEST (KaTrivex_FilterModeEngine_Reso, ModeZeroWithoutSpreadIsIdenticalOnBothSides)
{
    ResoRig rig (48000.0, 256, { { "reso_lfo_dep", 1.0f }, { "reso_lfo_rate", 0.8f }, { "reso_reso", 0.7f }, { "reso_bp2", 0.3f }, { "reso_bp3", 0.7f } });
    auto signal = katest::Signals::make (2, 48000);
    katest::Signals::noise (signal, 0.5f);
    rig.run (signal);

    for (int i = 0; i < signal.getNumSamples(); ++i)
        ASSERT_EQ (signal.getSample (0, i), signal.getSample (1, i)) << "sample " << i;
    // The output is not silent, so the equality means something.
    EXPECT_GT (katest::Measure::rms (signal, 0), 0.01);
}

// While playing, a synced LFO takes its phase from the host position each block; once stopped, it
// runs on at the division rate of the current tempo, never slower than 10 BPM.
TEST (KaTrivex_FilterModeEngine_Reso, SyncedLfoLocksToTheHostPositionAndFollowsTheTempo)
{
    // Division 12 is one cycle per beat: 2 Hz at 120 BPM.
    ResoRig rig (48000.0, 512, { { "reso_lfo_wave", 2.0f }, { "reso_lfo_sync", 1.0f }, { "reso_lfo_syncrate", 12.0f }, { "reso_lfo_dep", 1.0f } });
    rig.engine.setBpm (120.0f);
    auto silence = katest::Signals::make (2, 512);

    // Playing: each block starts from the host position (1/4 is one cycle per beat).
    for (int b = 0; b < 30; ++b)
        rig.processBlock (silence, 0, 512, 0.37f * (float) b, true);
    // The host position 3.5 beats puts the ramp at 0.5, and from there it climbs 2 / 48000 per
    // sample.
    rig.processBlock (silence, 0, 512, 3.5f, true);
    for (int i = 0; i < 512; i += 11)
        ASSERT_NEAR (rig.sweep (0)[i], frac (0.5 + i * 2.0 / 48000.0), 1.0e-4) << "sample " << i;

    // Stopped, it runs on at the division rate of the tempo in force (at least 10 BPM).
    struct Case
    {
        // 90 BPM gives 1.5 Hz; 0 and 5 BPM are both raised to 10 BPM, 1/6 Hz.
        float bpm;
        double hz;
    };
    for (const auto& c : { Case{ 90.0f, 1.5 }, Case{ 120.0f, 2.0 }, Case{ 0.0f, 10.0 / 60.0 }, Case{ 5.0f, 10.0 / 60.0 } })
    {
        rig.engine.setBpm (c.bpm);
        rig.processBlock (silence, 0, 512); // the rate glides in over 48 samples
        rig.processBlock (silence, 0, 512);
        // frac absorbs a wrap of the ramp between samples 200 and 300. At 2 Hz the 100-sample step
        // is 100 x 2 / 48000, about 0.00417.
        const double step = (double) rig.sweep (0)[300] - rig.sweep (0)[200];
        EXPECT_NEAR (frac (step), 100.0 * c.hz / 48000.0, 1.0e-5) << c.bpm << " BPM";
    }
}

// The smoothing value sets the glide coefficient of every band; the phase offset shifts a synced
// sweep from its host-locked start.
TEST (KaTrivex_FilterModeEngine_Reso, CutoffSmoothingReachesEveryBandAndPhaseShiftsTheSyncedSweep)
{
    // Glide coefficient ln 2 / (rate x rate factor x time); the rig's rate factor is 1.
    ResoRig rig;
    // Only the two ends of the range are checked.
    for (float value : { 0.0f, 1.0f })
    {
        rig.set ("reso_cfsmooth", value);
        // Value 0: 0.693147 / (44100 x 0.00825), about 0.001905 per sample.
        const float expected = 0.693147f / (44100.0f * KaTrivex_FilterModeEngine_Reso::smoothingTimeFor (value));
        for (int b = 0; b < KaTrivex_FilterModeEngine_Reso::numBands; ++b)
            EXPECT_NEAR (rig.engine.getBand (b).getSmoothingCoefficient(), expected, expected * 1.0e-5f) << "band " << b << ", value " << value;
    }

    // A quarter-cycle offset moves the synced saw a quarter on from where the host position puts it.
    ResoRig synced (48000.0, 512, { { "reso_lfo_wave", 2.0f }, { "reso_lfo_sync", 1.0f }, { "reso_lfo_syncrate", 12.0f }, { "reso_lfo_dep", 1.0f }, { "reso_lfo_phase", 0.25f } });
    // Same sync setup as before with a quarter-cycle offset: the block at 3.5 beats starts at frac
    // (0.5 + 0.25) = 0.75.
    synced.engine.setBpm (120.0f);
    auto silence = katest::Signals::make (2, 512);
    for (int b = 0; b < 30; ++b)
        synced.processBlock (silence, 0, 512, 0.37f * (float) b, true);
    synced.processBlock (silence, 0, 512, 3.5f, true);
    for (int i = 0; i < 512; i += 11)
        ASSERT_NEAR (synced.sweep (0)[i], frac (0.75 + i * 2.0 / 48000.0), 1.0e-4) << "sample " << i;
}

// For each rate and block size, the attack and release times and the plateau must match the worked
// values when the follower settings arrive before prepare.
TEST (KaTrivex_FilterModeEngine_Reso, FollowerTimesHoldAtEveryRateFromThePreparation)
{
    // Attack and release set before the preparation, as the defaults are: the step response must
    // reach 1 - 1/e of its level after the attack time and fall to 1/e after the release time.
    struct Case
    {
        double rate;
        int block;
        float attack, release, gainValue;
    };
    // The three cases vary rate, block size, attack, release and gain together.
    const Case cases[] = {
        { 96000.0, 64, 0.5f, 0.5f, 0.0f },
        { 48000.0, 128, 1.0f, 0.0f, 1.0f },
        { 44100.0, 512, 0.0f, 1.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        ResoRig rig (c.rate, c.block, { { "reso_envf_dep", 1.0f }, { "reso_envf_atk", c.attack }, { "reso_envf_rel", c.release }, { "reso_envf_gain", c.gainValue } });
        // DC at 0.5 for the first second, then silence for the next four.
        const int onSamples = (int) c.rate, total = (int) (5.0 * c.rate);
        auto signal = katest::Signals::make (2, total);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (signal.getWritePointer (ch), 0.5f, onSamples);

        // Band 1's sweep, collected block by block, is the follower's level sample by sample.
        std::vector<float> level;
        rig.run (signal, [&] (int, int n)
                 { level.insert (level.end(), rig.sweep (0), rig.sweep (0) + n); });

        // (20^v - 1) / 19 maps 0 to 1 onto 0 to 1; attack then spans 0.03 to 0.15 s and release
        // 0.08 to 1.0 s.
        const double curveAttack = (std::pow (20.0, (double) c.attack) - 1.0) / 19.0;
        const double curveRelease = (std::pow (20.0, (double) c.release) - 1.0) / 19.0;
        const double attackSeconds = curveAttack * 0.12 + 0.03, releaseSeconds = curveRelease * 0.92 + 0.08;
        // The gain value maps 0 to 1 onto 0 to +2 dB; value 1 gives 1.2589.
        const double gain = std::pow (10.0, 2.0 * c.gainValue / 20.0);
        // 0.5 x 0.7 x 2 x 0.707, about 0.4949 times the gain: the level a 0.5 DC input settles at.
        const double plateau = 0.5 * 0.7 * 2.0 * 0.707 * gain;

        int rise = 0;
        // The first sample reaching 63.2 % of the plateau marks the attack time.
        while (rise < onSamples && level[(size_t) rise] < (1.0 - std::exp (-1.0)) * plateau)
            ++rise;
        EXPECT_NEAR (rise / c.rate, attackSeconds, attackSeconds * 0.01) << c.rate << " Hz attack";
        // After one second of input the level holds within 0.2 % of the plateau.
        EXPECT_NEAR (level[(size_t) onSamples - 1], plateau, plateau * 2.0e-3) << c.rate << " Hz plateau";

        int fall = onSamples;
        // Counts from the first silent sample until the level falls below 36.8 % of its last
        // value; the + 1 below includes that sample.
        while (fall < total && level[(size_t) fall] > level[(size_t) onSamples - 1] * std::exp (-1.0))
            ++fall;
        EXPECT_NEAR ((fall - onSamples + 1) / c.rate, releaseSeconds, releaseSeconds * 0.01) << c.rate << " Hz release";
    }
}

TEST (KaTrivex_FilterModeEngine_Reso, FollowerDepthSignMovesTheCutoffsAndARestingFollowerKeepsItsState)
{
    // Depth value 1 raises the cutoffs, 0 lowers them; both settle at +-level.
    const double level = 0.5 * 0.7 * 2.0 * 0.707;
    // Depth value v acts as 2v - 1: value 1 settles at +0.4949 on every band, value 0 at -0.4949.
    for (float depthValue : { 1.0f, 0.0f })
    {
        // Mode 1 is used, and the follower moves all three bands with the same sign.
        ResoRig rig (44100.0, 512, { { "reso_envf_dep", depthValue }, { "reso_mode", 1.0f } });
        auto signal = katest::Signals::make (2, 44100);
        katest::Signals::dc (signal, 0.5f);
        rig.run (signal);
        const double expected = (2.0 * depthValue - 1.0) * level;
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR (rig.sweep (b)[511], expected, 2.0e-3) << "depth value " << depthValue << " band " << b + 1;
    }

    // Depth 0 stops the follower: silence then leaves its state where it was.
    ResoRig rig (44100.0, 512, { { "reso_envf_dep", 1.0f } });
    auto loud = katest::Signals::make (2, 44100);
    katest::Signals::dc (loud, 0.5f);
    rig.run (loud);
    // 0.5 is depth 0: the follower stops and its sweep output is 0.
    rig.set ("reso_envf_dep", 0.5f);
    rig.runSilence (40);
    // Exactly zero after 40 silent blocks while stopped.
    EXPECT_EQ (rig.sweep (0)[0], 0.0f);
    rig.set ("reso_envf_dep", 1.0f);
    rig.runSilence (1);
    // One block after the depth returns, the sweep is back at the loud level. A follower that had
    // run on through 40 silent blocks would have decayed far below it.
    EXPECT_NEAR (rig.sweep (0)[0], level, 2.0e-3) << "picks up from the held state";
}

TEST (KaTrivex_FilterModeEngine_Reso, TargetsTakeTheMeanOfTheBlocksFirstAndLastModulation)
{
    // Slot 1 reads 0.2 at the first sample and 0.8 at the last, 0 between: the block's value is 0.5.
    const auto shapeModulation = [] (ResoRig& rig)
    {
        // Only the first and last samples of slot 1 are non-zero, so a per-sample average, about
        // 0.002, and the mean of the ends, 0.5, tell apart which one the engine takes.
        rig.modBuffer.clear();
        rig.modBuffer.setSample (0, 0, 0.2f);
        rig.modBuffer.setSample (0, rig.blockSize - 1, 0.8f);
    };

    {
        // Depth value 1 on the resonance slot: with the default resonance, 0.5 from the block
        // value puts band 3's damping at the value for resonance 0.5.
        ResoRig rig (44100.0, 512, { { "reso_reso_mod1", 1.0f } });
        shapeModulation (rig);
        rig.runSilence (20);
        EXPECT_NEAR (rig.engine.getBand (2).getDamping(), KaReso_BandPass::dampingForResonance (0.5f), 1.0e-5f) << "resonance";
    }
    {
        // Depth -1 on a block value of 0.5, over a spread of 0.6: 0.1.
        ResoRig rig (44100.0, 512, { { "reso_sprd", 0.6f }, { "reso_sprd_mod1", 0.0f } });
        // Depth value 0 is -1: spread 0.6 - 0.5 = 0.1, settled after 45 blocks, more than the
        // 39-block glide.
        shapeModulation (rig);
        rig.runSilence (45);
        // s = 0.1 x 0.49 + 0.5 = 0.549; the gains are about sqrt (0.549) = 0.741 and sqrt (0.451)
        // = 0.672, and 1e-3 covers the table's interpolation.
        const float s = 0.1f * 0.49f + 0.5f;
        EXPECT_NEAR (rig.engine.getPanGains().first, std::sqrt (s), 1.0e-3f) << "spread";
        EXPECT_NEAR (rig.engine.getPanGains().second, std::sqrt (1.0f - s), 1.0e-3f) << "spread";
    }
    {
        // Pulse wave at 0.01 Hz reads 1 for the first 50 s, so band 1's sweep is the LFO depth.
        ResoRig rig (44100.0, 512, { { "reso_lfo_wave", 6.0f }, { "reso_lfo_rate", 0.0f }, { "reso_lfodep_mod1", 1.0f } });
        // The LFO depth slot adds 0.5 to a depth of 0.
        shapeModulation (rig);
        rig.runSilence (30);
        // Band 1 reads the pulse's 1 times the depth 0.5.
        EXPECT_NEAR (rig.sweep (0)[100], 0.5f, 1.0e-5f) << "LFO depth";
    }
    {
        // Follower depth 0 plus -0.5 on a loud input: every band's sweep is -0.5 x its level.
        ResoRig rig (44100.0, 512, { { "reso_envfdep_mod1", 0.0f } });
        // Follower depth 0 is -1; the block's 0.5 from slot 1 brings it to -0.5.
        shapeModulation (rig);
        auto signal = katest::Signals::make (2, 44100);
        katest::Signals::dc (signal, 0.5f);
        rig.run (signal);
        // Band 3 settles at -0.5 x 0.4949, about -0.247.
        EXPECT_NEAR (rig.sweep (2)[511], -0.5 * 0.5 * 0.7 * 2.0 * 0.707, 2.0e-3) << "follower depth";
    }
}

// With the drive stage on, a quiet sine at band 2's centre gains what driveGain predicts for that
// drive setting; switched off, the drive setting has no effect.
TEST (KaTrivex_FilterModeEngine_Reso, DriveScalesTheSmallSignalGainByItsAmount)
{
    struct Case
    {
        float on, drive;
        double gain;
        const char* what;
    };
    // The off case uses drive 1 yet expects a ratio of 1.
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0, "off: no stage" },
        { 1.0f, 0.0f, driveGain (0.0f), "on, drive 0: amount 1, nearly transparent" },
        { 1.0f, 0.5f, driveGain (0.5f), "on, drive 0.5" },
        { 1.0f, 1.0f, driveGain (1.0f), "on, drive 1: amount 30" },
    };
    // Band 2's centre at its default cutoff of 0.5.
    const double hz = 2.0 * KaReso_BandPass::cutoffHz (0.5f);

    ResoRig reference;
    // A reference rig at defaults gives the gain without drive, and each case is measured as a
    // ratio to it; an amplitude of 0.001 keeps the shaper in its small-signal range.
    const double base = reference.gainsAt (hz, 1.0, 0.001f).first;
    for (const auto& c : cases)
    {
        ResoRig rig (44100.0, 512, { { "reso_drive_onoff", c.on }, { "reso_drive_drive", c.drive } });
        // 0.3 % tolerance on the ratio.
        EXPECT_NEAR (rig.gainsAt (hz, 1.0, 0.001f).first / base, c.gain, c.gain * 3.0e-3) << c.what;
    }
    EXPECT_NEAR (driveGain (0.0f), 1.0166, 1.0e-4);
}

// reset sets the smoothed cutoffs to 0 and clears the band filters, so the next block starts from
// silence and sweeps the cutoffs in again.
TEST (KaTrivex_FilterModeEngine_Reso, ResetClearsTheFiltersAndTheCutoffsSweepInAgain)
{
    ResoRig rig;
    auto loud = katest::Signals::make (2, 44100);
    katest::Signals::noise (loud, 0.9f);
    rig.set ("reso_reso", 1.0f);
    rig.run (loud);
    // After a loud second at full resonance, band 2's cutoff has settled at 0.5.
    EXPECT_NEAR (rig.engine.getBand (1).getSmoothedCutoff(), 0.5f, 1.0e-3f);

    rig.engine.reset();
    // Right after the reset every smoothed cutoff is exactly 0.
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (rig.engine.getBand (b).getSmoothedCutoff(), 0.0f) << "band " << b + 1;

    auto silence = katest::Signals::make (2, 512);
    // Silence in gives exact silence out: nothing left from the loud run rings on.
    rig.processBlock (silence, 0, 512);
    EXPECT_EQ (katest::Measure::peak (silence, 0), 0.0f);
    EXPECT_EQ (katest::Measure::peak (silence, 1), 0.0f);
}

// A NaN and an infinity in the first block must not reach any later block's output or sweeps, and
// the output keeps sounding.
TEST (KaTrivex_FilterModeEngine_Reso, NonFiniteInputDoesNotOutliveItsBlock)
{
    // Follower, drive and LFO are all active, so a non-finite value could enter each of their
    // states.
    ResoRig rig (44100.0, 512, { { "reso_envf_dep", 1.0f }, { "reso_drive_onoff", 1.0f }, { "reso_lfo_dep", 0.5f } });
    auto signal = katest::Signals::make (2, 512 * 6);
    katest::Signals::sine (signal, 440.0, 44100.0, 0.5f);
    // Both faults fall inside the first block, which is left unchecked.
    signal.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 300, std::numeric_limits<float>::infinity());
    rig.run (signal);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 512; i < signal.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "channel " << ch << " sample " << i;
    // The output is still sounding, not muted.
    EXPECT_GT (katest::Measure::peak (signal, 0, 512 * 4), 0.0f);
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE (std::isfinite (rig.sweep (b)[511])) << "band " << b + 1;
}

// The factory and the main engine place this engine at mode 1, and selecting the mode again resets
// it.
TEST (KaTrivex_FilterModeEngine_Reso, FilterModeOneRunsItAndSelectingItResetsIt)
{
    auto created = KaTrivex_FilterModeFactory::create (1);
    EXPECT_NE (dynamic_cast<KaTrivex_FilterModeEngine_Reso*> (created.get()), nullptr);

    katest::EngineRunner runner;
    runner.prepare (44100.0, 512);
    const auto* reso = dynamic_cast<const KaTrivex_FilterModeEngine_Reso*> (runner.engine.getFilterEngine (1));
    ASSERT_NE (reso, nullptr);

    // 0.25 is mode 1 of 0 to 4.
    runner.set ("filt_mode", 0.25f);
    runner.runDc (0.2f, 100, 512);
    EXPECT_NEAR (reso->getBand (0).getSmoothedCutoff(), 0.5f, 1.0e-3f) << "it ran";
    // A band-pass output at DC falls below 0.01 on the next block.
    EXPECT_LT (runner.runDc (0.2f, 1, 512).getMagnitude (0, 512), 0.01f) << "a band-pass blocks DC";

    // Selected again (even the same mode): reset, so the cutoffs sweep in from 0 during the next block.
    runner.set ("filt_mode", 0.25f);
    runner.runDc (0.2f, 1, 512);
    // One block after the reset, band 1's cutoff is still sweeping up from 0, below 0.3.
    EXPECT_LT (reso->getBand (0).getSmoothedCutoff(), 0.3f);
}

// Blocks with every mode, the drive, LFOs, follower, sync switching and modulation active,
// followed by every "reso_" parameter change and a reset, must allocate no memory.
TEST (KaTrivex_FilterModeEngine_Reso, ProcessAndParameterChangesAllocateNothing)
{
    ParamDefTable table;
    juce::StringArray ids;
    juce::Array<float> values;
    for (int i = 0; i < table.paramIds.size(); ++i)
        if (table.paramIds[i].startsWith ("reso_"))
        {
            ids.add (table.paramIds[i]);
            // 0.7 of each range's end, sent inside the counted span after the blocks.
            values.add (table.ranges[i].end * 0.7f);
        }

    for (const auto& [rate, block] : { std::pair<double, int>{ 48000.0, 512 }, { 96000.0, 64 } })
        for (int mode = 0; mode < 3; ++mode)
        {
            // Mode 2 also turns on sync, so synced LFOs are counted too.
            ResoRig rig (rate, block, { { "reso_mode", (float) mode }, { "reso_drive_onoff", 1.0f }, { "reso_lfo_wave", 7.0f }, { "reso_lfo_rate", 1.0f }, { "reso_lfo_dep", 0.8f }, { "reso_envf_dep", 0.9f }, { "reso_lfo_sync", (float) (mode == 2) } });
            for (const char* id : { "reso_reso_mod1", "reso_sprd_mod2", "reso_lfodep_mod1", "reso_envfdep_mod2" })
                rig.set (id, 0.8f);
            rig.setModulation (0.3f, -0.6f);
            auto signal = katest::Signals::make (2, block * 40);
            katest::Signals::noise (signal, 0.5f);

            // The counter covers the tempo change, all blocks, the parameter changes, the reset
            // and two silent blocks.
            katest::AllocationCounter counter;
            rig.engine.setBpm (133.0f);
            // The host position advances 0.1 beats per block, and playback alternates between
            // playing and stopped, so a synced LFO switches between host lock and free running.
            for (int start = 0, b = 0; start < signal.getNumSamples(); start += block, ++b)
                rig.processBlock (signal, start, block, 0.1f * (float) b, (b & 1) == 0);
            for (int i = 0; i < ids.size(); ++i)
                rig.engine.parameterChanged (ids[i], values[i]);
            rig.engine.reset();
            rig.runSilence (2);
            EXPECT_EQ (counter.count(), 0u) << rate << " Hz, block " << block << ", mode " << mode;
        }
}
