#include "filters/KaTrivex_FilterModeEngine_SVF.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
float cutoffFor (double hz)
{
    return (float) (std::log (hz / 26.0) / std::log (20065.0 / 26.0));
}

/** The small-signal gain of the drive stage at drive w: x / shaper (x limited to pi / 2). */
double driveGain (float w)
{
    const float x = (29.0f * w * w + 1.0f) * 0.31415927f;
    return x / kaFastSineShaper (juce::jmin (x, 1.5707964f));
}

/** Magnitude of the type-0 low-pass at signalHz: trapezoidal SVF at twice the rate, coefficients
    from the base rate. */
double type0LowPass (double cutoffHz, double signalHz, double rate, double k)
{
    const double g = std::tan (cutoffHz / rate);
    const double w = std::tan (juce::MathConstants<double>::pi * signalHz / (2.0 * rate)) / g;
    return 1.0 / std::sqrt ((1.0 - w * w) * (1.0 - w * w) + k * k * w * w);
}

/** The engine as the main engine drives it: initialised, given every default, prepared, handed
    the ten-channel target buffer, reset; then blocks with a modulation buffer the test fills. */
struct SvfRig
{
    SvfRig (double rate = 44100.0, int block = 512)
        : sampleRate (rate)
        , blockSize (block)
        , targets (10, block)
        , modBuffer (2, block + 1)
    {
        engine.oversamplingFactor = 1;
        engine.initialize();
        for (const auto& [id, value] : defaults())
            engine.parameterChanged (id, value);
        engine.prepare ({ rate, (juce::uint32) block, 2 });
        engine.setModTargetBuffers (targets.getArrayOfWritePointers(), block, 10);
        engine.reset();
        modBuffer.clear();
    }

    static std::vector<std::pair<juce::String, float>> defaults()
    {
        std::vector<std::pair<juce::String, float>> list = {
            { "svf_cf", 1.0f },
            { "svf_cf_smth", 0.5f },
            { "svf_reso", 0.0f },
            { "svf_mode", 0.0f },
            { "svf_drive", 0.0f },
            { "svf_drive_prepost", 0.0f },
            { "svf_offset", 0.5f },
            { "svf_offset_range", 0.0f },
            { "svf_ftype", 0.0f }
        };
        for (const char* name : { "svf_mode", "svf_drive", "svf_cf", "svf_reso", "svf_offset" })
            for (const char* slot : { "_mod1", "_mod2" })
                list.emplace_back (juce::String (name) + slot, 0.5f);
        return list;
    }

    void set (const juce::String& id, float value) { engine.parameterChanged (id, value); }

    void setModulation (float slot1, float slot2 = 0.0f)
    {
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (0), slot1, modBuffer.getNumSamples());
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (1), slot2, modBuffer.getNumSamples());
    }

    void processBlock (juce::AudioBuffer<float>& signal, int start, int n)
    {
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        juce::dsp::ProcessContextReplacing<float> context (block);
        engine.process (context, modBuffer, 0.0f, false, n);
    }

    void run (juce::AudioBuffer<float>& signal)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            processBlock (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));
    }

    /** Gain for a quiet sine after `seconds`, measured over the last 0.4 s on one channel. */
    double gainAt (double hz, int channel, double seconds = 1.0, float amplitude = 0.01f)
    {
        auto signal = katest::Signals::make (2, (int) (sampleRate * seconds));
        katest::Signals::sine (signal, hz, sampleRate, amplitude);
        run (signal);
        const int length = (int) (0.4 * sampleRate);
        return katest::Measure::goertzel (signal, channel, hz, sampleRate, signal.getNumSamples() - length, length) / amplitude;
    }

    const double sampleRate;
    const int blockSize;
    KaTrivex_FilterModeEngine_SVF engine;
    juce::AudioBuffer<float> targets, modBuffer;
};

