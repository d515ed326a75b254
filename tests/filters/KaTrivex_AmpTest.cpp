/*
 * Checks the stereo level-and-pan stage by driving it the way AmpRig does: every depth and pan ID
 * at 0.5, the level at 1, then the test's own settings, then prepare and reset, and only then
 * blocks through process together with a two-slot modulation buffer held constant. Most gains are
 * read from the last sample of a steady DC input of 1, so once fades and smoothers have settled
 * each output sample is the gain itself. The cases cover the decibel law of the unmodulated level,
 * the first-block fade-in, the linear modulated law and the switch between the two laws,
 * equal-power pan and its glide, pan modulation limits, the depth curve and allocation-free
 * processing.
 */
#include "filters/KaTrivex_Amp.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{
// Equal-power gain of each channel at the centre pan position, about 0.7071; every expected level
// is multiplied by it unless a test moves the pan.
const float centre = std::sqrt (0.5f);

/** dB law of the unmodulated level: 24 sqrt (a) - 24 dB. */
float decibelLaw (float a)
{
    // Worked values: a = 0.25 gives 24 x 0.5 - 24 = -12 dB, which is 10^(-0.6), about 0.2512; a =
    // 0 gives -24 dB, about 0.0631; a = 1 gives 0 dB, exactly 1.
    return std::pow (10.0f, (24.0f * std::sqrt (a) - 24.0f) / 20.0f);
}

/** The stage as the main engine drives it: constructed, given its defaults, prepared, reset. */
struct AmpRig
{
    // The test's settings are sent after the defaults, so a pair for an ID that already has a
    // default replaces it.
    AmpRig (double rate = 44100.0, int block = 512, std::initializer_list<std::pair<const char*, float>> settings = {})
        : sampleRate (rate)
        , blockSize (block)
        , modBuffer (2, block + 1)
    {
        // 0.5 is the centre value of every depth and pan ID. The cases below read a depth value v
        // as a depth of 2v - 1, so 0.5 is depth 0, 0.75 is 0.5 and 0.25 is -0.5.
        for (const char* id : { "filt_amp_m1", "filt_amp_m2", "filt_pan", "filt_pan_m1", "filt_pan_m2" })
            amp.parameterChanged (id, 0.5f);
        // Level value 1 is 0 dB under the decibel law, so the default output is centre on each
        // channel.
        amp.parameterChanged ("filt_amp", 1.0f);
        for (const auto& [id, value] : settings)
            amp.parameterChanged (id, value);
        // Stereo spec at the rig's rate and block size; the parameters above are already in place
        // when prepare runs.
        amp.prepare ({ rate, (juce::uint32) block, 2 });
        amp.reset();
        // Both slots start at zero, so tests that never call setModulation see no modulation.
        modBuffer.clear();
    }

    void setModulation (float slot1, float slot2 = 0.0f)
    {
        // The same constant goes into every sample, the spare one included, so every block reads
        // the same value whatever its length.
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (0), slot1, modBuffer.getNumSamples());
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (1), slot2, modBuffer.getNumSamples());
    }

    void processBlock (juce::AudioBuffer<float>& signal, int start, int n)
    {
        // The block views `n` samples of both channels from `start` without copying, and process
        // replaces them in place.
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        // The modulation buffer is passed from its first sample for every block, not offset by
        // `start`; this only matches the signal position because the tests fill it with constants.
        amp.process (juce::dsp::ProcessContextReplacing<float> (block), modBuffer, n);
    }

    void run (juce::AudioBuffer<float>& signal)
    {
        // The last block may be short: 22050 samples in 512-sample blocks give 43 full blocks and
        // one of 34.
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            processBlock (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));
    }

    /** Left and right gains after `seconds` of a steady input. */
    std::pair<float, float> gainsAfter (double seconds = 0.5)
    {
        // 0.5 s at 44100 Hz is 22050 samples; at 96000 Hz it is 48000.
        auto signal = katest::Signals::make (2, (int) (seconds * sampleRate));
        katest::Signals::dc (signal, 1.0f);
        run (signal);
        // The last sample comes long after the 20 ms fade-in and the smoothers, so with an input
        // of 1 it equals the settled gain of each channel.
        const int last = signal.getNumSamples() - 1;
        return { signal.getSample (0, last), signal.getSample (1, last) };
    }

    const double sampleRate;
    const int blockSize;
    KaTrivex_Amp amp;
    juce::AudioBuffer<float> modBuffer;
};

