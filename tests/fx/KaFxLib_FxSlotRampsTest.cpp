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

// A slot with its real units at any rate, fed a 440 Hz sine at -12 dBFS in host blocks, its whole
// output kept in one recording, so that a dip is measured across the blocks it spans.
struct SineSlotRig
{
    static constexpr double frequency = 440.0;

    SineSlotRig (double sampleRate, int hostBlockLength)
        : rate (sampleRate), hostBlock (hostBlockLength)
    {
        const auto& ids = slot.getParamIds();
        const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            slot.parameterChanged (ids[i], defaults[i]);
    }

    void set (const char* suffix, float value) { slot.parameterChanged (juce::String ("fx1_") + suffix, value); }

    // At least `seconds` more, in whole host blocks; returns where the recording now ends.
    int run (double seconds)
    {
        const int n = ((int) (seconds * rate) + hostBlock - 1) / hostBlock * hostBlock;
        recording.setSize (2, recorded + n, true, false, true);
        const float amplitude = juce::Decibels::decibelsToGain (-12.0f);
        for (int i = recorded; i < recorded + n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                recording.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / rate));

        juce::dsp::AudioBlock<float> all (recording);
        for (int start = recorded; start < recorded + n; start += hostBlock)
        {
            auto sub = all.getSubBlock ((size_t) start, (size_t) hostBlock);
            slot.process (juce::dsp::ProcessContextReplacing<float> (sub), hostBlock);
        }
        recorded += n;
        return recorded;
    }

    // The output's level over the 0.1 s before `end`, relative to the input's.
    double levelBefore (int end) const
    {
        const int n = (int) (0.1 * rate);
        const double input = juce::Decibels::decibelsToGain (-12.0) / std::sqrt (2.0);
        return std::sqrt (0.5 * (juce::square (katest::Measure::rms (recording, 0, end - n, n)) + juce::square (katest::Measure::rms (recording, 1, end - n, n)))) / input;
    }

    // Samples from `from` on below -20 dB of `level` x the input's level, over one period of the sine.
    int dip (int from, double level) const
    {
        const double input = juce::Decibels::decibelsToGain (-12.0) / std::sqrt (2.0);
        return katest::Measure::samplesBelow (recording, 0.1 * level * input, (int) std::lround (rate / frequency), from, recorded);
    }

    const double rate;
    const int hostBlock;
    KaFxLib_FxSlotUnit slot{ 0 };
    juce::AudioBuffer<float> recording;
    int recorded = 0;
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
// lasted seconds. Each takes one step per 512 samples at every block size (the type fade two while
// the slot runs its unit) and moves per sample. Around units that pass their input, so the slot's own
// gains are what is measured.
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
        int samplesBefore;       // from the event to the fade's start
        int blocksUnchecked;     // blocks from the fade's start that cross from what was heard before
    };
    const Case cases[] = {
        { "type fade after preparation", false, nullptr, 0.0f, typeFade, false, 0, 0 },
        { "type fade after a type change while on", true, "typ", 15.0f, typeFade / 2, false, 512, 0 }, // after the unit's fade-out
        { "type fade after a type change while off", false, "typ", 15.0f, typeFade, false, 0, 1 },
        { "switch on", false, "on", 1.0f, onOffFade, false, 0, 1 },
        { "switch off", true, "on", 0.0f, onOffFade, true, 0, 0 },
    };

    for (const auto& c : cases)
        for (const int hostBlock : { 32, 512, 4096, 8192 })
        {
            // The same events on DC, to time the fade, and on a 440 Hz sine, to look at its steps.
            const int start = c.samplesBefore;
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

// A switch-off fade that ended partway through a block left the rest of that block silent, up to
// 1537 samples at 4096-sample blocks: the input came back only with the next block, over all of it.
// The input now returns where the fade ends, over 512 samples, so the dip (below -20 dB of the level
// before) lasts at every block size what it lasts at 512: the fade's last tenth, then the return's
// first (L / 10 of it, L the level before over the input's). Switching on dips for at most the
// fade-in's first tenth. The simple delay, mix 0.5.
TEST (KaFxLib_FxSlotRamps, SwitchingLeavesNoRunOfSilenceAndDipsAsAtFiveHundredTwelveSampleBlocks)
{
    constexpr int returnSamples = 512;
    for (const double rate : { 44100.0, 48000.0 })
    {
        const int onOffFade = (int) std::floor (0.0003 * rate) * 512;
        for (const int hostBlock : { 32, 512, 1024, 4096 })
            for (const bool off : { true, false })
            {
                SineSlotRig rig (rate, hostBlock);
                rig.set ("on", off ? 1.0f : 0.0f);
                rig.slot.prepare (rate, hostBlock);
                const int event = rig.run (3.0);
                const double level = rig.levelBefore (event);
                rig.set ("on", off ? 0.0f : 1.0f);
                const int end = rig.run (1.0);

                const auto what = juce::String (off ? "off" : "on") + " at " + juce::String (rate) + " Hz, " + juce::String (hostBlock) + "-sample blocks";
                EXPECT_LE (katest::Measure::silentSamples (rig.recording, event, end), 2) << what;
                const int dip = rig.dip (event, level);
                if (off)
                {
                    const double expected = 0.1 * (onOffFade + level * returnSamples);
                    EXPECT_NEAR (dip, expected, 0.1 * expected) << what;
                }
                else
                {
                    EXPECT_LE (dip, 1.1 * 0.1 * onOffFade) << what;
                }
            }
    }
}

// The type fade used to take two steps per block while the slot ran its unit (one before it, one
// after), so at 512-sample blocks a type change faded in over half the fade's steps. Faded per
// sample over the whole count, a type change dipped half as long again. It runs at two steps per
// 512 samples while the slot runs, one while it is off, so at every block size the dip (below
// -20 dB of the level L before, over the input's) is, at 48 kHz with mix 0.5:
//  - the running unit's 512-sample fade-out, below a tenth for its last tenth;
//  - for a new delay, silence while the slot clears the memory it reads (96 samples a frame, both
//    channels of the 3 s ring); it then adds the dry input unscaled and its wet part reads cleared
//    memory, so its output is the dry one times the fade f: -20 dB until f = L / 10;
//  - the compressor with its threshold above the signal and no make-up gives its faded input back,
//    mixed 0.5 with the dry one and all faded again: 0.5 f (1 + f), -20 dB until that is L / 10.
TEST (KaFxLib_FxSlotRamps, TypeChangesDipAsAtFiveHundredTwelveSampleBlocks)
{
    constexpr double rate = 48000.0;
    const int typeFadeWhileRunning = (int) std::floor ((double) 0.001f * rate) * 256; // 48 steps, two per 512 samples
    const double fadeOutTail = 512 / 10.0;
    const int ring = KaFxLib_SharedDelayMemory::delayRingLength ((float) rate);
    const int clearing = (2 * ring + KaFxLib_FxSlotUnit::clearSamplesPerFrame - 1) / KaFxLib_FxSlotUnit::clearSamplesPerFrame;

    struct Case
    {
        const char* what;
        int from, to;
        bool toDelay;
    };
    const Case cases[] = {
        { "simple delay to reverse delay", 0, 2, true },
        { "reverse delay to simple delay", 2, 0, true },
        { "simple delay to compressor", 0, 12, false },
        { "reverb to compressor", 11, 12, false },
    };

    for (const auto& c : cases)
        for (const int hostBlock : { 64, 512, 4096 })
        {
            SineSlotRig rig (rate, hostBlock);
            if (!c.toDelay)
            {
                rig.set ("k1", 1.0f); // the compressor's threshold at +6 dB
                rig.set ("k4", 0.0f); // no make-up gain
            }
            rig.set ("typ", (float) c.from);
            rig.set ("on", 1.0f);
            rig.slot.prepare (rate, hostBlock);
            const int event = rig.run (4.0);
            const double level = rig.levelBefore (event);
            rig.set ("typ", (float) c.to);
            rig.run (1.0);

            const double fadeAtEnd = c.toDelay ? 0.1 * level : (std::sqrt (1.0 + 0.8 * level) - 1.0) / 2.0;
            const double expected = fadeOutTail + (c.toDelay ? clearing : 0) + fadeAtEnd * typeFadeWhileRunning;
            EXPECT_NEAR (rig.dip (event, level), expected, 0.1 * expected) << c.what << " at " << hostBlock << "-sample blocks";
        }
}
} // namespace