TEST (KaTrivex_FilterModeEngine_SVF, DefaultsPassAQuietSineWithTheDriveStageGainAndLatencyTwo)
{
    SvfRig rig;
    EXPECT_EQ (rig.engine.getLatencySamples(), 2);

    // Low-pass at the top of the range (type 0: about 12.8 kHz of the 2x signal), drive amount 1.
    const double expected = driveGain (0.0f) * type0LowPass (20065.0, 1000.0, 44100.0, 1.74);
    EXPECT_NEAR (driveGain (0.0f), 1.0166, 1.0e-4);
    EXPECT_NEAR (rig.gainAt (1000.0, 0), expected, 2.0e-3);
    EXPECT_NEAR (rig.gainAt (1000.0, 1), expected, 2.0e-3);
}

TEST (KaTrivex_FilterModeEngine_SVF, DriveAmountFollowsDriveAndItsModulation)
{
    struct Case
    {
        float drive, depth1Value, slot1, w;
        const char* what;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.0f, 0.0f, "drive 0: amount 1" },
        { 1.0f, 0.5f, 0.0f, 1.0f, "drive 1: amount 30" },
        { 1.0f, 0.0f, 1.0f, 0.0f, "drive 1, depth -1, slot 1 at 1: amount 1" },
        { 0.0f, 1.0f, 0.5f, 0.5f, "drive 0, depth 1, slot 1 at 0.5" },
    };

    for (const auto& c : cases)
    {
        SvfRig rig;
        rig.set ("svf_drive", c.drive);
        rig.set ("svf_drive_mod1", c.depth1Value);
        rig.setModulation (c.slot1);
        const double expected = driveGain (c.w) * type0LowPass (20065.0, 1000.0, 44100.0, 1.74);
        EXPECT_NEAR (rig.gainAt (1000.0, 0, 1.0, 0.001f), expected, expected * 3.0e-3) << c.what;
    }
}

TEST (KaTrivex_FilterModeEngine_SVF, PreDriveIsFilteredAndPostDriveActsOnTheFilteredSignal)
{
    // A full-scale 1 kHz sine through a low-pass set to 200 Hz (type 0 corner near 127 Hz), drive 1.
    const double lowPass = type0LowPass (200.0, 1000.0, 44100.0, 1.74);
    const float x = 30.0f * 0.31415927f;
    const double norm = kaFastSineShaper (1.5707964f);

    // Pre: the sine (halved before oversampling) is saturated first: 2 sin (x/4 sin t) / norm has the
    // fundamental 4 J1 (x/4) / norm; the filter then takes most of it away.
    const double expectedPre = 2.0 * 4.0 * std::cyl_bessel_j (1.0, x / 4.0) / norm * lowPass;
    // Post: what the filter leaves is small enough for the drive's small-signal gain x / norm.
    const double expectedPost = driveGain (1.0f) * lowPass;

    const double expected[] = { expectedPre, expectedPost };
    for (int post = 0; post < 2; ++post)
    {
        SvfRig rig;
        rig.set ("svf_cf", cutoffFor (200.0));
        rig.set ("svf_drive", 1.0f);
        rig.set ("svf_drive_prepost", (float) post);
        EXPECT_NEAR (rig.gainAt (1000.0, 0, 1.0, 1.0f), expected[post], expected[post] * 0.03) << (post ? "post" : "pre");
    }
}

TEST (KaTrivex_FilterModeEngine_SVF, OffsetMovesOnlyTheLeftCutoff)
{
    // Type 1, band-pass, resonance 0.9, cutoff 500 Hz: the right channel peaks at 1 kHz; with a range
    // of 3 octaves the left one moves to 8 kHz (offset 1) or 125 Hz (offset 0).
    struct Case
    {
        float offset;
        double leftPeakHz;
    };
    const Case cases[] = { { 1.0f, 8000.0 }, { 0.0f, 125.0 }, { 0.5f, 1000.0 } };
    const double peak = driveGain (0.0f) / (2.0 * KaSVF_Engine2::dampingForResonance (0.9f));

    for (const auto& c : cases)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            SvfRig rig;
            rig.set ("svf_ftype", 1.0f);
            rig.set ("svf_mode", 0.5f);
            rig.set ("svf_reso", 0.9f);
            rig.set ("svf_cf", cutoffFor (500.0));
            rig.set ("svf_offset_range", 2.0f);
            rig.set ("svf_offset", c.offset);
            const double hz = channel == 0 ? c.leftPeakHz : 1000.0;
            EXPECT_NEAR (rig.gainAt (hz, channel), peak, peak * 0.03) << "offset " << c.offset << " channel " << channel;
        }
    }
}