// With both depths at zero the level follows the decibel law, never reaching silence even at value
// 0.
TEST (KaTrivex_Amp, UnmodulatedLevelFollowsTheDecibelLaw)
{
    struct Case
    {
        float a, gain;
    };
    const Case cases[] = {
        { 1.0f, 1.0f },              // 0 dB: the defaults give sqrt 0.5 per channel
        { 0.25f, 0.2512f },          // -12 dB
        { 0.0f, 0.0631f },           // -24 dB, never silence
        { 0.5f, decibelLaw (0.5f) }, // about 0.445
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case, so each case starts from prepare and reset with only its own level
        // value.
        AmpRig rig (44100.0, 512, { { "filt_amp", c.a } });
        const auto [left, right] = rig.gainsAfter();
        // The tolerance of 1e-4 matches the four decimal places of the expected gains in the
        // table.
        EXPECT_NEAR (left, c.gain * centre, 1.0e-4f) << "a " << c.a;
        EXPECT_NEAR (right, c.gain * centre, 1.0e-4f) << "a " << c.a;
    }
}

// The first block after prepare and reset ramps the output linearly from near zero up to the full
// level.
TEST (KaTrivex_Amp, FirstBlockFadesInOverTwentyMilliseconds)
{
    // A single block of 1024 samples is longer than the 882-sample fade, so both the ramp and the
    // flat part after it fall inside one call.
    AmpRig rig (44100.0, 1024);
    auto block = katest::Signals::make (2, 1024);
    katest::Signals::dc (block, 1.0f);
    rig.processBlock (block, 0, 1024);

    const int steps = 882; // floor (0.02 * 44100)
    // Sample i should read centre x min (i + 1, 882) / 882: sample 440 gives 441 / 882, half of
    // centre; samples 881 and 1000 both give centre.
    for (int i : { 0, 100, 440, 881, 1000 })
        EXPECT_NEAR (block.getSample (0, i), centre * (float) juce::jmin (i + 1, steps) / (float) steps, 1.0e-5f) << "sample " << i;

    // Once faded in, a reset keeps the level: no second fade.
    rig.amp.reset();
    // The block is refilled with DC because process replaced the previous input with its output.
    katest::Signals::dc (block, 1.0f);
    rig.processBlock (block, 0, 1024);
    // The very first sample after the reset already sits at the full level, which would not hold
    // if reset restarted the fade.
    EXPECT_NEAR (block.getSample (1, 0), centre, 1.0e-5f);
}

