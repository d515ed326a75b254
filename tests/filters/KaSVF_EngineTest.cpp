/*
 * Typed tests run the same checks on both state-variable cores, KaSVF_Engine and KaSVF_Engine2.
 * They cover the equal-power morph from low-pass through band-pass to high-pass, the exponential
 * cutoff curve with an octave offset on channel 0 and its upper limit, a two-sample block that
 * uses one modulation value, recovery from non-finite state, and stability at the limit with full
 * resonance. Untyped tests then check where each core's band-pass really peaks and how resonance
 * maps to damping. CoreRig prepares a core with 1 ms smoothing and feeds it 1024-sample blocks,
 * calling flushStates after each.
 */
#include "filters/KaSVF_Engine.h"
#include "filters/KaSVF_Engine2.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double baseRate = 44100.0;

/** The normalised cutoff that the curve 26 * (20065 / 26)^s maps to f. */
float cutoffFor (double hz)
{
    // Inverts the curve, s = ln (f / 26) / ln (20065 / 26). For example, 722.3 Hz maps back to
    // 0.5.
    return (float) (std::log (hz / 26.0) / std::log (20065.0 / 26.0));
}

template <typename Core>
struct CoreRig
{
    explicit CoreRig (double rate = baseRate)
    {
        core.prepare (rate);
        // Smoothing of 1 ms is short next to the one-second measurements, so the cutoff settles
        // early.
        core.setSmoothingTime (0.001f);
    }

    /** Runs a sine at the 2x rate through the core and returns its gain over the second half. */
    double gainAt (double signalHz, float resonance, float mode, double seconds = 1.0)
    {
        const double osRate = 2.0 * baseRate;
        auto buffer = katest::Signals::make (2, (int) (osRate * seconds));
        katest::Signals::sine (buffer, signalHz, osRate, 0.1f);
        process (buffer, resonance, mode, 0.0f);
        // Only the second half is measured, which leaves out the start-up transient. Dividing by
        // the 0.1 amplitude gives the gain.
        const int half = buffer.getNumSamples() / 2;
        return katest::Measure::goertzel (buffer, 1, signalHz, osRate, half) / 0.1;
    }

    void process (juce::AudioBuffer<float>& buffer, float resonance, float mode, float offset, const float* cutoffMod = nullptr)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += 1024)
        {
            const int n = juce::jmin (1024, buffer.getNumSamples() - start);
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
            core.process (block, resonance, mode, offset, cutoffMod);
            core.flushStates();
        }
    }

    Core core;
};

template <typename Core>
struct SVFCores : ::testing::Test
{
};
using CoreTypes = ::testing::Types<KaSVF_Engine, KaSVF_Engine2>;
TYPED_TEST_SUITE (SVFCores, CoreTypes);

TYPED_TEST (SVFCores, ModeMorphsLowBandHighWithEqualPower)
{
    struct Case
    {
        float m, lp, bp, hp;
    };
    const float r = std::sqrt (0.5f);
    // The squared gains always sum to 1, and in each half they move linearly. So m 0.1, a fifth of
    // the way to 0.5, gives lp^2 = 0.8 and bp^2 = 0.2.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f, 0.0f },
        { 0.25f, r, r, 0.0f },
        { 0.5f, 0.0f, 1.0f, 0.0f },
        { 0.75f, 0.0f, r, r },
        { 1.0f, 0.0f, 0.0f, 1.0f },
        { 0.1f, std::sqrt (0.8f), std::sqrt (0.2f), 0.0f },
    };

    TypeParam core;
    for (const auto& c : cases)
    {
        core.updateModeGains (c.m);
        const auto g = core.getModeGains();
        EXPECT_NEAR (g.lp, c.lp, 1.0e-3f) << "m " << c.m;
        EXPECT_NEAR (g.bp, c.bp, 1.0e-3f) << "m " << c.m;
        EXPECT_NEAR (g.hp, c.hp, 1.0e-3f) << "m " << c.m;
    }
}

