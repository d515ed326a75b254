#include "fx/KaFxLib_Comp.h"

#include "engine/kautils.h"

#include <limits>

namespace
{
// x^(1/R - 1) for R = 8, that is x^(1/8) / x: three square roots cost less than a power function.
inline float inverseSevenEighths (float x) noexcept
{
    return std::sqrt (std::sqrt (std::sqrt (x))) / x;
}
} // namespace

KaFxLib_Comp::KaFxLib_Comp()
{
    setKnobs (1.0f, 0.5f, 0.5f, 0.0f);
}

float KaFxLib_Comp::attackMs (float knob) noexcept
{
    return 0.3f + 99.7f * kautils::expCurve (knob);
}

float KaFxLib_Comp::releaseMs (float knob) noexcept
{
    return 5.0f + 995.0f * kautils::expCurve (knob);
}

float KaFxLib_Comp::coefficient (float timeMs, double rate) noexcept
{
    const float c = std::exp ((float) (-1.0023934841156006 / ((double) timeMs / 1000.0 * rate)));
    return std::isfinite (c) ? c : 0.99f;
}

void KaFxLib_Comp::updateTimes() noexcept
{
    const double rate = sampleRate.load();
    const float release = releaseMs (releaseKnob.load());
    attackCoeff.store (coefficient (attackMs (attackKnob.load()), rate));
    releaseCoeff.store (coefficient (release, rate));
    detectorReleaseCoeff.store (coefficient (release / 4.0f, rate));
}

void KaFxLib_Comp::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    sampleRate.store (rateOrDefault (spec.sampleRate));
    updateTimes();
    reset();
    gain = 1.0f; // a new stream starts uncompressed, whatever the old one left
}

void KaFxLib_Comp::reset() noexcept
{
    envelope = 0.0f;
}

void KaFxLib_Comp::setParameter (const juce::String& id, const float& value)
{
    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
        {
            const float dB = 46.0f * value - 40.0f;
            const float t = dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f);
            threshold.store (t);
            gainFactor.store (std::pow (t, 1.0f - 1.0f / ratio));
            break;
        }

        case 1: // "param2"
            attackKnob.store (value);
            updateTimes();
            break;

        case 2: // "param3"
            releaseKnob.store (value);
            updateTimes();
            break;

        case 3: // "param4"
            makeUpGain.store (std::pow (10.0f, 12.0f * value * value / 20.0f));
            break;

        default:
            break;
    }
}

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float maxDetection = 15.848932f;
} // namespace

void KaFxLib_Comp::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;

    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    const int numSamples = (int) block.getNumSamples();

    const float t = threshold.load();
    const float factor = gainFactor.load();
    const float attack = attackCoeff.load();
    const float release = releaseCoeff.load();
    const float detectorRelease = detectorReleaseCoeff.load();

    float env = envelope;
    float g = gain;

    // The detector stops at +24 dBFS: from a far louder input its release would take seconds to
    // come back down, holding the signal silent long after the overload.
    // A non-finite level still reaches the reset after the block.
    const auto step = [&] (float level) noexcept
    {
        const float d = level > maxDetection && level < infinity ? maxDetection : level;
        env = d >= env ? d : d + (env - d) * detectorRelease;
        const float target = env > t ? factor * inverseSevenEighths (env) : 1.0f;
        g = target + (g - target) * (g > target ? attack : release);
    };

    if (numChannels == 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            step (juce::jmax (std::abs (left[i]), std::abs (right[i])));
            left[i] *= g;
            right[i] *= g;
        }

        if (std::abs (env) <= 1.0e-8f)
            env = 0.0f;
    }
    else if (numChannels > 0)
    {
        auto* first = block.getChannelPointer (0);
        for (int i = 0; i < numSamples; ++i)
        {
            step (std::abs (first[i]));
            first[i] *= g;
            if (env < 1.0e-10f)
                env = 0.0f;
        }
    }

    // An infinite or NaN input must not leave the detector stuck.
    envelope = std::isfinite (env) ? env : 0.0f;
    gain = std::isfinite (g) ? g : 1.0f;

    outputGain.setGainLinear (makeUpGain.load());
    finishWetDry (loan);
}
