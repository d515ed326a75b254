/*
 * Tests the three-band crossover mode engine through `XoverRig`, which forces oversampling to 1,
 * initialises, sends all defaults and then a test's settings, and prepares and resets at a given
 * rate. `settle` runs silence until the crossover glides are over and then resets, so that
 * `impulseResponse` and the DC runs measure the steady filter. Magnitudes are compared with closed
 * forms built from `warped` and `defaultBandGain`. Other checks cover the mute fade and the bypass
 * crossfade (by decomposing block outputs), the depth curve, and the absence of allocations.
 */
#include "filters/KaTrivex_FilterModeEngine_Xover.h"
#include "filters/KaTrivex_FilterModeFactory.h"
#include "support/AllocationCounter.h"
#include "support/FilterModeRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
using Settings = std::initializer_list<std::pair<const char*, float>>;

// Band names, built into IDs of the form "xover_<band>_<setting>".
const char* const bandNames[] = { "low", "mid", "high" };

/** Small-signal gain of a band at its defaults: drive stage at amount 1, centre of the 128-point
    square-root pan table, output gain 1.3. */
float defaultBandGain()
{
    // x / sin(x) with x = 0.31415927 is about 1.0166. The pan term averages table entries 63 and
    // 64 (about 0.7043 and 0.7099), giving about 0.7071. The product with 1.3 is about 0.9345.
    const float drive = 0.31415927f / juce::dsp::FastMathApproximations::sin (0.31415927f);
    const float pan = 0.5f * (std::sqrt (63.0f / 127.0f) + std::sqrt (64.0f / 127.0f));
    return drive * pan * 1.3f;
}

/** tan (pi f / fs): the prewarped frequency of the splitters' one-pole stages. */
double warped (double hz, double rate)
{
    // Only the ratio of two of these values is used, in the expected high-band magnitude.
    return std::tan (juce::MathConstants<double>::pi * hz / rate);
}

/** The engine as the main engine drives it: initialised, given all 53 defaults (then the
    settings), prepared, handed the ten-channel target buffer, reset. */
struct XoverRig
{
    // `settings` follow the defaults and so override them. The oversampling factor is set before
    // `initialize`.
    XoverRig (Settings settings = {}, double rate = 44100.0, int block = 256)
        : sampleRate (rate)
        , blockSize (block)
        , targets (10, block)
        , modBuffer (2, block + 1)
    {
        engine.oversamplingFactor = 1;
        engine.initialize();
        for (const auto& [id, value] : defaults())
            engine.parameterChanged (id, value);
        for (const auto& [id, value] : settings)
            engine.parameterChanged (id, value);
        prepare (rate);
        modBuffer.clear();
    }

    // A new rate keeps the block size. `sampleRate` still holds the rate from construction, so
    // after `prepare` (96000.0) the tests pass the new rate explicitly.
    void prepare (double rate)
    {
        engine.prepare ({ rate, (juce::uint32) blockSize, 2 });
        engine.setModTargetBuffers (targets.getArrayOfWritePointers(), blockSize, 10);
        engine.reset();
    }

    static std::vector<std::pair<juce::String, float>> defaults()
    {
        // Two crossover IDs plus, per band, five settings with two mod depths each and `_mute` and
        // `_byp`: 2 + 3 x 17 = 53.
        std::vector<std::pair<juce::String, float>> list = { { "xover_xfreq_lowmid", 0.5f }, { "xover_xfreq_midhigh", 0.5f } };
        for (const char* band : bandNames)
        {
            const juce::String prefix = juce::String ("xover_") + band;
            for (const auto& [name, value] : { std::pair{ "_drive", 0.0f }, { "_mix", 1.0f }, { "_level", 0.5f }, { "_width", 0.5f }, { "_pan", 0.5f } })
            {
                list.emplace_back (prefix + name, value);
                list.emplace_back (prefix + name + "_mod1", 0.5f);
                list.emplace_back (prefix + name + "_mod2", 0.5f);
            }
            list.emplace_back (prefix + "_mute", 0.0f);
            list.emplace_back (prefix + "_byp", 0.0f);
        }
        return list;
    }