TYPED_TEST (SVFCores, CutoffCurveOffsetAndLimit)
{
    struct Case
    {
        double rate;
        float s, octaves, right, left;
    };
    // s = 0.5 gives sqrt (26 * 20065), about 722.3 Hz. The top is capped at 0.455 of the rate,
    // which is 14560 Hz at 32 kHz. The octave offset moves only channel 0: 5000 Hz up 3 octaves
    // would be 40000 Hz and is limited, while down 3 octaves gives 625 Hz. Channel 1 stays at 5000
    // Hz.
    const Case cases[] = {
        { 44100.0, 0.5f, 0.0f, 722.3f, 722.3f },
        { 44100.0, 0.0f, 0.0f, 26.0f, 26.0f },
        { 44100.0, 1.0f, 0.0f, 20065.0f, 20065.0f },
        { 48000.0, 1.0f, 0.0f, 20065.0f, 20065.0f },
        { 32000.0, 1.0f, 0.0f, 14560.0f, 14560.0f },              // 0.455 of the rate
        { 44100.0, cutoffFor (5000.0), 3.0f, 5000.0f, 20065.0f }, // 40000 Hz, limited
        { 44100.0, cutoffFor (5000.0), -3.0f, 5000.0f, 625.0f },
        { 32000.0, cutoffFor (5000.0), 3.0f, 5000.0f, 14560.0f },
        { 44100.0, 0.0f, -3.0f, 26.0f, 26.0f }, // never below 26 Hz
    };

    for (const auto& c : cases)
    {
        TypeParam core;
        core.prepare (c.rate);
        core.updateCoefficients (c.s, 1.0f, c.octaves);
        EXPECT_NEAR (core.getCutoffHz (1), c.right, c.right * 2.0e-4f) << c.rate << " Hz, s " << c.s;
        EXPECT_NEAR (core.getCutoffHz (0), c.left, c.left * 2.0e-4f) << c.rate << " Hz, s " << c.s << ", " << c.octaves << " octaves";
    }
}

TYPED_TEST (SVFCores, ABlockOfTwoUsesOneCutoffModulationSample)
{
    CoreRig<TypeParam> withGuard, withPair;
    // A two-sample block on the 2x stream uses only the first modulation value. So the 99 in the
    // second slot must leave the smoothed cutoff the same as a pair of 0.2 values.
    const float guarded[] = { 0.2f, 99.0f };
    const float pair[] = { 0.2f, 0.2f };
    for (auto* rig : { &withGuard, &withPair })
        rig->core.setCutoff (0.3f);

    auto a = katest::Signals::make (2, 2);
    auto b = katest::Signals::make (2, 2);
    withGuard.process (a, 0.0f, 0.0f, 0.0f, guarded);
    withPair.process (b, 0.0f, 0.0f, 0.0f, pair);
    EXPECT_FLOAT_EQ (withGuard.core.getSmoothedCutoff(), withPair.core.getSmoothedCutoff());
    // A smoothed cutoff above zero shows that the modulated target really was applied during the
    // block.
    EXPECT_GT (withGuard.core.getSmoothedCutoff(), 0.0f);
}

TYPED_TEST (SVFCores, NonFiniteStateIsClearedByTheNextBlock)
{
    CoreRig<TypeParam> rig;
    rig.core.setCutoff (0.6f);
    auto bad = katest::Signals::make (2, 64);
    katest::Signals::sine (bad, 1000.0, 2.0 * baseRate, 0.5f);
    // The NaN and the infinity go into different channels at the same sample, so both channels'
    // states are corrupted before the next block runs.
    bad.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    bad.setSample (1, 10, std::numeric_limits<float>::infinity());
    rig.process (bad, 0.5f, 0.3f, 0.0f);

    auto next = katest::Signals::make (2, 64);
    katest::Signals::sine (next, 1000.0, 2.0 * baseRate, 0.5f);
    rig.process (next, 0.5f, 0.3f, 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < next.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (next.getSample (ch, i))) << "channel " << ch << " sample " << i;
}

