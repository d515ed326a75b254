/*
 * Runs the overdrive, bit crusher and clipper inside an effect slot the way the engine does. It
 * checks that the slot builds each unit for its type number, and that selecting a unit rewrites
 * the tone filters another unit left in the slot's shared chain. It also checks that low or
 * non-positive sample rates keep the output bounded and finite, and that processing allocates
 * nothing after prepare. DistortionSlot wraps the slot: its constructor writes every parameter,
 * then full mix and on, and tests then call select, prepare and render in that order.
 */
#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/kaFxLib_BitCrusher.h"
#include "fx/kaFxLib_Clipper.h"
#include "fx/kaFxLib_Overdrive.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// These values are written to fx1_typ and passed to getUnit to pick each unit.
constexpr int overdriveType = 15, crusherType = 16, clipperType = 17;

// The overdrive, bit crusher and clipper in a running slot at full mix, as the engine drives it.
struct DistortionSlot
{
    DistortionSlot (double sampleRate, int blockSize)
        : rate (sampleRate)
        , block (blockSize)
    {
        const auto& ids = slot.getParamIds();
        // There is one default per ID in getParamIds order; the loop reads defaults[i] for every
        // ID, so the ID list must not hold more than 11 entries.
        const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            slot.parameterChanged (ids[i], defaults[i]);
        set ("mix", 1.0f);
        set ("on", 1.0f);
    }

    void set (const char* suffix, float value) { slot.parameterChanged (juce::String ("fx1_") + suffix, value); }

    // Writes the type first, then each control in list order.
    void select (int type, const std::vector<std::pair<const char*, float>>& controls)
    {
        set ("typ", (float) type);
        for (const auto& [suffix, value] : controls)
            set (suffix, value);
    }

    void render (juce::AudioBuffer<float>& signal)
    {
        for (int start = 0; start < signal.getNumSamples(); start += block)
        {
            // The last block may be short: 3 s at 44.1 kHz is 132300 samples, which is 516 blocks
            // of 256 and one of 204.
            const int n = juce::jmin (block, signal.getNumSamples() - start);
            juce::dsp::AudioBlock<float> all (signal);
            auto sub = all.getSubBlock ((size_t) start, (size_t) n);
            slot.process (juce::dsp::ProcessContextReplacing<float> (sub), n);
        }
    }

    // The 100 Hz level a steady sine keeps through the slot, after every fade and glide has run.
    double lowsKept()
    {
        // The clipper's fade after preparation alone lasts 220 blocks (1.3 s at 256 samples).
        auto signal = katest::Signals::make (2, (int) rate * 3);
        katest::Signals::sine (signal, 100.0, rate, 0.1f);
        render (signal);
        // Takes the Goertzel magnitude at 100 Hz over the last second, from 2 s on.
        return katest::Measure::goertzel (signal, 0, 100.0, rate, 2 * (int) rate, (int) rate);
    }

    const double rate;
    const int block;
    KaFxLib_FxSlotUnit slot{ 0 };
};
} // namespace

TEST (DistortionSlot, TheFactoryBuildsTheThreeTypes)
{
    KaFxLib_FxSlotUnit slot (0);
    EXPECT_NE (dynamic_cast<kaFxLib_Overdrive*> (slot.getUnit (overdriveType)), nullptr);
    EXPECT_NE (dynamic_cast<kaFxLib_BitCrusher*> (slot.getUnit (crusherType)), nullptr);
    EXPECT_NE (dynamic_cast<kaFxLib_Clipper*> (slot.getUnit (clipperType)), nullptr);
}

// The overdrive and the clipper used to keep whatever tone coefficients the previous unit of the slot
// left in the shared chain until one of their own cutoffs moved.
TEST (DistortionSlot, ToneStagesAreRewrittenAfterAnotherUnitRan)
{
    for (const int type : { overdriveType, clipperType })
    {
        const double rate = 44100.0;
        const std::vector<std::pair<const char*, float>> tone = { { "k1", 0.0f }, { "k2", 0.0f }, { "k3", 1.0f }, { "k4", 1.0f } };

        DistortionSlot reference (rate, 256);
        reference.select (type, tone);
        reference.slot.prepare (rate, 256);
        const double expected = reference.lowsKept();
        // The reference must keep enough 100 Hz for the 5 % and 1 % comparisons below to mean
        // something.
        ASSERT_GT (expected, 0.05) << "type " << type;

        // Same settings, but a bit crusher in high-pass mode at 5 kHz (cutoff 1) runs in between.
        DistortionSlot slot (rate, 256);
        slot.select (type, tone);
        slot.slot.prepare (rate, 256);
        // Runs the chosen unit first so its own tone coefficients are in the shared chain before
        // the crusher overwrites them.
        slot.lowsKept();
        slot.select (crusherType, { { "b4", 1.0f } });
        EXPECT_LT (slot.lowsKept(), 0.05 * expected) << "the crusher's 5 kHz high-pass is in the chain";
        // No controls are sent, so only selecting the type can bring the tone stages back to the
        // reference.
        slot.select (type, {});
        EXPECT_NEAR (slot.lowsKept(), expected, 0.01 * expected) << "type " << type;
    }
}