    void set (const juce::String& id, float value) { engine.parameterChanged (id, value); }

    void processBlock (juce::AudioBuffer<float>& signal, int start, int n)
    {
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        juce::dsp::ProcessContextReplacing<float> context (block);
        engine.process (context, modBuffer, 0.0f, false, n);
    }

    void run (juce::AudioBuffer<float>& signal)
    {
        // The last block may be short: 44100 samples in blocks of 256 are 172 full blocks and one
        // of 68.
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            processBlock (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));
    }

    /** Silence until the crossover glides from their start at 1000 Hz have ended, then clear state. */
    void settle()
    {
        // 100 blocks of silence. The `reset` that follows clears the filter state so measurements
        // start from rest at the settled crossover frequencies.
        auto silence = katest::Signals::make (2, blockSize * 100);
        run (silence);
        engine.reset();
    }

    /** Impulse response of the engine as it stands. */
    juce::AudioBuffer<float> impulseResponse (int length = 1 << 15)
    {
        auto signal = katest::Signals::make (2, length);
        katest::Signals::impulse (signal);
        run (signal);
        return signal;
    }

    const double sampleRate;
    const int blockSize;
    KaTrivex_FilterModeEngine_Xover engine;
    juce::AudioBuffer<float> targets, modBuffer;
};

// With every band bypassed, only the splitters shape the output.
Settings allBypassed = { { "xover_low_byp", 1.0f }, { "xover_mid_byp", 1.0f }, { "xover_high_byp", 1.0f } };

TEST (KaTrivex_FilterModeEngine_Xover, IsFilterModeTwoWithoutLatency)
{
    auto engine = KaTrivex_FilterModeFactory::create (2);
    ASSERT_NE (dynamic_cast<KaTrivex_FilterModeEngine_Xover*> (engine.get()), nullptr);
    engine->initialize();
    engine->prepare ({ 48000.0, 512, 2 });
    EXPECT_EQ (engine->getLatencySamples(), 0);
}

TEST (KaTrivex_FilterModeEngine_Xover, AllBandsBypassedIsFlatFrom20HzTo20kHz)
{
    // The bands sum to two first-order all-passes in series, whatever the crossovers; 0.76 puts
    // the mid/high crossover at 11.1 kHz, close to a quarter of 44.1 kHz.
    const struct
    {
        double rate;
        float lowMid, midHigh;
    } cases[] = { { 44100.0, 0.5f, 0.5f }, { 44100.0, 0.0f, 1.0f }, { 44100.0, 1.0f, 0.0f }, { 44100.0, 0.3f, 0.76f }, { 48000.0, 0.5f, 0.5f }, { 96000.0, 0.8f, 0.2f } };

    for (const auto& c : cases)
    {
        XoverRig rig (allBypassed, c.rate);
        rig.set ("xover_xfreq_lowmid", c.lowMid);
        rig.set ("xover_xfreq_midhigh", c.midHigh);
        rig.settle();
        const auto response = rig.impulseResponse();

        // Points from 20 Hz upward by a factor of 1.25, 31 in all, with the last near 16.2 kHz.
        // Each must be within 0.01 dB of unity on both channels.
        for (double hz = 20.0; hz <= 20000.0; hz *= 1.25)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (katest::Measure::toDb (katest::Measure::transferMagnitude (response, ch, hz, c.rate)), 0.0, 0.01)
                    << c.rate << " Hz rate, crossovers " << c.lowMid << " / " << c.midHigh << ", " << hz << " Hz, channel " << ch;
    }
}