TYPED_TEST (SVFCores, StableAtTheCutoffLimitWithFullResonance)
{
    // At 32 kHz the 0.455 limit binds well below 20065 Hz. Cutoff 1 with a 3-octave offset pushes
    // channel 0 onto that limit at full resonance.
    CoreRig<TypeParam> rig (32000.0);
    rig.core.setCutoff (1.0f);
    auto noise = katest::Signals::make (2, 64000);
    katest::Signals::noise (noise, 0.5f);
    rig.process (noise, 1.0f, 0.0f, 3.0f);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float peak = katest::Measure::peak (noise, ch, 32000);
        EXPECT_TRUE (std::isfinite (peak));
        EXPECT_LT (peak, 200.0f) << "channel " << ch;
    }
}

// The cores take their coefficients from the base rate while they run at 2x: type 1 sounds at 2f,
// type 0 at 2f / pi. A resonant band-pass peaks at its corner with gain Q.
TEST (SVFCoreTuning, Type1BandPassPeaksAtTwiceTheCutoff)
{
    CoreRig<KaSVF_Engine2> rig;
    rig.core.setCutoff (cutoffFor (1000.0));
    const float resonance = 0.9f;
    // For this core Q = 1 / (2 * damping). The tests check that the peak at 2000 Hz, twice the
    // 1000 Hz cutoff, has gain Q, and that the gain at the cutoff itself is far lower.
    const double q = 1.0 / (2.0 * KaSVF_Engine2::dampingForResonance (resonance)); // about 5.2

    EXPECT_NEAR (rig.gainAt (2000.0, resonance, 0.5f), q, q * 0.02);
    rig.core.reset();
    EXPECT_LT (rig.gainAt (1000.0, resonance, 0.5f), q * 0.2);
}

TEST (SVFCoreTuning, Type0BandPassPeaksAtTwoOverPiOfTheCutoff)
{
    CoreRig<KaSVF_Engine> rig;
    rig.core.setCutoff (cutoffFor (1000.0));
    const float resonance = 0.9f;
    const double q = 1.0 / KaSVF_Engine::dampingForResonance (resonance); // about 24
    // Because 1000 / rate is below pi / 2, atan (tan (x)) = x, so the corner is 2 * 1000 / pi,
    // about 636.6 Hz. The 2 s run gives the narrow peak with Q about 24 more time to settle.
    const double corner = 2.0 * baseRate / juce::MathConstants<double>::pi * std::atan (std::tan (1000.0 / baseRate));

    EXPECT_NEAR (corner, 2000.0 / juce::MathConstants<double>::pi, 1.0);
    EXPECT_NEAR (rig.gainAt (corner, resonance, 0.5f, 2.0), q, q * 0.03);
    rig.core.reset();
    EXPECT_LT (rig.gainAt (1000.0, resonance, 0.5f), q * 0.1);
}

TEST (SVFCoreTuning, ResonanceMapsToTheStatedDamping)
{
    // Each core maps resonance 0..1 onto its own damping range, from 1.74 to 0.004 for one core
    // and from 0.9855 to 0.005 for the other.
    EXPECT_NEAR (KaSVF_Engine::dampingForResonance (0.0f), 1.74f, 1.0e-4f);
    EXPECT_NEAR (KaSVF_Engine::dampingForResonance (1.0f), 0.004f, 1.0e-4f);
    EXPECT_NEAR (KaSVF_Engine2::dampingForResonance (0.0f), 0.9855f, 1.0e-4f);
    EXPECT_NEAR (KaSVF_Engine2::dampingForResonance (1.0f), 0.005f, 1.0e-6f);
}
} // namespace
