#include "fx/KaFxLib_FxSlotUnit.h"
#include "fx/kaFx_PassThroughUnit.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<kaFx_FxUnitBase> passThroughFactory (int)
{
    return std::make_unique<kaFx_PassThroughUnit>();
}

// A slot with its real units (or the given ones) at 44.1 kHz, fed in host blocks as the engine feeds it.
struct SlotRampsRig
{
    static constexpr double rate = 44100.0;

    SlotRampsRig (int preparedBlock, int hostBlockLength, KaFxLib_FxSlotUnit::UnitFactory factory = &KaFxLib_FxUnitFactory::createUnit)
        : slot (0, factory), hostBlock (hostBlockLength)
    {
        const auto& ids = slot.getParamIds();
        const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            slot.parameterChanged (ids[i], defaults[i]);
        slot.prepare (rate, preparedBlock);
    }

    void set (const char* suffix, float value) { slot.parameterChanged (juce::String ("fx1_") + suffix, value); }

    // The next `numSamples` of a sine at 0.5 (or DC at 0.5), run through the slot in host blocks.
    juce::AudioBuffer<float> run (int numSamples, bool dc = false, double frequency = 220.0)
    {
        juce::AudioBuffer<float> signal (2, numSamples);
        for (int i = 0; i < numSamples; ++i)
            for (int ch = 0; ch < 2; ++ch)
                signal.setSample (ch, i, dc ? 0.5f : 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (elapsed + i) / rate));
        elapsed += numSamples;

        juce::dsp::AudioBlock<float> all (signal);
        for (int start = 0; start < numSamples; start += hostBlock)
        {
            const int n = juce::jmin (hostBlock, numSamples - start);
            auto sub = all.getSubBlock ((size_t) start, (size_t) n);
            slot.process (juce::dsp::ProcessContextReplacing<float> (sub), n);
        }
        return signal;
    }

    static float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end, float before)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            float previous = start == 0 ? before : buffer.getSample (ch, start - 1);
            for (int i = start; i < end; ++i)
            {
                largest = juce::jmax (largest, std::abs (buffer.getSample (ch, i) - previous));
                previous = buffer.getSample (ch, i);
            }
        }
        return largest;
    }

    KaFxLib_FxSlotUnit slot;
    const int hostBlock;
    juce::int64 elapsed = 0;
};

// Switching on and off and changing the type used to scale whole blocks by one value each, so the
// gain stepped at every block edge, the dry signal jumped back after the silent block, and a running
// unit was swapped at full level. Types whose output follows the input at once (compressor,
// overdrive, clipper), so that any step comes from the slot and not from a line refilling.
TEST (KaFxLib_FxSlotRamps, OnOffAndTypeChangesNeverStepBeyondTheSteadySine)
{
    struct Event
    {
        const char* suffix;
        float value;
        const char* what;
    };
    const Event events[] = {
        { "on", 1.0f, "switch on" },
        { "typ", 15.0f, "type change while on" },
        { "typ", 17.0f, "type change while on" },
        { "on", 0.0f, "switch off" },
        { "typ", 15.0f, "type change while off" },
        { "on", 1.0f, "switch on" },
        { "typ", 12.0f, "type change while on" },
        { "on", 0.0f, "switch off" },
    };

    for (const int hostBlock : { 32, 512, 4096 })
    {
        SlotRampsRig rig (hostBlock, hostBlock);
        rig.set ("typ", 12.0f);
        // Each event's fades last at most 47 blocks; the steady parts before and after are measured.
        const int settle = 50 * hostBlock + 4410;
        auto before = rig.run (settle);

        for (const auto& event : events)
        {
            rig.set (event.suffix, event.value);
            const auto after = rig.run (settle);
            const float steady = juce::jmax (SlotRampsRig::largestStep (before, settle - 2205, settle, 0.0f),
                                             SlotRampsRig::largestStep (after, settle - 2205, settle, 0.0f));
            const float worst = SlotRampsRig::largestStep (after, 0, settle, before.getSample (0, settle - 1));
            EXPECT_LE (worst, 1.5f * steady) << event.what << " to " << event.value << " at host block " << hostBlock;
            before = after;
        }
    }
}

