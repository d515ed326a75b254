/*
 * Checks base-unit behaviour through the pass-through unit. This covers wet/dry mixing as a
 * crossfade or as an added dry, ramps that step once per mixed sample, the control ID table and
 * its lookup by address or by text, and the in-place writers for first-order coefficients, which
 * must not allocate.
 */
#include "engine/KaParamIdIndex.h"
#include "fx/kaFx_PassThroughUnit.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
struct MixFixture : ::testing::Test
{
    kaFx_PassThroughUnit unit;
    // The wet block is 256 samples and the dry 1024; only the wet block's length is mixed.
    juce::AudioBuffer<float> wet{ 2, 256 }, dry{ 2, 1024 };
    kaFx_Ramp wetRamp, dryRamp;

    void fill (float wetValue, float dryValue)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            juce::FloatVectorOperations::fill (wet.getWritePointer (ch), wetValue, wet.getNumSamples());
            juce::FloatVectorOperations::fill (dry.getWritePointer (ch), dryValue, dry.getNumSamples());
        }
    }

    void settle (float mix)
    {
        // Ramps of 220 steps, snapped to their targets so they hold steady.
        wetRamp.reset (220);
        dryRamp.reset (220);
        wetRamp.setCurrentAndTargetValue (mix);
        dryRamp.setCurrentAndTargetValue (1.0f - mix);
    }

    juce::dsp::ProcessContextReplacing<float> context()
    {
        // ProcessContextReplacing keeps a reference to its block, so the block is a member that
        // outlives this call.
        wetBlock = juce::dsp::AudioBlock<float> (wet);
        return juce::dsp::ProcessContextReplacing<float> (wetBlock);
    }

    juce::dsp::AudioBlock<float> wetBlock;
};

TEST_F (MixFixture, NonDelayTypesCrossfadeAndDelaysAddTheWholeDry)
{
    settle (0.5f);
    fill (0.8f, 0.4f);
    unit.mixWetDry (wetRamp, dryRamp, context(), juce::dsp::AudioBlock<float> (dry));
    // Crossfade: 0.8 x 0.5 + 0.4 x 0.5 = 0.6.
    EXPECT_FLOAT_EQ (wet.getSample (1, 100), 0.8f * 0.5f + 0.4f * 0.5f);

    fill (0.8f, 0.4f);
    unit.mixInDry (wetRamp, dryRamp, context(), juce::dsp::AudioBlock<float> (dry));
    // Added dry: 0.8 x 0.5 + 0.4 = 0.8; the dry ramp's 0.5 is not applied.
    EXPECT_FLOAT_EQ (wet.getSample (1, 100), 0.8f * 0.5f + 0.4f);

    settle (0.0f);
    fill (0.8f, 0.4f);
    unit.mixWetDry (wetRamp, dryRamp, context(), juce::dsp::AudioBlock<float> (dry));
    EXPECT_FLOAT_EQ (wet.getSample (0, 0), 0.4f) << "mix 0 passes the dry signal";
}

// Both ramps step once per sample actually mixed, so a host block shorter than the slot's keeps
// wet + dry at unity: the dry ramp used to step over the slot's whole block.
TEST_F (MixFixture, MovingRampsBothStepOverTheHostBlock)
{
    // Ramps of 2048 steps: after 256 samples the wet is at 0.125 and the dry at 0.875.
    wetRamp.reset (2048);
    dryRamp.reset (2048);
    wetRamp.setCurrentAndTargetValue (0.0f);
    dryRamp.setCurrentAndTargetValue (1.0f);
    wetRamp.setTargetValue (1.0f);
    dryRamp.setTargetValue (0.0f);

    fill (1.0f, 1.0f);
    unit.mixWetDry (wetRamp, dryRamp, context(), juce::dsp::AudioBlock<float> (dry));
    EXPECT_FLOAT_EQ (wetRamp.getCurrentValue(), 256.0f / 2048.0f);
    EXPECT_FLOAT_EQ (dryRamp.getCurrentValue(), 1.0f - 256.0f / 2048.0f);
    for (int i = 0; i < wet.getNumSamples(); ++i)
        ASSERT_NEAR (wet.getSample (0, i), 1.0f, 1.0e-5f) << "sample " << i;
}

