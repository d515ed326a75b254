#include "filters/KaXover_BandProcess.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
/** Small-signal gain of the drive stage at amount 1 (drive 0): x / sin (x), x = pi / 10, fast sine. */
const float driveGain = 0.31415927f / juce::dsp::FastMathApproximations::sin (0.31415927f);

/** The 128-point square-root table read at x, linearly interpolated between points i / 127. */
float sqrtTable (float x)
{
    const float scaled = x * 127.0f;
    const int i = juce::jlimit (0, 126, (int) scaled);
    const float lo = std::sqrt ((float) i / 127.0f), hi = std::sqrt ((float) (i + 1) / 127.0f);
    return lo + (hi - lo) * (scaled - (float) i);
}

/** A band as the crossover engine drives it: constructed (which initialises it), given its
    defaults and the settings, prepared, reset; then blocks of a test signal. */
struct BandRig
{
    BandRig (std::initializer_list<std::pair<const char*, float>> settings = {}, double rate = 44100.0, int block = 256, int channels = 2)
        : sampleRate (rate)
        , blockSize (block)
        , modBuffer (2, block + 1)
        , dry (channels, block)
        , signal (channels, block)
        , band (0)
    {
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>>{ { "xover_low_drive", 0.0f }, { "xover_low_mix", 1.0f }, { "xover_low_level", 0.5f }, { "xover_low_width", 0.5f }, { "xover_low_pan", 0.5f } })
            band.parameterChanged (id, value);
        for (const char* name : { "drive", "mix", "level", "width", "pan" })
            for (const char* slot : { "_mod1", "_mod2" })
                band.parameterChanged (juce::String ("xover_low_") + name + slot, 0.5f);
        for (const auto& [id, value] : settings)
            band.parameterChanged (id, value);

        band.prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
        band.reset();
        setModulation (0.0f);
    }

    void setModulation (float slot1, float slot2 = 0.0f)
    {
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (0), slot1, modBuffer.getNumSamples());
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (1), slot2, modBuffer.getNumSamples());
    }

    /** Runs `blocks` blocks of constant left/right input; returns the last block. */
    const juce::AudioBuffer<float>& runConstant (float left, float right, int blocks = 1)
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::FloatVectorOperations::fill (signal.getWritePointer (0), left, blockSize);
            if (signal.getNumChannels() > 1)
                juce::FloatVectorOperations::fill (signal.getWritePointer (1), right, blockSize);
            band.process (juce::dsp::AudioBlock<float> (signal), modBuffer, juce::dsp::AudioBlock<float> (dry), blockSize);
        }
        return signal;
    }

    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> modBuffer, dry, signal;
    KaXover_BandProcess band;
};

// Inputs this small keep the drive stage linear to about 1e-8.
constexpr float small = 1.0e-3f;

TEST (KaXover_BandProcess, LevelMapFollowsItsTwoDecibelLaws)
{
    const struct
    {
        float value, decibels;
    } cases[] = { { 0.25f, -3.818f }, { 0.49f, -2.047f }, { 0.5f, 0.0f }, { 0.51f, 1.624f }, { 1.0f, 24.0f } };

    for (const auto& c : cases)
    {
        BandRig rig ({ { "xover_low_level", c.value } });
        const auto& out = rig.runConstant (small, small);
        const float expected = small * driveGain * sqrtTable (0.5f) * 1.3f * std::pow (10.0f, c.decibels / 20.0f);
        EXPECT_NEAR (out.getSample (0, 100), expected, expected * 2.0e-4f) << "level " << c.value;
    }

    BandRig silent ({ { "xover_low_level", 0.0f } });
    EXPECT_EQ (silent.runConstant (small, small).getSample (0, 100), 0.0f);
    EXPECT_NEAR (KaXover_BandProcess::levelGainFor (1.0f), 15.85f, 0.01f);
}

