/*
 * Tests the vowel filter mode engine by comparing it, block for block, with lone
 * `KaVowel_UnitProcess` units fed identical noise. `VowelRig` sets the engine up in a fixed order
 * (initialise, switch on formant 1 only, send every unit default, prepare, hand over the target
 * buffer, reset) and then runs blocks. `LoneUnit` repeats the same defaults and block size on one
 * bare unit so that it serves as a reference. `blockError` measures how far the engine output is
 * from a weighted copy of that reference. The weights encode the expected on/off ramps and sums.
 */
#include "filters/KaTrivex_FilterModeEngine_Vowel.h"
#include "filters/KaTrivex_FilterModeFactory.h"
#include "support/AllocationCounter.h"
#include "support/FilterModeRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The twelve per-unit ID suffixes, in the order `getUnitIds` is expected to return them: the first
// and last are checked in `UnitIdsAndTheDepthCurveReachTheUnits`. Both rigs loop over this table,
// so the engine and a lone unit always get the same set of defaults.
const char* const unitSuffixes[] = { "_reso", "_char", "_smth", "_vowel", "_vowel_mod1", "_vowel_mod2", "_pan", "_pan_mod1", "_pan_mod2", "_lev", "_lev_mod1", "_lev_mod2" };

float defaultFor (const juce::String& suffix)
{
    // Only "_char" and "_vowel" default to 0; every other suffix defaults to 0.5.
    return suffix == "_char" || suffix == "_vowel" ? 0.0f : 0.5f;
}

/** The engine as the main engine drives it: initialised, given every default, prepared, handed the
    ten-channel target buffer, reset; then blocks of noise. */
struct VowelRig
{
    // A positive `preparedBlock` prepares the engine for a larger maximum block than the runs use;
    // otherwise the run block size is used. The ten target channels are sized to the prepared
    // block, and `modBuffer` holds two channels one sample longer than that.
    explicit VowelRig (double rate = 44100.0, int block = 256, int preparedBlock = -1)
        : sampleRate (rate)
        , blockSize (block)
        , targets (10, preparedBlock > 0 ? preparedBlock : block)
        , modBuffer (2, (preparedBlock > 0 ? preparedBlock : block) + 1)
    {
        // `initialize` must come before any unit ID, because IDs sent to an uninitialised engine
        // are dropped (see the last test).
        engine.initialize();
        engine.parameterChanged ("vowel_v1_onoff", 1.0f);
        engine.parameterChanged ("vowel_v2_onoff", 0.0f);
        engine.parameterChanged ("vowel_v3_onoff", 0.0f);
        for (int k = 1; k <= 3; ++k)
            for (const char* suffix : unitSuffixes)
                engine.parameterChanged ("vowel_v" + juce::String (k) + suffix, defaultFor (suffix));
        // `prepare` also resets, so every default is already in place before the first audio
        // block.
        prepare (preparedBlock > 0 ? preparedBlock : block);
        // A cleared `modBuffer` means every modulation source reads zero unless a test fills it.
        modBuffer.clear();
    }

    void prepare (int maxBlock)
    {
        engine.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
        // The pointers stay valid as long as `targets` lives in this rig; the ten channels are the
        // count passed on.
        engine.setModTargetBuffers (targets.getArrayOfWritePointers(), targets.getNumSamples(), 10);
        engine.reset();
    }

    void set (const juce::String& id, float value) { engine.parameterChanged (id, value); }

    /** The same setting on all three units. */
    void setAll (const juce::String& suffix, float value)
    {
        for (int k = 1; k <= 3; ++k)
            set ("vowel_v" + juce::String (k) + suffix, value);
    }

    void processBlock (juce::AudioBuffer<float>& signal, int start, int n)
    {
        // The view covers samples start to start + n of each channel in place. The sample count is
        // also passed to `process` explicitly, which the short-block test relies on.
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), (size_t) signal.getNumChannels(), (size_t) start, (size_t) n);
        juce::dsp::ProcessContextReplacing<float> context (block);
        engine.process (context, modBuffer, 0.0f, false, n);
    }

    /** `numBlocks` blocks of noise (seeded by `seed`) through the engine. */
    juce::AudioBuffer<float> runBlocks (int numBlocks, juce::int64 seed = 7)
    {
        // `input` gives the same noise for the same seed, so `LoneUnit::runBlocks` can replay
        // exactly what the engine heard.
        auto signal = input (numBlocks, seed);
        for (int b = 0; b < numBlocks; ++b)
            processBlock (signal, b * blockSize, blockSize);
        return signal;
    }

    juce::AudioBuffer<float> input (int numBlocks, juce::int64 seed) const
    {
        auto signal = katest::Signals::make (2, numBlocks * blockSize);
        katest::Signals::noise (signal, 0.5f, seed);
        return signal;
    }

    const double sampleRate;
    const int blockSize;
    KaTrivex_FilterModeEngine_Vowel engine;
    juce::AudioBuffer<float> targets, modBuffer;
};