TEST (kaFx_FxUnitBase, ControlIdsInTheirOrder)
{
    // The table holds eight IDs, with the buttons at indices 4 to 7.
    const char* expected[] = { "param1", "param2", "param3", "param4", "button1", "button2", "button3", "button4" };
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (kaFx_UnitParamIds()[i], expected[i]);

    kaFx_PassThroughUnit unit;
    // A wrong case and an out-of-range number both miss, leaving control 0 at -1.
    unit.setParameter ("Param1", 0.7f);
    unit.setParameter ("param5", 0.7f);
    EXPECT_FLOAT_EQ (unit.getControlValue (0), -1.0f);
    // button3 sits at index 6.
    unit.setParameter ("button3", 1.0f);
    EXPECT_FLOAT_EQ (unit.getControlValue (6), 1.0f);
}

// The table's own strings are found by address, any other string with the same text by its text.
TEST (kaFx_FxUnitBase, ControlIndexFindsEachIdInAnyFormAndNothingElse)
{
    const auto& ids = kaFx_UnitParamIds();
    for (int i = 0; i < 8; ++i)
    {
        const auto& id = ids[(size_t) i];
        // The table's strings are the pooled instances themselves, so their addresses match.
        EXPECT_EQ (id.getCharPointer().getAddress(), KaParamIdIndex::pooled (id).getCharPointer().getAddress()) << id;
        EXPECT_EQ (kaFx_UnitControlIndex (id), i) << id;
        // A copy made from raw UTF-8 has its own address and must still be found by its text.
        EXPECT_EQ (kaFx_UnitControlIndex (juce::String (id.toRawUTF8())), i) << id << " (copy)";
    }

    for (const char* other : { "", "param0", "param5", "Param1", "button", "fx1_k1" })
        EXPECT_EQ (kaFx_UnitControlIndex (other), -1) << other;
}

// n = tan (pi f / fs) reproduces the slot's initial 60 Hz high-pass and 16 kHz low-pass at 44.1 kHz.
TEST (kaFx_FxUnitBase, FirstOrderCoefficientsAreWrittenInPlaceWithoutAllocating)
{
    // An identity first-order set; raw records its storage to show the writes happen in place.
    juce::dsp::IIR::Coefficients<float>::Ptr coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 1.0f, 0.0f);
    const float* raw = coefficients->getRawCoefficients();
    const float pi = juce::MathConstants<float>::pi;

    katest::AllocationCounter counter;
    // n is about 0.004274, which gives b0 about 0.99574, b1 = -b0 and a1 about -0.99149.
    kaFx_FxUnitBase::setFirstOrderHighPass (*coefficients, std::tan (pi * 60.0f / 44100.0f));
    EXPECT_NEAR (coefficients->getRawCoefficients()[0], 0.9957439f, 1.0e-6f);
    EXPECT_NEAR (coefficients->getRawCoefficients()[1], -0.9957439f, 1.0e-6f);
    EXPECT_NEAR (coefficients->getRawCoefficients()[2], -0.9914878f, 1.0e-6f);

    // n = tan (pi x 16000 / 44100) is about 2.175, so b0 = n / (1 + n) is about 0.685 and a1 about
    // 0.370.
    kaFx_FxUnitBase::setFirstOrderLowPass (*coefficients, std::tan (pi * 16000.0f / 44100.0f));
    EXPECT_NEAR (coefficients->getRawCoefficients()[0], 0.6850163f, 1.0e-5f);
    EXPECT_NEAR (coefficients->getRawCoefficients()[1], 0.6850163f, 1.0e-5f);
    EXPECT_NEAR (coefficients->getRawCoefficients()[2], 0.3700327f, 1.0e-5f);
    // Neither writer allocated while the counter was alive.
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (coefficients->getRawCoefficients(), raw);
    // Both writers keep the set at first order.
    EXPECT_EQ (coefficients->getFilterOrder(), 1u);
}
} // namespace