// With a non-zero depth the gain is the level plus slot 1 times its depth, limited to the range 0
// to 1.05, and the same result holds at both sample rates.
TEST (KaTrivex_Amp, ModulatedLevelIsLinearUpTo105Percent)
{
    struct Case
    {
        float a, depth1Value, slot1, gain;
        const char* what;
    };
    // Worked case: level 0.5 with depth value 0.75 (depth 0.5) and slot 1 at 0.3 gives 0.5 + 0.3 x
    // 0.5 = 0.65; level 1 with depth 1 and slot 1 at 1 gives 2, held at 1.05.
    const Case cases[] = {
        { 0.25f, 0.75f, 0.0f, 0.25f, "depth on, no signal: the level itself" },
        { 0.0f, 0.75f, 0.0f, 0.0f, "level 0 mutes" },
        { 0.5f, 0.75f, 0.3f, 0.65f, "0.5 + 0.3 x 0.5" },
        { 1.0f, 1.0f, 1.0f, 1.05f, "+1 on full level clips at 1.05" },
        { 1.0f, 1.0f, -1.0f, 0.0f, "-1 on full level is silence" },
    };

    // Two rates show that the settled gain does not depend on the sample rate.
    for (double rate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
        {
            AmpRig rig (rate, 512, { { "filt_amp", c.a }, { "filt_amp_m1", c.depth1Value } });
            rig.setModulation (c.slot1);
            const auto [left, right] = rig.gainsAfter();
            EXPECT_NEAR (left, c.gain * centre, 1.0e-5f) << c.what << " at " << rate << " Hz";
            EXPECT_NEAR (right, c.gain * centre, 1.0e-5f) << c.what << " at " << rate << " Hz";
        }
}

// A non-zero depth on either slot selects the linear law, and zero on both returns to the decibel
// law.
TEST (KaTrivex_Amp, DepthsSwitchBetweenTheTwoLaws)
{
    // Both depths at zero: level 0.25 follows the decibel law and gives -12 dB, about 0.2512.
    AmpRig rig (44100.0, 512, { { "filt_amp", 0.25f } });
    EXPECT_NEAR (rig.gainsAfter().first, 0.2512f * centre, 1.0e-4f);

    // Depth value 0.25 is depth -0.5 on slot 2; slot 2 reads zero, so the linear law yields the
    // level 0.25 itself.
    rig.amp.parameterChanged ("filt_amp_m2", 0.25f);
    EXPECT_TRUE (rig.amp.ampModActive);
    EXPECT_NEAR (rig.gainsAfter().first, 0.25f * centre, 1.0e-5f);

    // Slot 2 goes back to depth zero and slot 1 is still at zero, so ampModActive clears and the
    // decibel law returns.
    rig.amp.parameterChanged ("filt_amp_m2", 0.5f); // depths 0 and 0: inactive again
    EXPECT_FALSE (rig.amp.ampModActive);
    EXPECT_NEAR (rig.gainsAfter().first, 0.2512f * centre, 1.0e-4f);
}

// A sudden step in modulation reaches the output through a smoother and is not applied at once.
TEST (KaTrivex_Amp, ModulationStepIsSpreadByTheSmoother)
{
    // Level 0 with depth 1 gives silence until slot 1 moves; blocks of 48 samples at 48 kHz are 1
    // ms each.
    AmpRig rig (48000.0, 48, { { "filt_amp", 0.0f }, { "filt_amp_m1", 1.0f } });
    // 0.1 s with no modulation settles the gain at 0 before the step.
    rig.gainsAfter (0.1);
    // Slot 1 jumps to 1, so the linear target becomes 0 + 1 x 1 = 1.
    rig.setModulation (1.0f);

    auto signal = katest::Signals::make (2, 4800);
    katest::Signals::dc (signal, 1.0f);
    rig.run (signal);
    // 240 samples at 48 kHz is 5 ms after the step, and the gain is still below a quarter of the
    // target.
    EXPECT_LT (signal.getSample (0, 240), 0.25f * centre);  // 5 ms in
    // Sample 4799 is 100 ms after the step, by which time the gain is within 3 % of the target.
    EXPECT_GT (signal.getSample (0, 4799), 0.97f * centre); // 100 ms in
}

// Pan value p gives sqrt (1 - p) on the left and sqrt (p) on the right, so the summed power is
// always 1; the level stays at its default of 0 dB.
TEST (KaTrivex_Amp, EqualPowerPan)
{
    struct Case
    {
        float p, left, right;
    };
    // p = 0.25 leans left: sqrt (0.75), about 0.866, on the left and sqrt (0.25) = 0.5 on the
    // right.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f },
        { 1.0f, 0.0f, 1.0f },
        { 0.5f, centre, centre },
        { 0.25f, std::sqrt (0.75f), 0.5f },
    };

    for (const auto& c : cases)
    {
        AmpRig rig (44100.0, 512, { { "filt_pan", c.p } });
        const auto [left, right] = rig.gainsAfter (0.1);
        EXPECT_NEAR (left, c.left, 1.0e-4f) << "pan " << c.p;
        EXPECT_NEAR (right, c.right, 1.0e-4f) << "pan " << c.p;
    }
}

// A pan change glides linearly in position, updating on every sample whatever the block size, over
// 17 x 512 = 8704 samples at 44100 Hz.
TEST (KaTrivex_Amp, PanMovesSampleBySampleOverSeventeenTimesFiveHundredTwelveSamples)
{
    for (const int blockSize : { 32, 4096 })
    {
        AmpRig rig (44100.0, blockSize);
        // The rig settles at the centre before the jump, so the glide starts from position 0.5.
        rig.gainsAfter (0.1);
        // Hard left: the glide runs from position 0.5 down to 0.
        rig.amp.parameterChanged ("filt_pan", 0.0f);

        const int moveSamples = 17 * 512; // floor (0.0004 * 44100) steps of 512 samples
        // 4096 extra samples after the glide check that the position stays at 0.
        auto signal = katest::Signals::make (2, moveSamples + 4096);
        katest::Signals::dc (signal, 1.0f);
        rig.run (signal);

        // Linear in the position: sample k sits at 0.5 - 0.5 (k + 1) / N.
        for (const int k : { 0, blockSize - 1, blockSize, moveSamples / 2, moveSamples * 3 / 4 })
        {
            // Example at k = 4352, half the glide: 0.5 - 0.5 x 4353 / 8704 is about 0.25, so the
            // left gain is about sqrt (0.75). Samples blockSize - 1 and blockSize straddle a block
            // edge, where the glide must not step.
            const float position = 0.5f - 0.5f * (float) (k + 1) / (float) moveSamples;
            EXPECT_NEAR (signal.getSample (0, k), std::sqrt (1.0f - position), 1.0e-3f) << blockSize << "-sample blocks, sample " << k;
            EXPECT_NEAR (signal.getSample (1, k), std::sqrt (position), 2.0e-3f) << blockSize << "-sample blocks, sample " << k;
        }
        // The last glide sample reaches position 0: full left gain, none on the right.
        EXPECT_NEAR (signal.getSample (0, moveSamples - 1), 1.0f, 1.0e-6f);
        EXPECT_NEAR (signal.getSample (1, moveSamples - 1), 0.0f, 1.0e-6f);
        // The right channel is exactly zero at the end, not just close to it.
        EXPECT_EQ (signal.getSample (1, signal.getNumSamples() - 1), 0.0f);
    }
}