/** A lone unit with the engine's defaults, run over the same noise in the same blocks. */
struct LoneUnit
{
    // `index` is zero-based while the ID prefix is one-based (index 0 gives "vowel_v1").
    // `settings` are applied after the defaults and override them. `modBuffer` is copied when the
    // unit is built, so later fills on the rig do not reach it. The unit is prepared for the rig's
    // run block size, not for any larger prepared size.
    LoneUnit (const VowelRig& rig, int index, const std::vector<std::pair<const char*, float>>& settings = {})
        : unit (index)
        , prefix ("vowel_v" + juce::String (index + 1))
        , blockSize (rig.blockSize)
        , modBuffer (rig.modBuffer)
    {
        for (const char* suffix : unitSuffixes)
            unit.parameterChanged (prefix + suffix, defaultFor (suffix));
        for (const auto& [suffix, value] : settings)
            unit.parameterChanged (prefix + suffix, value);
        unit.prepare ({ rig.sampleRate, (juce::uint32) rig.blockSize, 2 });
    }

    juce::AudioBuffer<float> runBlocks (const VowelRig& rig, int numBlocks, juce::int64 seed = 7)
    {
        auto signal = rig.input (numBlocks, seed);
        for (int b = 0; b < numBlocks; ++b)
        {
            juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), 2, (size_t) (b * blockSize), (size_t) blockSize);
            juce::dsp::ProcessContextReplacing<float> context (block);
            unit.process (context, modBuffer, 0.0f, false, blockSize);
        }
        return signal;
    }

    // A bare unit has no engine on/off fade, so its output is the full-weight reference that the
    // weights in the tests scale.
    KaVowel_UnitProcess unit;
    juce::String prefix;
    int blockSize;
    juce::AudioBuffer<float> modBuffer;
};

/** Largest |actual - weight * reference| in block b, relative to the reference's peak there. */
double blockError (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& reference, double weight, int b, int blockSize)
{
    // The 1e-12 floor keeps the division finite on a silent reference block; any nonzero output
    // there still yields a huge error. Example: actual 0.3 against reference 0.1 with weight 3
    // gives 0.
    double worst = 0.0, peak = 1.0e-12;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = b * blockSize; i < (b + 1) * blockSize; ++i)
        {
            worst = juce::jmax (worst, std::abs ((double) actual.getSample (ch, i) - weight * reference.getSample (ch, i)));
            peak = juce::jmax (peak, std::abs ((double) reference.getSample (ch, i)));
        }
    return worst / peak;
}

TEST (KaTrivex_FilterModeEngine_Vowel, FactoryBuildsItAsModeFourWithoutLatency)
{
    // Filter mode 4 must come back as the vowel engine.
    auto engine = KaTrivex_FilterModeFactory::create (4);
    ASSERT_NE (dynamic_cast<KaTrivex_FilterModeEngine_Vowel*> (engine.get()), nullptr);

    VowelRig rig;
    EXPECT_EQ (rig.engine.getLatencySamples(), 0);
    // Switching the other two formants on must not add latency either.
    for (auto onOff : { "vowel_v2_onoff", "vowel_v3_onoff" })
        rig.set (onOff, 1.0f);
    rig.runBlocks (20);
    EXPECT_EQ (rig.engine.getLatencySamples(), 0);
}

TEST (KaTrivex_FilterModeEngine_Vowel, DefaultsAreFormantOneAlone)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        VowelRig rig (rate);
        LoneUnit formant1 (rig, 0);
        // Both rates are run, so any rate dependence in the unit setup would show up as a
        // mismatch.
        const auto actual = rig.runBlocks (40);
        const auto expected = formant1.runBlocks (rig, 40);
        for (int b = 0; b < 40; ++b)
            ASSERT_LT (blockError (actual, expected, 1.0, b, rig.blockSize), 1.0e-6) << rate << " Hz, block " << b;
    }
}

