/*
 * Stores drive and level as atomics from any thread, after offering each control to the tone glide
 * first; each block then takes one drive ramp step, drives the context, runs the tone stages in
 * the first filter chain, and applies level before the wet/dry mix.
 */
#include "fx/kaFxLib_Overdrive.h"

kaFxLib_Overdrive::kaFxLib_Overdrive()
{
    drive.reset (17);
    drive.setTargetValue (1.0f);
}

void kaFxLib_Overdrive::reset() noexcept
{
    tone.requestRewrite();
}

void kaFxLib_Overdrive::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    sampleRate = (float) rateOrDefault (spec.sampleRate);

    drive.setTargetValue (driveTarget.load());
    // The target is set before the reset, so the ramp starts at the current drive instead of
    // gliding in from the old value.
    drive.reset (blockGlideSteps (sampleRate));
    tone.prepare (sampleRate);
}

void kaFxLib_Overdrive::setParameter (const juce::String& id, const float& value)
{
    const int control = kaFx_UnitControlIndex (id);

    if (tone.setTargetFor (control, value))
        return;

    switch (control)
    {
        case 0: // "param1"
            // A knob of 0.5 gives 1 + 29 x 0.406, about 12.8; 0 gives 1 and 1 gives 30.
            driveTarget.store (1.0f + 29.0f * std::pow (juce::jlimit (0.0f, 1.0f, value), 1.3f));
            break;
        case 3: // "param4"
            level.store (std::sqrt (juce::jmax (0.0f, value)));
            break;
        default:
            break;
    }
}

void kaFxLib_Overdrive::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;
    auto& filterChainA = loan.filterChainA;

    drive.setTargetValue (driveTarget.load());
    processDriveStage (driveShaper, context, drive.getNextValue());

    tone.process (filterChainA, context);

    outputGain.setGainLinear (level.load());
    finishWetDry (loan);
}