TEST (KaTrivex_FilterModeEngine_Xover, CrossoverFrequenciesFollowTheirExponentialMaps)
{
    // Alone and bypassed, the low band is 6 dB down at the low/mid crossover; the high band is 6 dB
    // down at the mid/high crossover, times the low/mid split's high-pass part there.
    const struct
    {
        float lowMid, midHigh;
        // The cases fit a low/mid crossover of 50 x 26^v Hz and a mid/high crossover of 1400 x
        // 10^v Hz. For example, v = 0.5 gives 50 x sqrt(26) = 254.95 and 1400 x sqrt(10) =
        // 4427.19.
        double f1, f2;
    } cases[] = { { 0.0f, 0.0f, 50.0, 1400.0 }, { 1.0f, 1.0f, 1300.0, 14000.0 }, { 0.5f, 0.5f, 254.95, 4427.19 }, { 1.0f, 0.0f, 1300.0, 1400.0 } };

    for (const auto& c : cases)
    {
        const double rate = 44100.0;
        const double ratio = warped (c.f2, rate) / warped (c.f1, rate);
        const struct
        {
            const char* solo;
            double hz, expected;
        } bands[] = { { "low", c.f1, 0.5 }, { "high", c.f2, 0.5 * ratio * ratio / (1.0 + ratio * ratio) } };

        for (const auto& band : bands)
        {
            XoverRig rig (allBypassed);
            rig.set ("xover_xfreq_lowmid", c.lowMid);
            rig.set ("xover_xfreq_midhigh", c.midHigh);
            for (const char* other : bandNames)
                rig.set (juce::String ("xover_") + other + "_mute", juce::String (other) == band.solo ? 0.0f : 1.0f);
            rig.prepare (rate); // the mutes take effect at once
            rig.settle();
            const auto response = rig.impulseResponse();
            EXPECT_NEAR (katest::Measure::transferMagnitude (response, 0, band.hz, rate), band.expected, 5.0e-4)
                << band.solo << " band at " << band.hz << " Hz, values " << c.lowMid << " / " << c.midHigh;
        }
    }
}

TEST (KaTrivex_FilterModeEngine_Xover, ANewSampleRateKeepsTheCrossoversInHertz)
{
    XoverRig rig ({ { "xover_low_byp", 1.0f }, { "xover_mid_mute", 1.0f }, { "xover_high_mute", 1.0f } });
    rig.set ("xover_xfreq_lowmid", 0.25f);
    rig.settle();

    // No new glide: the first block at 96 kHz already splits at 50 x 26^0.25 Hz.
    rig.prepare (96000.0);
    const auto response = rig.impulseResponse (1 << 16);
    // 50 x 26^0.25 is about 112.9 Hz, with the same half-magnitude target as the low band above.
    EXPECT_NEAR (katest::Measure::transferMagnitude (response, 0, 50.0 * std::pow (26.0, 0.25), 96000.0), 0.5, 5.0e-4);
}

TEST (KaTrivex_FilterModeEngine_Xover, MutingFadesTheBandOut35BlocksAt44kHzAndLeavesTheOthers)
{
    const int block = 128;
    // One noise buffer is copied into each run, so all three runs start from identical input.
    auto noise = katest::Signals::make (2, block * 50);
    katest::Signals::noise (noise, 0.5f);

    // A mute passed in `settings` is in place before `prepare` and so applies at once. A mute sent
    // after `settle` is the one that fades.
    auto runWith = [&] (Settings settings, bool muteMidAtStart)
    {
        XoverRig rig (settings, 44100.0, block);
        rig.settle();
        if (muteMidAtStart)
            rig.set ("xover_mid_mute", 1.0f);
        // The processor realises solo as mute writes; a solo ID itself changes nothing here.
        rig.set ("xover_high_solo", 1.0f);
        auto signal = noise;
        rig.run (signal);
        return signal;
    };

    const auto full = runWith ({}, false);
    const auto withoutMid = runWith ({ { "xover_mid_mute", 1.0f } }, false);
    const auto fading = runWith ({}, true);

    // Per block, fading = withoutMid + g x mid with mid = full - withoutMid; g steps 1/35 per block.
    for (int b = 0; b < 50; ++b)
    {
        double dot = 0.0, norm = 0.0, residual = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = b * block; i < (b + 1) * block; ++i)
            {
                const double mid = full.getSample (ch, i) - withoutMid.getSample (ch, i);
                dot += (fading.getSample (ch, i) - withoutMid.getSample (ch, i)) * mid;
                norm += mid * mid;
            }
        // `g` is the least-squares weight of the mid band in this block. `residual` then checks
        // that the fading output is exactly `withoutMid` plus g x mid, with nothing else mixed in.
        const double g = dot / norm;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = b * block; i < (b + 1) * block; ++i)
                residual = std::max (residual, std::abs (fading.getSample (ch, i) - withoutMid.getSample (ch, i) - g * (full.getSample (ch, i) - withoutMid.getSample (ch, i))));

        // Block 0 should have g = 34/35, block 33 g = 1/35, and every block from 34 on g = 0.
        EXPECT_NEAR (g, std::max (0.0, 1.0 - (b + 1) / 35.0), 1.0e-5) << "block " << b;
        EXPECT_LT (residual, 1.0e-6) << "block " << b;
    }
}