TEST (KaXover_BandProcess, WidthScalesTheSideSignalByTwiceItsValue)
{
    // Mid 0.5 (L + R), side w (L - R) with w = 2 x width: 0 is mono, 0.25 leaves the band as it is,
    // the default 0.5 doubles the side; a modulated width stops at w = 1.
    const struct
    {
        float width, depthValue, slot1, w;
    } cases[] = { { 0.0f, 0.5f, 0.0f, 0.0f }, { 0.25f, 0.5f, 0.0f, 0.5f }, { 0.5f, 0.5f, 0.0f, 1.0f }, { 1.0f, 0.5f, 0.0f, 2.0f }, { 1.0f, 1.0f, 0.1f, 1.0f }, { 0.25f, 1.0f, -0.2f, 0.3f } };

    const float left = small, right = -0.4f * small;
    for (const auto& c : cases)
    {
        BandRig rig ({ { "xover_low_width", c.width }, { "xover_low_width_mod1", c.depthValue } });
        rig.setModulation (c.slot1);
        const auto& out = rig.runConstant (left, right);
        const float mid = 0.5f * (left + right), side = c.w * (left - right);
        const float gain = driveGain * sqrtTable (0.5f) * 1.3f;
        EXPECT_NEAR (out.getSample (0, 10), (mid + side) * gain, 2.0e-4f * small) << "width " << c.width << ", slot 1 " << c.slot1;
        EXPECT_NEAR (out.getSample (1, 10), (mid - side) * gain, 2.0e-4f * small) << "width " << c.width << ", slot 1 " << c.slot1;
    }
}

TEST (KaXover_BandProcess, UnmodulatedPanIsClampedAndReadFromTheSquareRootTable)
{
    const struct
    {
        float pan, left, right;
    } cases[] = { { 0.0f, 0.9995f, 0.0113f }, { 0.5f, sqrtTable (0.5f), sqrtTable (0.5f) }, { 1.0f, 0.0113f, 0.9995f } };

    for (const auto& c : cases)
    {
        BandRig rig ({ { "xover_low_pan", c.pan }, { "xover_low_width", 0.25f } });
        const auto& out = rig.runConstant (small, small);
        const float unit = small * driveGain * 1.3f;
        EXPECT_NEAR (out.getSample (0, 10) / unit, c.left, 2.0e-4f) << "pan " << c.pan;
        EXPECT_NEAR (out.getSample (1, 10) / unit, c.right, 2.0e-4f) << "pan " << c.pan;
    }
}

TEST (KaXover_BandProcess, ModulatedPanGlidesFromWhereTheBandWas)
{
    // Depth just off zero turns the smoother on; the band must not jump to hard left and sweep back.
    BandRig rig ({ { "xover_low_pan", 0.5f }, { "xover_low_width", 0.25f } });
    rig.runConstant (small, small, 4);
    rig.band.parameterChanged ("xover_low_pan_mod1", 0.5005f);
    rig.setModulation (1.0f);
    const auto& out = rig.runConstant (small, small);
    const float unit = small * driveGain * 1.3f;
    for (int i = 0; i < rig.blockSize; ++i)
    {
        ASSERT_NEAR (out.getSample (0, i) / unit, sqrtTable (0.5f), 1.0e-3f) << "sample " << i;
        ASSERT_NEAR (out.getSample (1, i) / unit, sqrtTable (0.5f), 1.0e-3f) << "sample " << i;
    }

    // A large move gets there, through the adaptive smoother, within a second.
    rig.band.parameterChanged ("xover_low_pan_mod1", 1.0f);
    rig.setModulation (0.4f);
    const auto& settled = rig.runConstant (small, small, (int) (rig.sampleRate / rig.blockSize));
    EXPECT_NEAR (settled.getSample (1, rig.blockSize - 1) / unit, sqrtTable (0.9f), 2.0e-3f);
}

TEST (KaXover_BandProcess, MixZeroReturnsTheUndrivenBandAndAMonoBlockSkipsWidthAndPan)
{
    BandRig blended ({ { "xover_low_drive", 1.0f }, { "xover_low_mix", 0.0f }, { "xover_low_pan", 0.0f }, { "xover_low_width", 0.0f } });
    const auto& out = blended.runConstant (0.5f, -0.25f);
    EXPECT_NEAR (out.getSample (0, 10), 0.5f * 1.3f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 10), -0.25f * 1.3f, 1.0e-6f);

    // One channel: drive, level and the output gain only (no pan law, no width).
    BandRig mono ({ { "xover_low_pan", 0.0f }, { "xover_low_width", 0.0f } }, 44100.0, 256, 1);
    EXPECT_NEAR (mono.runConstant (small, 0.0f).getSample (0, 10), small * driveGain * 1.3f, 2.0e-4f * small);
}