TEST (KaTrivex_FilterModeEngine_Vowel, SwitchingFadesWithTheBlockRampWeights)
{
    // L = floor (0.0006 rate) steps; formant 2 switched on weighs (3 j - 1) / L in block j (full in
    // block ceil ((L + 1) / 3)), formant 1 switched off weighs (L - 2 j) / L (0 in block ceil (L / 2)).
    for (double rate : { 44100.0, 48000.0 })
    {
        // At 44.1 kHz, L = floor(26.46) = 26: formant 2 is full from block 9 (3 x 9 - 1 = 26), and
        // formant 1 is silent from block 13 (26 - 26 = 0). At 48 kHz, L = 28: full from block 10,
        // silent from block 14.
        const int L = (int) std::floor (0.0006 * rate);
        const int blocks = L + 4;

        {
            VowelRig rig (rate);
            rig.set ("vowel_v1_onoff", 0.0f);
            // L blocks outlast formant 1's off ramp, which ends after ceil(L / 2) blocks. The
            // reference unit is built only afterwards, so it starts processing at the same block
            // as the switch-on.
            rig.runBlocks (L); // formant 1 gone
            LoneUnit formant2 (rig, 1);
            rig.set ("vowel_v2_onoff", 1.0f);
            const auto actual = rig.runBlocks (blocks);
            const auto expected = formant2.runBlocks (rig, blocks);
            for (int j = 1; j <= blocks; ++j)
            {
                // `j` counts blocks from 1 to match the formula in the comment above; `blockError`
                // takes the zero-based index j - 1.
                const double weight = juce::jmin (1.0, (3.0 * j - 1.0) / L);
                EXPECT_LT (blockError (actual, expected, weight, j - 1, rig.blockSize), 1.0e-5) << rate << " Hz, on, block " << j;
            }
        }
        {
            VowelRig rig (rate);
            LoneUnit formant1 (rig, 0);
            // Both run the same ten blocks first, so the engine's formant 1 and the reference
            // share filter state at the moment of the switch-off.
            rig.runBlocks (10);
            formant1.runBlocks (rig, 10);
            rig.set ("vowel_v1_onoff", 0.0f);
            const auto actual = rig.runBlocks (blocks, 8);
            const auto expected = formant1.runBlocks (rig, blocks, 8);
            for (int j = 1; j <= blocks; ++j)
            {
                const double weight = juce::jmax (0.0, (L - 2.0 * j) / L);
                EXPECT_LT (blockError (actual, expected, weight, j - 1, rig.blockSize), 1.0e-5) << rate << " Hz, off, block " << j;
            }
            // With L = 26, (L + 1) / 2 - 1 = 12, so the check starts at block index 12, the first
            // block whose off weight is 0. The output must be exactly silent there, not merely
            // small.
            EXPECT_EQ (katest::Measure::peak (actual, 0, ((L + 1) / 2 - 1) * rig.blockSize), 0.0f);
            // The block just before (index 11 at L = 26, weight 2/26) must still carry sound,
            // which pins the point where the ramp ends.
            EXPECT_GT (katest::Measure::peak (actual, 0, ((L + 1) / 2 - 2) * rig.blockSize, rig.blockSize), 0.0f);
        }
    }
}

TEST (KaTrivex_FilterModeEngine_Vowel, RepeatedOnMessageRestartsNothing)
{
    // `twice` receives a repeated on message and an on value of 0.7 in between. Bit-identical
    // output afterwards shows that neither restarts a fade nor clears formant 2's state.
    VowelRig once, twice;
    once.set ("vowel_v2_onoff", 1.0f);
    twice.set ("vowel_v2_onoff", 1.0f);
    once.runBlocks (4, 1);
    twice.runBlocks (4, 1);
    twice.set ("vowel_v2_onoff", 1.0f);
    twice.set ("vowel_v2_onoff", 0.7f);
    const auto a2 = once.runBlocks (10, 2);
    const auto b2 = twice.runBlocks (10, 2);
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ (blockError (b2, a2, 1.0, b, once.blockSize), 0.0) << "block " << b;
}