TEST (KaTrivex_FilterModeEngine_SVF, ModulationMovesCutoffModeAndResonance)
{
    // Slot 1 at 0.5 adds 0.5 to the mode (LP -> BP), 0.5 to the resonance (0.4 -> 0.9) and moves the
    // cutoff from 250 Hz to 1 kHz, so type 1 peaks at 2 kHz.
    SvfRig rig;
    rig.set ("svf_ftype", 1.0f);
    rig.set ("svf_cf", cutoffFor (250.0));
    rig.set ("svf_reso", 0.4f);
    rig.set ("svf_mode_mod1", 1.0f);
    rig.set ("svf_reso_mod1", 1.0f);
    const float cutoffDepth = 2.0f * (cutoffFor (1000.0) - cutoffFor (250.0));
    rig.set ("svf_cf_mod1", (cutoffDepth + 1.0f) * 0.5f);
    rig.setModulation (0.5f);

    const double peak = driveGain (0.0f) / (2.0 * KaSVF_Engine2::dampingForResonance (0.9f));
    EXPECT_NEAR (rig.gainAt (2000.0, 1), peak, peak * 0.03);
    EXPECT_FLOAT_EQ (rig.engine.getCurrentMode(), 0.5f);
}

TEST (KaTrivex_FilterModeEngine_SVF, TypeSwitchActsAtTheNextBlockAndRepeatingItIsInaudible)
{
    // Band-pass at 1 kHz with resonance 0.9: type 0 rings near 637 Hz, type 1 at 2 kHz.
    SvfRig a, b;
    for (auto* rig : { &a, &b })
    {
        rig->set ("svf_mode", 0.5f);
        rig->set ("svf_reso", 0.9f);
        rig->set ("svf_cf", cutoffFor (1000.0));
    }
    const double peak = driveGain (0.0f) / (2.0 * KaSVF_Engine2::dampingForResonance (0.9f));
    EXPECT_LT (a.gainAt (2000.0, 0, 0.5), peak * 0.3);
    b.gainAt (2000.0, 0, 0.5);

    for (auto* rig : { &a, &b })
        rig->set ("svf_ftype", 1.0f);
    EXPECT_NEAR (a.gainAt (2000.0, 0), peak, peak * 0.03);
    b.gainAt (2000.0, 0);

    // From the same state, one twin is told type 1 again mid-stream: not a sample may differ.
    SvfRig* twins[] = { &a, &b };
    juce::AudioBuffer<float> outputs[2];
    for (int t = 0; t < 2; ++t)
    {
        twins[t]->engine.reset();
        outputs[t] = katest::Signals::make (2, 44100);
        katest::Signals::noise (outputs[t], 0.3f);
        for (int start = 0, blockIndex = 0; start < 44100; start += 512, ++blockIndex)
        {
            if (t == 1 && blockIndex == 20)
                twins[t]->set ("svf_ftype", 1.0f);
            twins[t]->processBlock (outputs[t], start, juce::jmin (512, 44100 - start));
        }
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 44100; ++i)
            ASSERT_EQ (outputs[0].getSample (ch, i), outputs[1].getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST (KaTrivex_FilterModeEngine_SVF, ModeRampReachesHighPassAfterThirtyBlocks)
{
    SvfRig rig (44100.0, 512);
    auto block = katest::Signals::make (2, 512);
    rig.set ("svf_mode", 1.0f);
    for (int i = 1; i <= 30; ++i)
    {
        block.clear();
        rig.processBlock (block, 0, 512);
        if (i < 30)
        {
            EXPECT_LT (rig.engine.getCurrentMode(), 1.0f) << "block " << i;
        }
    }
    EXPECT_EQ (rig.engine.getCurrentMode(), 1.0f); // floor (0.0007 * 44100) = 30 blocks
}

TEST (KaTrivex_FilterModeEngine_SVF, ModeReturnsToItsControlWhenTheModulationIsReleased)
{
    // Slot 1 at 0.5 with full depth holds the mode at 0.5; back at the depth's centre the mode ramps
    // down to its control of 0 again, though the controls themselves never moved.
    SvfRig rig (44100.0, 512);
    auto block = katest::Signals::make (2, 512);
    rig.setModulation (0.5f);
    for (float depth : { 1.0f, 0.5f })
    {
        rig.set ("svf_mode_mod1", depth);
        for (int i = 0; i < 31; ++i)
        {
            block.clear();
            rig.processBlock (block, 0, 512);
        }
        EXPECT_EQ (rig.engine.getCurrentMode(), depth == 1.0f ? 0.5f : 0.0f) << "depth " << depth;
    }
}

TEST (KaTrivex_FilterModeEngine_SVF, CutoffSmoothingSetsTheGlideOfEitherCore)
{
    // From the reset the cutoff glides up from 26 Hz to 20 kHz, stepping at the 2x rate. Over 0.1 ..
    // 0.15 s a 6 ms glide has arrived and a 1 kHz tone passes; a 0.48 s one is still below 300 Hz.
    for (float type : { 0.0f, 1.0f })
    {
        for (float smoothing : { 0.0f, 1.0f })
        {
            SvfRig rig;
            rig.set ("svf_ftype", type);
            rig.set ("svf_cf_smth", smoothing);
            rig.set ("svf_cf", 1.0f);

            auto signal = katest::Signals::make (2, (int) (0.15 * 44100.0));
            katest::Signals::sine (signal, 1000.0, 44100.0, 0.01f);
            rig.run (signal);
            const int length = (int) (0.05 * 44100.0);
            const double gain = katest::Measure::goertzel (signal, 1, 1000.0, 44100.0, signal.getNumSamples() - length, length) / 0.01;

            if (smoothing == 0.0f)
                EXPECT_GT (gain, 0.9) << "type " << type;
            else
                EXPECT_LT (gain, 0.2) << "type " << type;
        }
    }
}

TEST (KaTrivex_FilterModeEngine_SVF, NonFiniteInputDoesNotOutliveItsBlock)
{
    for (float type : { 0.0f, 1.0f })
    {
        SvfRig rig;
        rig.set ("svf_ftype", type);
        auto signal = katest::Signals::make (2, 512 * 4);
        katest::Signals::sine (signal, 440.0, 44100.0, 0.5f);
        signal.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        signal.setSample (1, 300, std::numeric_limits<float>::infinity());
        rig.run (signal);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 512; i < signal.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "type " << type << " channel " << ch << " sample " << i;
    }
}

TEST (KaTrivex_FilterModeEngine_SVF, SetModTargetBuffersClearsEveryChannel)
{
    SvfRig rig;
    juce::AudioBuffer<float> fresh (10, 64);
    for (int ch = 0; ch < 10; ++ch)
        juce::FloatVectorOperations::fill (fresh.getWritePointer (ch), 3.0f, 64);
    rig.engine.setModTargetBuffers (fresh.getArrayOfWritePointers(), 64, 10);
    for (int ch = 0; ch < 10; ++ch)
        EXPECT_EQ (katest::Measure::peak (fresh, ch), 0.0f) << "channel " << ch;
}

TEST (KaTrivex_FilterModeEngine_SVF, ProcessAllocatesNothing)
{
    for (const auto& [rate, block] : { std::pair<double, int>{ 48000.0, 512 }, { 96000.0, 64 } })
        for (float type : { 0.0f, 1.0f })
        {
            SvfRig rig (rate, block);
            rig.set ("svf_ftype", type);
            rig.set ("svf_drive_prepost", 1.0f);
            rig.set ("svf_drive", 0.7f);
            for (const char* id : { "svf_mode_mod1", "svf_drive_mod1", "svf_cf_mod1", "svf_reso_mod2", "svf_offset_mod2" })
                rig.set (id, 0.8f);
            rig.setModulation (0.3f, -0.6f);
            auto signal = katest::Signals::make (2, block * 40);
            katest::Signals::noise (signal, 0.5f);

            katest::AllocationCounter counter;
            rig.run (signal);
            rig.engine.reset();
            EXPECT_EQ (counter.count(), 0u) << rate << " Hz, block " << block << ", type " << type;
        }
}
} // namespace