// Pan modulation adds slot 1 times its depth to the pan position and limits the result to 0 to 1,
// so the gains never leave the stereo field.
TEST (KaTrivex_Amp, PanModulationStaysWithinTheStereoField)
{
    struct Case
    {
        float depth1Value, slot1, left, right;
    };
    // Depth value 1 is depth 1: slot 1 at -0.25 moves the position from 0.5 to 0.25, giving sqrt
    // (0.75) on the left and 0.5 on the right.
    const Case cases[] = {
        { 1.0f, 1.0f, 0.0f, 1.0f },                // 0.5 + 1, clipped to 1
        { 1.0f, -1.0f, 1.0f, 0.0f },               // 0.5 - 1, clipped to 0
        { 1.0f, -0.25f, std::sqrt (0.75f), 0.5f }, // 0.25
        { 0.5f, 1.0f, centre, centre },            // depths 0 and 0: inactive
    };

    for (double rate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
        {
            // Level and pan stay at their defaults; only the slot 1 pan depth changes.
            AmpRig rig (rate, 512, { { "filt_pan_m1", c.depth1Value } });
            rig.setModulation (c.slot1);
            const auto [left, right] = rig.gainsAfter();
            EXPECT_NEAR (left, c.left, 1.0e-4f) << "slot 1 " << c.slot1 << " at " << rate;
            EXPECT_NEAR (right, c.right, 1.0e-4f) << "slot 1 " << c.slot1 << " at " << rate;
        }
}

// With the depth curve on, each depth's magnitude is raised to the power 2.1 and its sign is kept,
// for level and pan alike.
TEST (KaTrivex_Amp, DepthCurveShapesTheAmpAndPanDepths)
{
    // Depth 0.5 becomes 0.5^2.1; the level depth (value 0.75) and the pan depth (value 0.25) both
    // have magnitude 0.5.
    const float curved = std::pow (0.5f, 2.1f); // about 0.2333
    AmpRig rig (44100.0, 512, { { "filt_amp", 0.5f }, { "filt_amp_m1", 0.75f }, { "filt_pan_m2", 0.25f } });
    // The curve is switched on after prepare and reset, and needs no further preparation before
    // the next block.
    rig.amp.setDepthCurve (true);
    rig.setModulation (1.0f, 1.0f);

    const auto [left, right] = rig.gainsAfter();
    // Level 0.5 + 0.2333 = 0.7333 from the positive level depth; position 0.5 - 0.2333 = 0.2667
    // from the negative pan depth, so the sound leans left.
    const float level = 0.5f + curved, position = 0.5f - curved;
    EXPECT_NEAR (left, level * std::sqrt (1.0f - position), 2.0e-4f);
    EXPECT_NEAR (right, level * std::sqrt (position), 2.0e-4f);
}

// Running blocks, starting a pan glide and resetting must allocate no memory at either rate or
// block size.
TEST (KaTrivex_Amp, ProcessAllocatesNothing)
{
    for (const auto& [rate, block] : { std::pair<double, int>{ 48000.0, 512 }, { 96000.0, 64 } })
        for (float depth : { 0.5f, 0.8f })
        {
            // Depth value 0.5 keeps the decibel law and the pan unmodulated; 0.8 turns on the
            // linear law and pan modulation, so both paths are counted.
            AmpRig rig (rate, block, { { "filt_amp_m1", depth }, { "filt_pan_m2", depth }, { "filt_amp", 0.3f } });
            rig.setModulation (0.4f, -0.2f);
            auto signal = katest::Signals::make (2, block * 40);
            katest::Signals::noise (signal, 0.5f);

            // The ID string is built before the counter starts, so its own allocation is not
            // counted.
            const juce::String panId ("filt_pan");

            // The counter covers everything from here to the check: both runs, the parameter
            // change and the reset.
            katest::AllocationCounter counter;
            rig.run (signal);
            // The pan change starts a glide, so the second run takes the gliding path inside the
            // counted span.
            rig.amp.parameterChanged (panId, 0.9f); // a pan glide on the way
            rig.run (signal);
            rig.amp.reset();
            EXPECT_EQ (counter.count(), 0u) << rate << " Hz, block " << block << ", depth " << depth;
        }
}
} // namespace
