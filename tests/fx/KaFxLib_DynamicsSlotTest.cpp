/*
 * Tests for slot 0 of KaFxLib_FxSlotUnit hosting the dynamics units. SetUp sends each slot
 * parameter a default value. set() reaches slot 0's parameters through the "fx1_" prefix. render()
 * feeds a buffer to the slot in 256-sample sub-blocks, with a shorter one at the end. The tests
 * check the types the factory builds for 12 to 14, that knobs set before a type change reach the
 * gate, and allocation-free processing with recovery from inf and NaN. A separate test checks that
 * a rate of zero or below gives the same coefficients as 44.1 kHz.
 */
#include "fx/KaFxLib_Comp.h"
#include "fx/KaFxLib_EnvShaper.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/KaFxLib_Gate.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// The compressor, gate and envelope shaper (types 12, 13, 14) in a running slot at 48 kHz.
struct DynamicsSlotFixture : ::testing::Test
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 256;

    KaFxLib_FxSlotUnit slot{ 0 };

    void SetUp() override
    {
        const auto& ids = slot.getParamIds();
        // Eleven defaults, indexed by the same position as getParamIds(), so the slot must expose
        // no more than eleven IDs.
        const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            slot.parameterChanged (ids[i], defaults[i]);
    }

    void set (const char* suffix, float value) { slot.parameterChanged (juce::String ("fx1_") + suffix, value); }

    void render (juce::AudioBuffer<float>& signal)
    {
        juce::dsp::AudioBlock<float> all (signal);
        for (int start = 0; start < signal.getNumSamples(); start += block)
        {
            // The last chunk may be shorter. For example, 48000 samples give 187 full blocks and a
            // final 128.
            const int n = juce::jmin (block, signal.getNumSamples() - start);
            auto sub = all.getSubBlock ((size_t) start, (size_t) n);
            slot.process (juce::dsp::ProcessContextReplacing<float> (sub), n);
        }
    }
};

TEST_F (DynamicsSlotFixture, FactoryBuildsTheThreeUnits)
{
    EXPECT_NE (dynamic_cast<KaFxLib_Comp*> (slot.getUnit (12)), nullptr);
    EXPECT_NE (dynamic_cast<KaFxLib_Gate*> (slot.getUnit (13)), nullptr);
    EXPECT_NE (dynamic_cast<KaFxLib_EnvShaper*> (slot.getUnit (14)), nullptr);
}

TEST_F (DynamicsSlotFixture, GateSelectedAfterAPresetLoadRunsWithTheLoadedKnobs)
{
    // A preset's knobs arrive while another type is selected; the type change itself sends none.
    set ("k1", 0.0f); // -60 dB
    set ("k2", 0.0f);
    set ("k3", 0.3f);
    set ("k4", 0.0f);
    set ("mix", 1.0f);
    set ("typ", 13.0f);
    set ("on", 1.0f);
    slot.prepare (rate, block);

    auto& gate = *dynamic_cast<KaFxLib_Gate*> (slot.getUnit (13));
    // k1 at 0 must already have reached the gate, as a 0.001 threshold (-60 dB).
    EXPECT_NEAR (gate.getThreshold(), 0.001f, 1.0e-7f);

    auto signal = katest::Signals::make (2, (int) rate);
    katest::Signals::sine (signal, 440.0, rate, 0.1f);
    render (signal);
    // A 0.1 sine has an RMS of 0.0707. Matching it over the second half means the gate passes the
    // sine fully.
    EXPECT_NEAR (katest::Measure::rms (signal, 0, (int) rate / 2), 0.1 / std::sqrt (2.0), 1.0e-4) << "the gate is open, not silent";
}

TEST_F (DynamicsSlotFixture, EachTypeRunsAllocationFreeAndRecoversFromNonFiniteInput)
{
    // These six IDs are changed mid-stream, inside the allocation counter's scope.
    const juce::String knobIds[] = { "fx1_k1", "fx1_k2", "fx1_k3", "fx1_k4", "fx1_b1", "fx1_b2" };

    for (const int type : { 12, 13, 14 })
    {
        // The type is set first and the rest after it, followed by a fresh prepare for each type.
        set ("typ", (float) type);
        set ("k1", 0.0f);
        set ("mix", 1.0f);
        set ("on", 1.0f);
        slot.prepare (rate, block);

        // Long enough for the type fade (floor(0.001 x rate) x 512 samples) to end in the first render.
        auto signal = katest::Signals::make (2, 48 * 512 + block * 40);
        katest::Signals::noise (signal, 0.5f);
        juce::AudioBuffer<float> broken (2, block);
        // A whole block of infinity, plus a NaN on channel 1 at sample 7.
        katest::Signals::dc (broken, std::numeric_limits<float>::infinity());
        broken.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());

        {
            // The counter covers three renders and six knob changes, and none of them may
            // allocate.
            katest::AllocationCounter counter;
            render (signal);
            for (int k = 0; k < 6; ++k)
                slot.parameterChanged (knobIds[k], 0.2f + 0.1f * (float) k);
            render (broken);
            // The already processed signal goes through the slot again, now after the broken
            // block.
            render (signal);
            EXPECT_EQ (counter.count(), 0u) << "type " << type;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "type " << type << ", channel " << ch << ", sample " << i;
        // The second half must carry level above 0.01 RMS, so the unit recovered instead of going
        // silent.
        EXPECT_GT (katest::Measure::rms (signal, 0, signal.getNumSamples() / 2), 0.01) << "type " << type;
    }
}
} // namespace

namespace
{
TEST (DynamicsUnits, ARateOfZeroOrLessWorksAsFortyFourPointOneKilohertz)
{
    // A zero and a negative rate are both compared with a unit prepared at 44.1 kHz.
    for (const double badRate : { 0.0, -48000.0 })
    {
        KaFxLib_Comp comp, reference;
        comp.prepare ({ badRate, 512, 2 });
        reference.prepare ({ 44100.0, 512, 2 });
        // Exact equality: the fallback must produce the same coefficients, not ones that are
        // merely close.
        EXPECT_EQ (comp.getAttackCoefficient(), reference.getAttackCoefficient()) << "rate " << badRate;
        EXPECT_EQ (comp.getReleaseCoefficient(), reference.getReleaseCoefficient()) << "rate " << badRate;

        KaFxLib_Gate gate, gateReference;
        gate.prepare ({ badRate, 512, 2 });
        gateReference.prepare ({ 44100.0, 512, 2 });
        EXPECT_EQ (gate.getAttackStep(), gateReference.getAttackStep()) << "rate " << badRate;
        EXPECT_EQ (gate.getHoldLength(), gateReference.getHoldLength()) << "rate " << badRate;
    }
}
} // namespace
