/*
 * Applies a per-sample gate state machine (closed, attack, hold, release) to a peak-detected
 * signal and scales the block by the resulting gain. setParameter only stores atomics, and the
 * attack and release knobs also recompute the per-sample steps and the hold length from the stored
 * rate; prepare stores the rate before updateTimes for the same reason. process reads every
 * setting once per block and then steps each sample. In stereo the louder channel drives one
 * shared gain.
 */
#include "fx/KaFxLib_Gate.h"

#include "engine/kautils.h"

namespace
{
// A step that comes out infinite or NaN becomes 0.99, which still takes the gain from 0 to 1
// within two samples.
float stepOrFallback (double step) noexcept
{
    const auto s = (float) step;
    return std::isfinite (s) ? s : 0.99f;
}
} // namespace

KaFxLib_Gate::KaFxLib_Gate()
{
    setKnobs (1.0f, 0.3f, 0.3f, 0.0f);
}

float KaFxLib_Gate::attackMs (float knob) noexcept
{
    return 0.5f + 499.5f * kautils::expCurve (knob);
}

float KaFxLib_Gate::releaseMs (float knob) noexcept
{
    return 10.0f + 1490.0f * kautils::expCurve (knob);
}

void KaFxLib_Gate::updateTimes() noexcept
{
    const double rate = sampleRate.load();
    // Example: a 100 ms release at 48000 Hz is 4800 samples, so the release step is 1/4800 per
    // sample and the hold also lasts 4800 samples.
    const double attackSamples = (double) attackMs (attackKnob.load()) / 1000.0 * rate;
    const double releaseSamples = (double) releaseMs (releaseKnob.load()) / 1000.0 * rate;

    attackStep.store (stepOrFallback (1.0 / attackSamples));
    releaseStep.store (stepOrFallback (1.0 / releaseSamples));
    holdLength.store ((int) std::lround (releaseSamples));
}

void KaFxLib_Gate::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    sampleRate.store (rateOrDefault (spec.sampleRate));
    updateTimes();
    reset();
}

void KaFxLib_Gate::reset() noexcept
{
    // Closed as well as silent: a gate left holding at gain 0 would snap shut once its hold ran out.
    gain = 0.0f;
    state = closed;
    countdown = 0;
}

void KaFxLib_Gate::setParameter (const juce::String& id, const float& value)
{
    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
        {
            // The knob maps linearly onto -60..+6 dB: 0.5 gives -27 dB, about 0.0447 linear.
            const float dB = 66.0f * value - 60.0f;
            threshold.store (dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f));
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
            // The knob maps onto 0..16 dB: 1 gives 10^0.8, about 6.31 linear.
            makeUpGain.store (std::pow (10.0f, 16.0f * value / 20.0f));
            break;

        default:
            break;
    }
}

inline float KaFxLib_Gate::step (float d, float t, float a, float r, int h) noexcept
{
    // There is no hysteresis, and a detector value equal to the threshold counts as above.
    const bool above = d >= t;

    // In hold, a sample above the threshold restarts the full countdown. Below it the gain stays 1
    // until the countdown is spent, and then control falls through to the release code.
    if (state == hold)
    {
        if (above)
        {
            countdown = h;
            return 1.0f;
        }
        if (countdown > 0)
        {
            --countdown;
            return 1.0f;
        }
    }
    else if (state == closed && !above)
    {
        return 0.0f;
    }
    else if (state == attack || above)
    {
        // Attack starts from the current gain, so a retrigger during release rises from where the
        // gain was. Once started, attack runs to the end even if the signal drops. Example with
        // step 0.3: 0.3, 0.6, 0.9, then 1.2 clamps to 1 and enters hold.
        gain += a;
        state = attack;
        if (gain > 1.0f)
        {
            gain = 1.0f;
            countdown = h;
            state = hold;
        }
        return gain;
    }

    // Release: from hold once the countdown has run out, or carrying on.
    gain -= r;
    // Release lowers the gain by r per sample until it passes 0, which closes the gate.
    if (gain < 0.0f)
    {
        gain = 0.0f;
        state = closed;
    }
    else
    {
        state = release;
    }
    return gain;
}

float KaFxLib_Gate::next (float d) noexcept
{
    return step (d, threshold.load(), attackStep.load(), releaseStep.load(), holdLength.load());
}

void KaFxLib_Gate::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;

    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    const int numSamples = (int) block.getNumSamples();

    const float t = threshold.load();
    const float a = attackStep.load();
    const float r = releaseStep.load();
    const int h = holdLength.load();

    if (numChannels == 2)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = step (juce::jmax (std::abs (left[i]), std::abs (right[i])), t, a, r, h);
            left[i] *= g;
            right[i] *= g;
        }

        // After the stereo loop a gain within 1e-8 of zero is set to exactly 0; the mono path
        // checks after every sample against 1e-10.
        if (std::abs (gain) <= 1.0e-8f)
            gain = 0.0f;
    }
    else if (numChannels > 0)
    {
        auto* first = block.getChannelPointer (0);
        for (int i = 0; i < numSamples; ++i)
        {
            first[i] *= step (std::abs (first[i]), t, a, r, h);
            if (gain < 1.0e-10f)
                gain = 0.0f;
        }
    }

    // The make-up gain reaches the audio through the slot's output gain stage, which finishWetDry
    // applies together with the mix.
    outputGain.setGainLinear (makeUpGain.load());
    finishWetDry (loan);
}
