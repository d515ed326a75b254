#include "fx/KaFxLib_FxSlotUnit.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
// A slot with its real units at 44.1 kHz, fed in host blocks as the engine feeds it.
struct SlotRampsRig
{
    static constexpr double rate = 44100.0;

    SlotRampsRig (int preparedBlock, int hostBlockLength)
        : hostBlock (hostBlockLength)
    {
        const auto& ids = slot.getParamIds();
        const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            slot.parameterChanged (ids[i], defaults[i]);
        slot.prepare (rate, preparedBlock);
    }

    void set (const char* suffix, float value) { slot.parameterChanged (juce::String ("fx1_") + suffix, value); }

    // The next `numSamples` of a 220 Hz sine at 0.5 (or DC at 0.5), run through the slot in host blocks.
    juce::AudioBuffer<float> run (int numSamples, bool dc = false)
    {
        juce::AudioBuffer<float> signal (2, numSamples);
        for (int i = 0; i < numSamples; ++i)
            for (int ch = 0; ch < 2; ++ch)
                signal.setSample (ch, i, dc ? 0.5f : 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) (elapsed + i) / rate));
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

    KaFxLib_FxSlotUnit slot{ 0 };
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
} // namespace