TEST (KaTrivex_FilterModeEngine_Vowel, EachFormantFiltersTheInputSoThreeAlikeAreThreeTimesOne)
{
    VowelRig rig;
    rig.set ("vowel_v2_onoff", 1.0f);
    rig.set ("vowel_v3_onoff", 1.0f);
    rig.setAll ("_vowel", 3.0f);
    rig.setAll ("_reso", 0.8f);
    // Without this, the blocks during formant 2 and 3's fade-in would break the threefold ratio.
    rig.prepare (rig.blockSize); // all three at full weight from the start

    LoneUnit one (rig, 0, { { "_vowel", 3.0f }, { "_reso", 0.8f } });
    const auto actual = rig.runBlocks (30);
    const auto expected = one.runBlocks (rig, 30);
    for (int b = 0; b < 30; ++b)
        ASSERT_LT (blockError (actual, expected, 3.0, b, rig.blockSize), 1.0e-5) << "block " << b;

    // A unit's ID reaches that unit only: formant 3 at level 0 leaves two.
    rig.set ("vowel_v3_lev", 0.0f);
    // Only the last of the 60 blocks (index 59) is compared, so whatever transition follows the
    // level change is left out.
    const auto two = rig.runBlocks (60, 9);
    const auto reference = one.runBlocks (rig, 60, 9);
    EXPECT_LT (blockError (two, reference, 2.0, 59, rig.blockSize), 1.0e-5);
}

TEST (KaTrivex_FilterModeEngine_Vowel, AllOffIsSilence)
{
    VowelRig rig;
    rig.set ("vowel_v1_onoff", 0.0f);
    const auto out = rig.runBlocks (30);
    // The first block still carries formant 1's fade-out. From block 13 onward both channels must
    // be exactly zero, which at 44.1 kHz (L = 26) is one block past where the off weight reaches
    // 0.
    EXPECT_GT (katest::Measure::peak (out, 0, 0, rig.blockSize), 0.0f);
    EXPECT_EQ (katest::Measure::peak (out, 0, 13 * rig.blockSize), 0.0f);
    EXPECT_EQ (katest::Measure::peak (out, 1, 13 * rig.blockSize), 0.0f);
}

TEST (KaTrivex_FilterModeEngine_Vowel, UnitIdsAndTheDepthCurveReachTheUnits)
{
    VowelRig rig;
    for (int k = 0; k < 3; ++k)
    {
        const auto& ids = rig.engine.getUnitIds (k);
        // Twelve IDs per unit, one for each entry in `unitSuffixes`.
        EXPECT_EQ (ids.size(), 12);
        EXPECT_EQ (ids[0], "vowel_v" + juce::String (k + 1) + "_reso");
        EXPECT_EQ (ids[11], "vowel_v" + juce::String (k + 1) + "_lev_mod2");
    }

    // A single call on the engine must reach every unit, both when switching on and off.
    rig.engine.setDepthCurve (true);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE (rig.engine.getUnit (k)->isDepthCurveOn()) << "unit " << k;
    rig.engine.setDepthCurve (false);
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE (rig.engine.getUnit (k)->isDepthCurveOn()) << "unit " << k;
}

TEST (KaTrivex_FilterModeEngine_Vowel, BlocksShorterThanPreparedTouchOnlyTheirOwnSamples)
{
    // Prepared for 4096 and run with 64-sample blocks inside a longer buffer: the result equals a
    // run prepared for 64, and the samples past each block are left alone.
    VowelRig small (44100.0, 64), large (44100.0, 64, 4096);
    // Both rigs run 64-sample blocks; only `large` is prepared for 4096. Each gets the same two
    // switch-ons and a `lev_mod1` depth on unit 3.
    for (auto* rig : { &small, &large })
    {
        rig->set ("vowel_v2_onoff", 1.0f);
        rig->set ("vowel_v3_lev_mod1", 0.8f);
        rig->set ("vowel_v3_onoff", 1.0f);
        // Channel 0 of the mod buffer is held at 0.3 so that the `lev_mod1` depth actually
        // modulates.
        juce::FloatVectorOperations::fill (rig->modBuffer.getWritePointer (0), 0.3f, rig->modBuffer.getNumSamples());
    }
    const auto expected = small.runBlocks (100);

    // 101 blocks of input leave room for the sample just after the last processed block, at 100 x
    // 64 = 6400.
    auto signal = large.input (101, 7);
    for (int b = 0; b < 100; ++b)
    {
        const int next = (b + 1) * 64;
        // The sample just past the block is saved and replaced with a marker. The marker must
        // survive processing, and the saved value is then restored so the next block sees the same
        // input as `small`.
        const float kept[2] = { signal.getSample (0, next), signal.getSample (1, next) };
        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, next, 12345.0f);

        // The view spans 128 samples, but `process` is told 64, so anything it writes beyond 64
        // would hit the marker.
        juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), 2, (size_t) (b * 64), (size_t) 128);
        juce::dsp::ProcessContextReplacing<float> context (block);
        large.engine.process (context, large.modBuffer, 0.0f, false, 64);

        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_EQ (signal.getSample (ch, next), 12345.0f) << "block " << b;
            signal.setSample (ch, next, kept[ch]);
        }
    }
    // Exact equality with `small`: preparing for a larger maximum must not change a single sample.
    for (int b = 0; b < 100; ++b)
        ASSERT_EQ (blockError (signal, expected, 1.0, b, 64), 0.0) << "block " << b;
}

