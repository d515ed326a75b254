#include "engine/KaSmoothingFilter.h"

#include <cmath>

void KaSmoothingFilter::setLowPass (double sampleRate, double frequencyHz) noexcept
{
    if (! (sampleRate > 0.0))
        return;

    const double frequency = juce::jlimit (1.0, 0.49 * sampleRate, std::isfinite (frequencyHz) ? frequencyHz : 1.0);
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    const double nSquared = n * n;
    const double invQ = juce::MathConstants<double>::sqrt2; // Q = 1/sqrt(2)
    const double c1 = 1.0 / (1.0 + invQ * n + nSquared);

    const juce::SpinLock::ScopedLockType scoped (lock);
    b0 = c1;
    b1 = c1 * 2.0;
    b2 = c1;
    a1 = c1 * 2.0 * (1.0 - nSquared);
    a2 = c1 * (1.0 - invQ * n + nSquared);
    active = true;
}

void KaSmoothingFilter::reset() noexcept
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    s1 = s2 = 0.0;
}

double KaSmoothingFilter::processSingleSampleUnlocked (double input) noexcept
{
    const double out = b0 * input + s1;
    s1 = b1 * input - a1 * out + s2;
    s2 = b2 * input - a2 * out;

    // A non-finite input would stay in the state for good; start again from silence instead.
    if (! std::isfinite (s1) || ! std::isfinite (s2))
    {
        s1 = s2 = 0.0;
        return 0.0;
    }

    // Flush denormals that double precision would otherwise carry for a long time.
    if (std::abs (s1) < 1.0e-30)
        s1 = 0.0;
    if (std::abs (s2) < 1.0e-30)
        s2 = 0.0;

    return out;
}

void KaSmoothingFilter::processSamples (float* data, int numSamples) noexcept
{
    const juce::SpinLock::ScopedLockType scoped (lock);

    if (! active)
        return;

    for (int i = 0; i < numSamples; ++i)
        data[i] = (float) processSingleSampleUnlocked (data[i]);
}
