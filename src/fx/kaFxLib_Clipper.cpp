/*
 * Implements the Clipper's control mapping and block processing. setParameter offers each control
 * to the tone glide first and otherwise stores the clip target or the linear level in atomics.
 * process reads those once per block: it shapes every sample through curve at one clip amount,
 * runs the tone stages on the slot's first filter chain, applies the level and the fade, then
 * mixes wet and dry. prepare must run before process, because it sets the glide lengths in blocks
 * and restarts the fade.
 */
#include "fx/kaFxLib_Clipper.h"

#include "engine/kautils.h"

kaFxLib_Clipper::kaFxLib_Clipper()
{
    // These defaults hold only until prepare, which replaces both lengths.
    clip.reset (17);
    clip.setCurrentAndTargetValue (0.1f);
    fadeIn.reset (220);
}

void kaFxLib_Clipper::reset() noexcept
{
    tone.requestRewrite();
}

void kaFxLib_Clipper::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    sampleRate = (float) rateOrDefault (spec.sampleRate);

    // Setting the target and then resetting makes the clip amount jump straight to the stored
    // target instead of gliding to it.
    clip.setTargetValue (clipTarget.load());
    clip.reset (blockGlideSteps (sampleRate));

    // The fade takes one step per block, so at 48000 Hz it lasts floor (240) = 240 blocks, rising
    // from 0 to 1.
    fadeIn.reset ((int) std::floor (0.005 * (double) sampleRate));
    fadeIn.setCurrentAndTargetValue (0.0f);
    fadeIn.setTargetValue (1.0f);

    tone.prepare (sampleRate);
}

void kaFxLib_Clipper::setParameter (const juce::String& id, const float& value)
{
    const int control = kaFx_UnitControlIndex (id);

    // The tone stage returns true when the control is one of its own; nothing else is then
    // changed.
    if (tone.setTargetFor (control, value))
        return;

    switch (control)
    {
        case 0: // "param1"
            clipTarget.store (0.1f + 0.89f * kautils::expCurve (value));
            break;

        case 3: // "param4"
        {
            // Worked values: v = 1 gives 0 dB (linear 1), v = 0 gives -40 dB (0.01), and v = 0.5
            // gives 40 x 0.889 - 40, about -4.4 dB (linear about 0.60).
            const float db = 40.0f * std::pow (juce::jmax (0.0f, value), 0.17f) - 40.0f;
            level.store (db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f);
            break;
        }

        default:
            break;
    }
}

float kaFxLib_Clipper::curve (float u) noexcept
{
    using Fast = juce::dsp::FastMathApproximations;

    // The limited curve is already +-1 long before 1000, but the fast approximations' powers
    // overflow to NaN from about 18000 on, so a hot input must not reach them.
    u = juce::jlimit (-1000.0f, 1000.0f, u);

    const float g = Fast::exp (-4.0f * u * u);
    const float f8 = Fast::sin (25.132741f * u);
    const float f9 = Fast::sin ((2.0f * u * 3.0f + 3.0f * u) * 3.1415927f);
    const float a = std::atan (3.0f * u);
    const float y = 0.5f * (0.7f * ((1.0f - 1.5f * g) * a + 1.5f * g * f8) + f9);
    return juce::jlimit (-1.0f, 1.0f, y);
}

void kaFxLib_Clipper::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;
    auto& filterChainA = loan.filterChainA;

    auto& block = context.getOutputBlock();
    const auto numSamples = block.getNumSamples();

    clip.setTargetValue (clipTarget.load());
    // The ramp advances once per block, so every sample of the block shares this clip amount.
    const float cv = clip.getNextValue();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        float* samples = block.getChannelPointer (ch);
        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = curve (cv * samples[i]);
    }

    tone.process (filterChainA, context);

    outputGain.setGainLinear (level.load());
    kaFx_applyGain (outputGain, context);

    const float fade = fadeIn.getNextValue();
    // Once the fade has reached 1, the multiply is skipped.
    if (fade != 1.0f)
        block.multiplyBy (fade);

    mixWetDry (loan);
}