TEST (KaTrivex_FilterModeEngine_Vowel, ProcessingAllocatesNothing)
{
    VowelRig rig (48000.0, 512);
    // Modulation depths on three targets per unit, plus sine and cosine sources, keep the
    // modulation paths busy during the count.
    for (int k = 1; k <= 3; ++k)
        for (const char* depth : { "_vowel_mod1", "_pan_mod2", "_lev_mod1" })
            rig.set ("vowel_v" + juce::String (k) + depth, 0.8f);
    for (int i = 0; i < rig.modBuffer.getNumSamples(); ++i)
    {
        rig.modBuffer.setSample (0, i, std::sin (0.01f * (float) i));
        rig.modBuffer.setSample (1, i, std::cos (0.003f * (float) i));
    }
    auto signal = rig.input (40, 3);
    // The ID strings are built before the counter starts, so only the engine's own allocations are
    // counted.
    const juce::String on2 ("vowel_v2_onoff"), on3 ("vowel_v3_onoff"), on1 ("vowel_v1_onoff");

    // The count covers switch-ons at block 5, a switch-off at block 20, a `reset` at block 30 and
    // all 40 blocks of processing.
    katest::AllocationCounter counter;
    for (int b = 0; b < 40; ++b)
    {
        if (b == 5)
        {
            rig.engine.parameterChanged (on2, 1.0f);
            rig.engine.parameterChanged (on3, 1.0f);
        }
        if (b == 20)
            rig.engine.parameterChanged (on1, 0.0f);
        if (b == 30)
            rig.engine.reset();
        rig.processBlock (signal, b * rig.blockSize, rig.blockSize);
    }
    EXPECT_EQ (counter.count(), 0u);
    // From block 35 on, the output must still carry sound, so the `reset` and the switches left
    // formants 2 and 3 working.
    EXPECT_GT (katest::Measure::rms (signal, 0, 35 * rig.blockSize), 0.001);
}
TEST (KaTrivex_FilterModeEngine_Vowel, PooledIdsTakeTheSameRouteAsTheirText)
{
    // Each call renders with a fresh rig; an empty ID renders the defaults untouched.
    const auto render = [] (const juce::String& id, float value)
    {
        VowelRig rig;
        juce::FloatVectorOperations::fill (rig.modBuffer.getWritePointer (0), 0.5f, rig.modBuffer.getNumSamples());
        if (id.isNotEmpty())
            rig.set (id, value);
        return rig.runBlocks (20);
    };

    katest::expectPooledIdsActLikeTheirText (render, { { "vowel_v2_onoff", 1.0f }, { "vowel_v1_vowel", 4.0f }, { "vowel_v1_reso", 0.9f }, { "vowel_v1_lev_mod1", 0.9f } });
}

TEST (KaTrivex_FilterModeEngine_Vowel, UnitIdsBeforeInitializeAreDropped)
{
    KaTrivex_FilterModeEngine_Vowel engine;
    // Both a unit setting and a modulation depth are sent before `initialize`.
    engine.parameterChanged ("vowel_v2_vowel", 3.0f);
    engine.parameterChanged ("vowel_v2_vowel_mod1", 0.7f);
    // No unit exists for these IDs to reach, and the messages must not create one.
    EXPECT_EQ (engine.getUnit (1), nullptr);
}
} // namespace
