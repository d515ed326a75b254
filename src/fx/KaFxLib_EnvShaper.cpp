/*
 * Shapes transients with four envelope followers fed by |L + R|, or by twice a mono channel,
 * clamped at 4. Knob and button changes recompute the follower coefficients into atomics through
 * updateAttack and updateSustain, and process reads them once per block. e0 and e1 share a decay
 * but differ in attack, so their difference marks onsets. e2 and e3 share an attack but differ in
 * decay, so their difference marks tails. The followers persist across blocks and are cleared by
 * reset, or after a block that leaves any of them non-finite or e0 below 1e-10.
 */
#include "fx/KaFxLib_EnvShaper.h"

#include <limits>

namespace
{
// About 1 - 10^-4.5, the value both formulas in updateSustain reach at y = 0.5, used by whichever
// sustain follower is not being changed.
constexpr float neutralDecay = 0.99996835f;

float tenTo (double exponent) noexcept
{
    return (float) std::pow (10.0, exponent);
}
} // namespace

// decay1 is the decay of both attack-pair followers; attack3 is the attack of both sustain-pair
// followers.
const float KaFxLib_EnvShaper::decay1 = 1.0f - tenTo (-3.4);
const float KaFxLib_EnvShaper::attack3 = tenTo (-1.4);

KaFxLib_EnvShaper::KaFxLib_EnvShaper()
{
    setKnobs (1.0f, 0.0f, 0.3f, 0.3f);
}

void KaFxLib_EnvShaper::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    reset();
}

void KaFxLib_EnvShaper::reset() noexcept
{
    followers.fill (0.0f);
}

void KaFxLib_EnvShaper::updateAttack() noexcept
{
    const float v = attackKnob.load();
    // Example with the knob at 1: boost gives x = 1, cut gives x = 0.005.
    const float x = attackCut.load() ? 0.5f - 0.495f * v : 0.5f + 0.5f * v;
    attackAmount.store (x);

    // Both branches meet at 10^-1.5, so x = 0.5 makes e0 and e1 the same follower.
    if (x > 0.5f)
    {
        attack1.store (tenTo (-1.5));
        // Boost keeps e0 at 10^-1.5 and slows e1, down to 10^-4 at x = 1, so e0 - e1 rises on
        // onsets.
        attack2.store (tenTo (1.0 - 5.0 * (double) x));
    }
    else
    {
        // Cut keeps e1 at 10^-1.5 and slows e0, down to 10^-3.975 at x = 0.005, so e0 - e1 goes
        // negative on onsets.
        attack1.store (tenTo (5.0 * (double) x - 4.0));
        attack2.store (tenTo (-1.5));
    }
}

void KaFxLib_EnvShaper::updateSustain() noexcept
{
    const float v = sustainKnob.load();
    // Boost gives y = 0.5..1, cut gives 0.5 down to 0.1.
    const float y = sustainCut.load() ? 0.5f - 0.4f * v : 0.5f + 0.5f * v;
    sustainAmount.store (y);

    if (y > 0.5f)
    {
        decay2.store (neutralDecay);
        // Boost speeds e3's decay, to 1 - 10^-3.15 at y = 1, so e2 outlasts it and tails gain
        // level.
        decay3.store (1.0f - tenTo (2.7 * (double) y - 5.85));
    }
    else
    {
        // Cut speeds e2's decay, to 1 - 10^-3.42 at y = 0.1, so e2 - e3 goes negative in tails.
        decay2.store (1.0f - tenTo (-3.15 - 2.7 * (double) y));
        decay3.store (neutralDecay);
    }
}

void KaFxLib_EnvShaper::setParameter (const juce::String& id, const float& value)
{
    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            attackKnob.store (value);
            updateAttack();
            break;

        case 1: // "param2"
            sustainKnob.store (value);
            updateSustain();
            break;

        case 2: // "param3"
            // 0..16 dB on a squared knob: 0.5 gives 4 dB, about 1.58 linear.
            makeUpGain.store (tenTo (16.0 * (double) (value * value) / 20.0));
            break;

        case 4: // "button1"
            // Any positive value means cut. The amount is recomputed from the stored knob, so the
            // switch acts at once.
            attackCut.store (value > 0.0f);
            updateAttack();
            break;

        case 5: // "button2"
            sustainCut.store (value > 0.0f);
            updateSustain();
            break;

        default:
            break;
    }
}

std::array<float, 6> KaFxLib_EnvShaper::getCoefficients() const noexcept
{
    return { attack1.load(), attack2.load(), attack3, decay1, decay2.load(), decay3.load() };
}

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float maxDetection = 4.0f;
} // namespace

void KaFxLib_EnvShaper::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;

    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    const int numSamples = (int) block.getNumSamples();

    const float a1 = attack1.load(), a2 = attack2.load(), a3 = attack3;
    const float d1 = decay1, d2 = decay2.load(), d3 = decay3.load();
    float e0 = followers[0], e1 = followers[1], e2 = followers[2], e3 = followers[3];

    const auto follow = [] (float& e, float d, float attackCoeff, float decay) noexcept
    {
        // A rising input pulls the follower toward it by the attack share; otherwise the follower
        // decays multiplicatively, whatever the input level.
        e = d > e ? e + (d - e) * attackCoeff : e * decay;
    };

    // Detection stops 6 dB above two full-scale channels: followers charged by a far louder input
    // would take many seconds to come down, leaving the gain wrong long after it.
    // A non-finite level still reaches the reset after the block.
    const auto gainFor = [&] (float level) noexcept
    {
        const float d = level > maxDetection && level < infinity ? maxDetection : level;
        follow (e0, d, a1, d1);
        follow (e1, d, a2, d1);
        follow (e2, d, a3, d2);
        follow (e3, d, a3, d3);
        // Followers at rest give unity gain. A pair adds or removes gain only while its two
        // members diverge.
        return 1.0f + (e0 - e1) + (e2 - e3);
    };

    if (numChannels == 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            // Out-of-phase content cancels in the |L + R| detector; both channels get the same
            // gain.
            const float g = gainFor (std::abs (left[i] + right[i]));
            left[i] *= g;
            right[i] *= g;
        }
    }
    else if (numChannels > 0)
    {
        auto* first = block.getChannelPointer (0);
        for (int i = 0; i < numSamples; ++i)
            first[i] *= gainFor (std::abs (2.0f * first[i]));
    }

    // Followers of an infinite input would stay infinite and turn every later gain into NaN.
    if (e0 < 1.0e-10f || !(std::isfinite (e0) && std::isfinite (e1) && std::isfinite (e2) && std::isfinite (e3)))
        e0 = e1 = e2 = e3 = 0.0f;
    // This is the state carried into the next block. The check above clears all four followers
    // once e0 drops below 1e-10.
    followers = { e0, e1, e2, e3 };

    // The make-up gain goes to the slot's output gain, not onto the samples here.
    outputGain.setGainLinear (makeUpGain.load());
    finishWetDry (loan);
}
