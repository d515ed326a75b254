/*
 * Checks that slot types 8 and 10 hold the formant filter and the frequency shifter, that each
 * shapes a sine as expected, and that both run without allocating and keep their output finite
 * after a NaN. runSlot feeds a whole buffer through the slot in place, one host block at a time.
 * startSlot sets every control before prepare, so each test starts from the same prepared state.
 */
#include "fx/KaFxLib_FormantFilter.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/kaFxLib_FreqShifter.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr int formantType = 8, shifterType = 10;

void runSlot (KaFxLib_FxSlotUnit& slot, juce::AudioBuffer<float>& signal, int block)
{
    // The last block is shorter whenever the length is not a multiple of block: 48000 samples in
    // 256-sample blocks end with a 128-sample block.
    for (int start = 0; start < signal.getNumSamples(); start += block)
    {
        const int n = juce::jmin (block, signal.getNumSamples() - start);
        juce::dsp::AudioBlock<float> all (signal);
        auto sub = all.getSubBlock ((size_t) start, (size_t) n);
        // The sample count passed matches the sub-block, so the slot never sees more than it was
        // given.
        slot.process (juce::dsp::ProcessContextReplacing<float> (sub), n);
    }
}

/** A switched-on slot at full mix running `type` with all four knobs at 0, prepared for 48 kHz. */
void startSlot (KaFxLib_FxSlotUnit& slot, int type, juce::uint32 channels = 2, int block = 512)
{
    for (const char* knob : { "fx1_k1", "fx1_k2", "fx1_k3", "fx1_k4" })
        slot.parameterChanged (knob, 0.0f);
    slot.parameterChanged ("fx1_typ", (float) type);
    slot.parameterChanged ("fx1_mix", 1.0f);
    slot.parameterChanged ("fx1_on", 1.0f);
    slot.prepare (juce::dsp::ProcessSpec{ 48000.0, (juce::uint32) block, channels });
}

TEST (FxSlotFormantAndShifter, EachTypeRunsItsOwnUnit)
{
    KaFxLib_FxSlotUnit slot (0);
    EXPECT_NE (dynamic_cast<KaFxLib_FormantFilter*> (slot.getUnit (formantType)), nullptr);
    EXPECT_NE (dynamic_cast<kaFxLib_FreqShifter*> (slot.getUnit (shifterType)), nullptr);
}

TEST (FxSlotFormantAndShifter, SoundThroughTheSlot)
{
    {
        // Vowel 0, character 0 at Q 5: 1.5 x 5 x -3 dB at 390 Hz, the other bands barely adding.
        KaFxLib_FxSlotUnit slot (0);
        // With every knob at 0 the expected gain is 1.5 x 5 x -3 dB, about 5.3, so the 0.1 sine
        // should measure near 0.53.
        startSlot (slot, formantType);
        auto signal = katest::Signals::make (2, 96000);
        katest::Signals::sine (signal, 390.0, 48000.0, 0.1f);
        runSlot (slot, signal, 512);
        EXPECT_NEAR (katest::Measure::toDb (katest::Measure::goertzel (signal, 1, 390.0, 48000.0, 48000, 4800) / 0.1),
                     katest::Measure::toDb (1.5 * 5.0 * std::pow (10.0, -3.0 / 20.0)),
                     0.1);
    }
    {
        KaFxLib_FxSlotUnit slot (0);
        startSlot (slot, shifterType);
        // The test expects the 1000 Hz tone to come out at 700 Hz with 0.35 of its amplitude, and
        // less than 1% of that left at 1000 Hz or 1300 Hz, on both channels.
        slot.parameterChanged ("fx1_k1", 1.0f);
        auto signal = katest::Signals::make (2, 96000);
        katest::Signals::sine (signal, 1000.0, 48000.0, 0.5f);
        runSlot (slot, signal, 512);
        for (int ch = 0; ch < 2; ++ch)
        {
            const double shifted = katest::Measure::goertzel (signal, ch, 700.0, 48000.0, 48000, 4800);
            EXPECT_NEAR (shifted, 0.5 * 0.35, 0.01) << ch;
            EXPECT_LT (katest::Measure::goertzel (signal, ch, 1000.0, 48000.0, 48000, 4800), 0.01 * shifted) << ch;
            EXPECT_LT (katest::Measure::goertzel (signal, ch, 1300.0, 48000.0, 48000, 4800), 0.01 * shifted) << ch;
        }
    }
}

TEST (FxSlotFormantAndShifter, RunWithoutAllocatingAndRecoverFromNonFiniteInput)
{
    for (const int type : { formantType, shifterType })
        for (const juce::uint32 channels : { 2u, 1u })
        {
            KaFxLib_FxSlotUnit slot (0);
            startSlot (slot, type, channels, 256);
            slot.parameterChanged ("fx1_k2", 0.8f);
            // Built before the counter starts, so that constructing the string is not counted as
            // an allocation in the processing path.
            const juce::String on ("fx1_on");

            auto broken = katest::Signals::make ((int) channels, 256);
            katest::Signals::noise (broken, 0.5f);
            // A single NaN in one channel of the first block; the later finite checks show the
            // unit does not carry it into the 48000-sample signal.
            broken.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
            auto signal = katest::Signals::make ((int) channels, 48000);
            katest::Signals::noise (signal, 0.5f);

            // Also built before the counter, for the same reason as the on string.
            const juce::StringArray changes{ "fx1_k1", "fx1_k2", "fx1_k3", "fx1_k4", "fx1_b1", "fx1_mix" };

            katest::AllocationCounter counter;
            runSlot (slot, broken, 256);
            runSlot (slot, signal, 256);
            for (const auto& id : changes)
                slot.parameterChanged (id, 0.9f);
            // 200-sample blocks, shorter than the 256 prepared, also exercise blocks of a size the
            // slot was not prepared with.
            runSlot (slot, signal, 200);
            slot.parameterChanged (on, 0.0f);
            // The signal buffer is processed in place on each pass, so the checks below see the
            // output of the final run, after the switch-off.
            runSlot (slot, signal, 256);
            EXPECT_EQ (counter.count(), 0u) << "type " << type << ", " << channels << " channel(s)";

            for (int ch = 0; ch < (int) channels; ++ch)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "type " << type << ", sample " << i;
            // A level above 0.01 shows that audio still passes after the slot is switched off,
            // rather than being left silent.
            EXPECT_GT (signal.getRMSLevel (0, 0, signal.getNumSamples()), 0.01f) << "type " << type;
        }
}
} // namespace