TEST (KaTrivex_FilterModeEngine_Xover, ABypassedBandSkipsItsProcessingButNotItsMute)
{
    // A small DC lands in the low band alone (gain 1); mid and high are muted.
    const struct
    {
        float bypass, mute, gain;
    } cases[] = { { 0.0f, 0.0f, defaultBandGain() }, { 1.0f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.0f } };

    for (const auto& c : cases)
    {
        XoverRig rig ({ { "xover_low_byp", c.bypass }, { "xover_low_mute", c.mute }, { "xover_mid_mute", 1.0f }, { "xover_high_mute", 1.0f } });
        rig.settle();
        auto signal = katest::Signals::make (2, 44100);
        katest::Signals::dc (signal, 1.0e-4f);
        rig.run (signal);
        // The last sample after one second of DC, compared within a relative tolerance of 2e-4.
        EXPECT_NEAR (signal.getSample (0, 44099), 1.0e-4f * c.gain, 1.0e-4f * 2.0e-4f) << "bypass " << c.bypass << ", mute " << c.mute;
    }
}

TEST (KaTrivex_FilterModeEngine_Xover, SwitchingBypassCrossfadesOverOneBlockInsteadOfJumping)
{
    // Both directions: processed to bypassed and bypassed to processed.
    for (float from : { 0.0f, 1.0f })
    {
        XoverRig rig ({ { "xover_low_byp", from }, { "xover_mid_mute", 1.0f }, { "xover_high_mute", 1.0f } });
        rig.settle();
        auto signal = katest::Signals::make (2, 44100);
        katest::Signals::dc (signal, 1.0e-4f);
        rig.run (signal);

        rig.set ("xover_low_byp", 1.0f - from);
        // `before` is the settled output under the old setting; the buffer is then refilled with
        // DC for the second run.
        const float before = signal.getSample (0, 44099);
        katest::Signals::dc (signal, 1.0e-4f);
        rig.run (signal);

        const float jump = std::abs (signal.getSample (0, 44099) - before);
        // The switch must move the output by more than 5% of the DC, so that the step bound below
        // actually tests something.
        ASSERT_GT (jump, 1.0e-4f * 0.05f);
        float largestStep = std::abs (signal.getSample (0, 0) - before);
        for (int i = 1; i < rig.blockSize; ++i)
            largestStep = std::max (largestStep, std::abs (signal.getSample (0, i) - signal.getSample (0, i - 1)));
        // A linear crossfade over one block moves jump / blockSize per sample; any step more than
        // 1% above that means the output jumped.
        EXPECT_LT (largestStep, jump / (float) rig.blockSize * 1.01f) << "bypass from " << from;
    }
}

TEST (KaTrivex_FilterModeEngine_Xover, TheDepthCurveReachesTheBands)
{
    // Low level depth 0.5 on slot 1 at 1: gain 1.5, or 1 + 0.5^2.1 with the depth curve on.
    for (bool curve : { false, true })
    {
        XoverRig rig ({ { "xover_low_level_mod1", 0.75f }, { "xover_mid_mute", 1.0f }, { "xover_high_mute", 1.0f } });
        rig.engine.setDepthCurve (curve);
        // Slot 1 is held at 1 for the whole run, so the low band level is modulated at a constant
        // full value.
        juce::FloatVectorOperations::fill (rig.modBuffer.getWritePointer (0), 1.0f, rig.modBuffer.getNumSamples());
        rig.settle();
        auto signal = katest::Signals::make (2, 44100);
        katest::Signals::dc (signal, 1.0e-4f);
        rig.run (signal);
        const float expected = curve ? 1.0f + std::pow (0.5f, 2.1f) : 1.5f;
        // Dividing by the DC level and the unmodulated band gain isolates the modulation factor.
        EXPECT_NEAR (signal.getSample (0, 44099) / (1.0e-4f * defaultBandGain()), expected, 2.0e-3f) << "curve " << curve;
    }
}