// The dry ramp used to step over the slot's whole block while the wet ramp stepped over the host's,
// so with short host blocks a mix change dipped or bumped. At neutral settings the compressor's wet
// signal is the dry one, so every mix must give the input back.
TEST (KaFxLib_FxSlotRamps, MixChangesKeepTheLevelAtAnyHostBlockLength)
{
    struct Case
    {
        int prepared, host;
    };
    for (const auto c : { Case{ 512, 64 }, Case{ 2048, 32 }, Case{ 512, 512 } })
    {
        SlotRampsRig rig (c.prepared, c.host);
        rig.set ("typ", 12.0f);
        rig.set ("k1", 1.0f); // threshold +6 dB, far above the signal
        rig.set ("k4", 0.0f); // no make-up gain
        rig.set ("mix", 0.0f);
        rig.set ("on", 1.0f);
        rig.run (88200, true);

        for (const float mix : { 1.0f, 0.0f, 1.0f })
        {
            rig.set ("mix", mix);
            const auto out = rig.run (4410, true);
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_NEAR (katest::Measure::toDb (out.getSample (0, i) / 0.5), 0.0, 0.3)
                    << "mix to " << mix << ", prepared " << c.prepared << ", host blocks " << c.host << ", sample " << i;
        }
    }
}

// The type fade and the on/off fade used to take one step per block, so at 4096-sample blocks they
// lasted seconds. Each lasts its step count times 512 samples at every block size and moves per
// sample. Around units that pass their input, so the slot's own gains are what is measured.
TEST (KaFxLib_FxSlotRamps, FadesLastTheirStepsTimesFiveHundredTwelveSamplesAtEveryBlockSize)
{
    const int typeFade = (int) std::floor ((double) 0.001f * SlotRampsRig::rate) * 512; // 44 x 512 at 44.1 kHz
    const int onOffFade = (int) std::floor (0.0003 * SlotRampsRig::rate) * 512;        // 13 x 512

    struct Case
    {
        const char* what;
        bool on;                 // before the event
        const char* suffix;      // the event, or none for the preparation
        float value;
        int samples;             // how long the fade lasts
        bool toSilence;          // the fade ends in silence (else at full level)
        int blocksBefore;        // whole blocks between the event and the fade's start
        int blocksUnchecked;     // blocks from the fade's start that cross from what was heard before
    };
    const Case cases[] = {
        { "type fade after preparation", false, nullptr, 0.0f, typeFade, false, 0, 0 },
        { "type fade after a type change while on", true, "typ", 15.0f, typeFade, false, 1, 0 }, // after the unit's fade-out
        { "type fade after a type change while off", false, "typ", 15.0f, typeFade, false, 0, 1 },
        { "switch on", false, "on", 1.0f, onOffFade, false, 0, 1 },
        { "switch off", true, "on", 0.0f, onOffFade, true, 0, 0 },
    };

    for (const auto& c : cases)
        for (const int hostBlock : { 32, 512, 4096, 8192 })
        {
            // The same events on DC, to time the fade, and on a 440 Hz sine, to look at its steps.
            const int start = c.blocksBefore * hostBlock;
            const int length = ((start + c.samples + 8192) / hostBlock + 1) * hostBlock;
            juce::AudioBuffer<float> outputs[2];
            for (const bool dc : { true, false })
            {
                SlotRampsRig rig (hostBlock, hostBlock, &passThroughFactory);
                rig.set ("typ", 12.0f);
                if (c.suffix != nullptr)
                {
                    rig.set ("on", c.on ? 1.0f : 0.0f);
                    rig.run (((typeFade + onOffFade) / hostBlock + 2) * hostBlock, dc, 440.0);
                    rig.set (c.suffix, c.value);
                }
                outputs[dc ? 0 : 1] = rig.run (length, dc, 440.0);
            }

            // The first sample at which the fade has arrived for good.
            const auto& timed = outputs[0];
            int end = length;
            if (c.toSilence)
            {
                for (end = start; end < length && timed.getSample (0, end) != 0.0f; ++end) {}
            }
            else
            {
                while (end > start && std::abs (timed.getSample (0, end - 1) - 0.5f) < 1.0e-4f)
                    --end;
            }
            EXPECT_NEAR (end - start, c.samples, 512) << c.what << " at " << hostBlock << "-sample blocks";

            const auto& sine = outputs[1];
            const float steady = SlotRampsRig::largestStep (sine, length - 4410, length, 0.0f);
            const float worst = SlotRampsRig::largestStep (sine, start + c.blocksUnchecked * hostBlock + 1, juce::jmin (end, length), 0.0f);
            EXPECT_LE (worst, 1.01f * steady) << c.what << " at " << hostBlock << "-sample blocks";
        }
}
} // namespace
