/*
 * Turns the 0..1 rate knob into a per-sample phase increment, which is derived again each time the
 * knob is set.
 */
#include "fx/kaFxLib_PhasorNoSync.h"

#include "engine/kautils.h"

void kaFxLib_PhasorNoSync::setRateRange (float minimumHz, float maximumHz) noexcept
{
    minRateHz = minimumHz;
    maxRateHz = maximumHz;
}

void kaFxLib_PhasorNoSync::setRate (float normalisedRate, double sampleRate) noexcept
{
    rate.store (normalisedRate, std::memory_order_relaxed);
    deriveIncrement (sampleRate);
}

void kaFxLib_PhasorNoSync::deriveIncrement (double sampleRate) noexcept
{
    // A rate of zero or below falls back to 44100, so the division stays finite.
    const float fs = sampleRate > 0.0 ? (float) sampleRate : 44100.0f;
    increment.store (rateHzFor (getRate()) / fs, std::memory_order_relaxed);
}

float kaFxLib_PhasorNoSync::rateHzFor (float normalisedRate) const noexcept
{
    return kautils::expRange (normalisedRate, minRateHz, maxRateHz);
}