TEST (KaTrivex_FilterModeEngine_Xover, ProcessAllocatesNothing)
{
    // Two rate and block-size pairs, including a small 64-sample block at 96 kHz.
    for (const auto& [rate, block] : { std::pair<double, int>{ 48000.0, 512 }, { 96000.0, 64 } })
    {
        XoverRig rig ({ { "xover_mid_drive", 0.6f }, { "xover_high_mix", 0.4f } }, rate, block);
        for (const char* band : bandNames)
            for (const char* id : { "_drive_mod1", "_level_mod2", "_width_mod1", "_pan_mod2", "_mix_mod1" })
                rig.set (juce::String ("xover_") + band + id, 0.8f);
        // block + 1 samples fills the whole mod buffer on each channel.
        juce::FloatVectorOperations::fill (rig.modBuffer.getWritePointer (0), 0.3f, block + 1);
        juce::FloatVectorOperations::fill (rig.modBuffer.getWritePointer (1), -0.6f, block + 1);
        auto signal = katest::Signals::make (2, block * 40);
        katest::Signals::noise (signal, 0.5f);

        // Automation may reach the engine on the audio thread, so the changes are counted too.
        const juce::String frequency ("xover_xfreq_lowmid"), bypass ("xover_low_byp"), mute ("xover_high_mute"), drive ("xover_mid_drive_mod2");

        // The count covers two full runs over the same buffer (processed in place twice), four
        // parameter changes between them, and a `reset`.
        katest::AllocationCounter counter;
        rig.run (signal);
        rig.engine.parameterChanged (frequency, 0.9f);
        rig.engine.parameterChanged (bypass, 1.0f);
        rig.engine.parameterChanged (mute, 1.0f);
        rig.engine.parameterChanged (drive, 0.2f);
        rig.run (signal);
        rig.engine.reset();
        EXPECT_EQ (counter.count(), 0u) << rate << " Hz, block " << block;
    }
}
TEST (KaTrivex_FilterModeEngine_Xover, PooledIdsTakeTheSameRouteAsTheirText)
{
    // Each call renders with a fresh rig; an empty ID renders the defaults untouched.
    const auto render = [] (const juce::String& id, float value)
    {
        XoverRig rig;
        juce::FloatVectorOperations::fill (rig.modBuffer.getWritePointer (0), 0.5f, rig.modBuffer.getNumSamples());
        if (id.isNotEmpty())
            rig.set (id, value);
        auto signal = katest::Signals::make (2, rig.blockSize * 20);
        katest::Signals::noise (signal, 0.5f);
        rig.run (signal);
        return signal;
    };

    katest::expectPooledIdsActLikeTheirText (render, { { "xover_xfreq_midhigh", 0.2f }, { "xover_low_mute", 1.0f }, { "xover_high_byp", 1.0f }, { "xover_mid_pan", 0.2f }, { "xover_high_pan_mod1", 0.9f } });
}

TEST (KaTrivex_FilterModeEngine_Xover, BandIdsBeforeInitializeAreDropped)
{
    KaTrivex_FilterModeEngine_Xover engine;
    // Both a band setting and its mod depth are sent before `initialize`.
    engine.parameterChanged ("xover_mid_drive", 0.7f);
    engine.parameterChanged ("xover_mid_drive_mod1", 0.7f);
    // No band exists for these IDs to reach, and the messages must not create one.
    EXPECT_EQ (engine.getBand (1), nullptr);
}
} // namespace
