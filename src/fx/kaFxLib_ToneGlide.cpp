/*
 * Holds the tone section's high-pass and low-pass positions as atomics that any thread may set.
 * Each `update` takes the targets, advances a gliding ramp one step and writes that stage's
 * first-order coefficients into the chain. A stage is written only while it glides, or for both
 * stages after `prepare` or `requestRewrite`. `process` calls `update` and then filters the block.
 */
#include "fx/kaFxLib_ToneGlide.h"

#include "engine/kautils.h"

namespace
{
// Glide length used before any `prepare`.
constexpr int stepsAtConstruction = 17;

// Keeps the target, so the ramp glides up from 0 to it.
void restartFromZero (kaFx_Ramp& ramp) noexcept
{
    const float target = ramp.getTargetValue();
    ramp.setCurrentAndTargetValue (0.0f);
    ramp.setTargetValue (target);
}
} // namespace

kaFxLib_ToneGlide::kaFxLib_ToneGlide (float initialLowPass)
    : lowPassTarget (initialLowPass)
{
    highPass.reset (stepsAtConstruction);
    lowPass.reset (stepsAtConstruction);
    lowPass.setTargetValue (initialLowPass);
}

float kaFxLib_ToneGlide::warp (float frequency, float sampleRate) noexcept
{
    return std::tan (3.1415927f * juce::jmin (frequency, 0.45f * sampleRate) / sampleRate);
}

void kaFxLib_ToneGlide::takeTargets() noexcept
{
    highPass.setTargetValue (highPassTarget.load());
    lowPass.setTargetValue (lowPassTarget.load());
}

bool kaFxLib_ToneGlide::setTargetFor (int control, float value) noexcept
{
    switch (control)
    {
        // Control numbers follow `kaFx_UnitControlIndex`.
        case 1: // "param2"
            setHighPassTarget (value);
            return true;
        case 2: // "param3"
            setLowPassTarget (value);
            return true;
        default:
            return false;
    }
}

void kaFxLib_ToneGlide::prepare (float sampleRate) noexcept
{
    rate = sampleRate;
    takeTargets();

    const int steps = kaFx_FxUnitBase::blockGlideSteps (sampleRate);
    highPass.reset (steps);
    lowPass.reset (steps);
    restartFromZero (highPass);
    restartFromZero (lowPass);
    // Makes the first block after `prepare` write both stages.
    rewritePending = true;
}

void kaFxLib_ToneGlide::update (kaFx_FilterChain& chain) noexcept
{
    takeTargets();

    // Another unit of the slot may have left its own coefficients in these stages.
    const bool rewrite = rewritePending;
    // Cleared before writing, so a request made during this update carries over to the next one.
    rewritePending = false;

    if (rewrite || highPass.isSmoothing())
        kaFx_FxUnitBase::setFirstOrderHighPass (*chain.get<0>().state, warp (kautils::expRange (highPass.getNextValue(), 30.0f, 3000.0f), rate));

    if (rewrite || lowPass.isSmoothing())
        kaFx_FxUnitBase::setFirstOrderLowPass (*chain.get<1>().state, warp (kautils::expRange (lowPass.getNextValue(), 60.0f, 16000.0f), rate));
}
