/*
 * Checks the slot's modulation types: 4 to 6 share one unit class in modes 0 to 2, 7 is the phaser
 * and 9 the tremolo panner. All of them run in stereo and mono without allocating after
 * preparation. Types 4 to 6 write only the first 9601 samples of the slot's shared delay memory.
 */
#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/KaFxLib_Phaser.h"
#include "fx/kaFxLib_ModFx.h"
#include "fx/kaFxLib_TremoloPanner.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// Type 8 is left out; it is the formant unit, tested with the shifter.
constexpr int modulationTypes[] = { 4, 5, 6, 7, 9 };

void runSlot (KaFxLib_FxSlotUnit& slot, juce::AudioBuffer<float>& signal, int block)
{
    for (int start = 0; start < signal.getNumSamples(); start += block)
    {
        const int n = juce::jmin (block, signal.getNumSamples() - start);
        juce::dsp::AudioBlock<float> all (signal);
        auto sub = all.getSubBlock ((size_t) start, (size_t) n);
        slot.process (juce::dsp::ProcessContextReplacing<float> (sub), n);
    }
}

TEST (FxSlotModulationTypes, EachTypeRunsItsOwnUnit)
{
    KaFxLib_FxSlotUnit slot (1);
    for (int mode = 0; mode < 3; ++mode)
    {
        // Each of types 4, 5 and 6 must hold that class with its mode equal to the type minus 4.
        auto* unit = dynamic_cast<kaFxLib_ModFx*> (slot.getUnit (4 + mode));
        ASSERT_NE (unit, nullptr);
        EXPECT_EQ (unit->getMode(), mode);
    }
    EXPECT_NE (dynamic_cast<KaFxLib_Phaser*> (slot.getUnit (7)), nullptr);
    EXPECT_NE (dynamic_cast<kaFxLib_TremoloPanner*> (slot.getUnit (9)), nullptr);
}

TEST (FxSlotModulationTypes, RunWithoutAllocatingInStereoAndMono)
{
    for (const int type : modulationTypes)
        for (const juce::uint32 channels : { 2u, 1u })
        {
            KaFxLib_FxSlotUnit slot (0);
            slot.parameterChanged ("fx1_typ", (float) type);
            slot.parameterChanged ("fx1_mix", 0.7f);
            slot.parameterChanged ("fx1_b2", 1.0f);
            slot.parameterChanged ("fx1_on", 1.0f);
            slot.prepare (juce::dsp::ProcessSpec{ 48000.0, 256, channels });

            auto signal = katest::Signals::make ((int) channels, 48000);
            katest::Signals::noise (signal, 0.5f);

            // Built before the counter so that constructing the strings is not counted.
            const juce::StringArray changes{ "fx1_k1", "fx1_k2", "fx1_k3", "fx1_k4", "fx1_b3", "fx1_b4" };

            katest::AllocationCounter counter;
            runSlot (slot, signal, 256);
            for (const auto& id : changes)
                slot.parameterChanged (id, 0.9f);
            // The 200-sample blocks differ from the 256 prepared, so the slot is also run with
            // blocks of another length.
            runSlot (slot, signal, 200);
            EXPECT_EQ (counter.count(), 0u) << "type " << type << ", " << channels << " channel(s)";

            for (int ch = 0; ch < (int) channels; ++ch)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "type " << type;
            EXPECT_GT (signal.getRMSLevel (0, 0, signal.getNumSamples()), 0.01f) << "type " << type;
        }
}

TEST (FxSlotModulationTypes, ChorusFlangerAndCombLiveInTheFirstPointTwoSecondsOfTheSlotMemory)
{
    for (const int type : { 4, 5, 6 })
    {
        KaFxLib_FxSlotUnit slot (0);
        slot.parameterChanged ("fx1_typ", (float) type);
        slot.parameterChanged ("fx1_on", 1.0f);
        // This overload takes only rate and block size, so the memory check runs on the slot's
        // default channel count, which the loop below reads as two.
        slot.prepare (48000.0, 512);

        auto signal = katest::Signals::make (2, 48000);
        katest::Signals::noise (signal, 0.5f);
        runSlot (slot, signal, 512);

        // At 48 kHz delayUse gives 9601 samples for types 4 to 6, indices 0 to 9600; the 4800
        // samples after that must stay zero.
        const auto& memory = slot.getSharedMemory().getDelayMemory();
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NE (memory.getSample (ch, 100), 0.0f) << "type " << type;
            EXPECT_NE (memory.getSample (ch, 9600), 0.0f) << "the view's last sample, written first";
            for (int i = 9601; i < 9601 + 4800; ++i)
                ASSERT_EQ (memory.getSample (ch, i), 0.0f) << "type " << type << " wrote beyond its view at " << i;
        }
    }
}
} // namespace