// First-order cutoffs at or beyond Nyquist (18 kHz and 16 kHz at 32 kHz, 22.05 kHz) once put a pole
// outside the unit circle.
TEST (DistortionSlot, StaysBoundedAtLowSampleRates)
{
    struct Case
    {
        int type;
        double rate;
        std::vector<std::pair<const char*, float>> controls;
    };
    const Case cases[] = {
        { crusherType, 32000.0, { { "b4", 1.0f }, { "k4", 0.5f } } },
        { crusherType, 22050.0, { { "b4", 0.0f }, { "k4", 1.0f } } },
        { overdriveType, 22050.0, { { "k3", 1.0f } } },
        { clipperType, 22050.0, { { "k3", 1.0f } } },
    };
    for (const auto& c : cases)
    {
        DistortionSlot slot (c.rate, 512);
        slot.select (c.type, c.controls);
        slot.slot.prepare (c.rate, 512);
        auto signal = katest::Signals::make (2, (int) c.rate);
        katest::Signals::noise (signal, 0.5f);
        slot.render (signal);
        // The input noise is at 0.5; a peak under 4 on channel 0 and a finite RMS on channel 1
        // show that no filter diverged.
        EXPECT_LT (katest::Measure::peak (signal, 0), 4.0f) << "type " << c.type << " at " << c.rate;
        EXPECT_TRUE (std::isfinite (katest::Measure::rms (signal, 1)));
    }
}

TEST (DistortionSlot, RunsAllocationFreeAfterPreparation)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        DistortionSlot slot (rate, 256);
        slot.slot.prepare (rate, 256);
        // The IDs are built before the counter starts, so their string allocations are not
        // counted.
        const juce::String typ ("fx1_typ"), k1 ("fx1_k1"), k2 ("fx1_k2"), k3 ("fx1_k3"), k4 ("fx1_k4"), b4 ("fx1_b4");
        juce::AudioBuffer<float> audio (2, 256);
        juce::dsp::AudioBlock<float> audioBlock (audio);
        const juce::dsp::ProcessContextReplacing<float> context (audioBlock);

        katest::AllocationCounter counter;
        for (int i = 0; i < 240; ++i)
        {
            // Every 80 blocks the type steps through 15, 16 and 17.
            if (i % 80 == 0)
                slot.slot.parameterChanged (typ, (float) (overdriveType + i / 80));
            // At blocks 10, 30, …, 230 the controls move, and b4 alternates 0, 1, 0, 1 through (i
            // / 20) % 2.
            if (i % 20 == 10)
            {
                // Every crusher mode, depths, drives, cutoffs and both filter pairs.
                slot.slot.parameterChanged (k1, (float) (i % 80) / 79.0f);
                slot.slot.parameterChanged (k2, (float) (i % 60) / 59.0f);
                slot.slot.parameterChanged (k3, (float) (i % 40) / 39.0f);
                slot.slot.parameterChanged (k4, (float) (i % 30) / 29.0f);
                slot.slot.parameterChanged (b4, (float) ((i / 20) % 2));
            }
            // The offset i × 256 keeps the sine's phase continuous across blocks.
            katest::Signals::sine (audio, 440.0, rate, 0.7f, i * 256);
            slot.slot.process (context, 256);
        }
        EXPECT_EQ (counter.count(), 0u) << rate;
    }
}

TEST (DistortionSlot, NonPositiveRateWorksAt44k)
{
    for (const int type : { overdriveType, crusherType, clipperType })
    {
        DistortionSlot slot (44100.0, 256);
        slot.select (type, { { "k3", 1.0f }, { "k4", 1.0f } });
        // prepare gets a rate of 0 while the signal is made at 44.1 kHz; the output must stay
        // finite and must not be silent.
        slot.slot.prepare (0.0, 256);
        auto signal = katest::Signals::make (2, 44100);
        katest::Signals::sine (signal, 440.0, 44100.0, 0.5f);
        slot.render (signal);
        EXPECT_TRUE (std::isfinite (katest::Measure::rms (signal, 0))) << "type " << type;
        EXPECT_GT (katest::Measure::rms (signal, 0, 22050), 0.01) << "type " << type;
    }
}