TEST (KaXover_BandProcess, AModulatedLevelSettlesToItsExactValue)
{
    // Level 0.5 (gain 1), depth 0.5 on slot 1 at 0.4: gain 1 + 0.2, through the 20 Hz smoother.
    for (double rate : { 44100.0, 96000.0 })
    {
        BandRig rig ({ { "xover_low_level_mod1", 0.75f }, { "xover_low_width", 0.25f } }, rate);
        rig.setModulation (0.4f);
        const auto& out = rig.runConstant (small, small, (int) (rate / rig.blockSize));
        const float unmodulated = small * driveGain * sqrtTable (0.5f) * 1.3f;
        EXPECT_NEAR (out.getSample (0, rig.blockSize - 1) / unmodulated, 1.2f, 2.0e-5f) << rate;
    }
}

TEST (KaXover_BandProcess, LevelModulationStartsFromTheCurrentGain)
{
    // A depth slightly off zero changes the gain only slightly around g, from the first sample on.
    BandRig rig ({ { "xover_low_level", 0.25f } });
    rig.runConstant (small, small, 4);
    rig.band.parameterChanged ("xover_low_level_mod2", 0.5005f);
    rig.setModulation (0.0f, 1.0f);
    const auto& out = rig.runConstant (small, small);
    const float g = std::pow (10.0f, -3.818f / 20.0f);
    const float expected = small * driveGain * sqrtTable (0.5f) * 1.3f * g;
    for (int i = 0; i < rig.blockSize; ++i)
        ASSERT_NEAR (out.getSample (0, i), expected, expected * 2.0e-3f) << "sample " << i;
}

TEST (KaXover_BandProcess, DriveAndMixFollowTheirModulation)
{
    // Drive 0 with depth 1 and slot 1 at 1 drives fully: a small signal gains x / sin (pi / 2) with x = 3 pi.
    // Mix 1 with depth -1 on slot 2 at 1 blends down to the undriven band.
    const struct
    {
        const char* what;
        std::initializer_list<std::pair<const char*, float>> settings;
        float slot1, slot2, gain;
    } cases[] = {
        { "drive modulated", { { "xover_low_drive_mod1", 1.0f } }, 1.0f, 0.0f, 30.0f * 0.31415927f / juce::dsp::FastMathApproximations::sin (1.5707964f) },
        { "mix modulated", { { "xover_low_drive", 1.0f }, { "xover_low_mix_mod2", 0.0f } }, 0.0f, 1.0f, 1.0f / sqrtTable (0.5f) },
    };

    for (const auto& c : cases)
    {
        BandRig rig (c.settings);
        rig.band.parameterChanged ("xover_low_width", 0.25f);
        rig.setModulation (c.slot1, c.slot2);
        const auto& out = rig.runConstant (1.0e-5f, 1.0e-5f, 40);
        EXPECT_NEAR (out.getSample (0, 10), 1.0e-5f * c.gain * sqrtTable (0.5f) * 1.3f, 1.0e-5f * c.gain * 1.0e-3f) << c.what;
    }
}

TEST (KaXover_BandProcess, ProcessAllocatesNothing)
{
    for (const auto& [rate, block] : { std::pair<double, int>{ 48000.0, 512 }, { 96000.0, 64 } })
    {
        BandRig rig ({ { "xover_low_drive", 0.4f }, { "xover_low_mix", 0.6f } }, rate, block);
        for (const char* id : { "xover_low_drive_mod1", "xover_low_mix_mod1", "xover_low_level_mod2", "xover_low_width_mod2", "xover_low_pan_mod1" })
            rig.band.parameterChanged (id, 0.8f);
        rig.setModulation (0.3f, -0.6f);

        katest::AllocationCounter counter;
        rig.runConstant (0.3f, -0.1f, 40);
        rig.band.reset();
        EXPECT_EQ (counter.count(), 0u) << rate << " Hz, block " << block;
    }
}
} // namespace
