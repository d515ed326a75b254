/*
 * Designs bilinear Butterworth biquads and runs them under the filter's spin lock. Coefficients
 * are computed outside the lock, which only guards the stores; resetTo derives a settled state
 * from those coefficients.
 */
#include "engine/KaSmoothingFilter.h"

#include <cmath>

void KaSmoothingFilter::setLowPass (double sampleRate, double frequencyHz) noexcept
{
    // A zero, negative or NaN rate keeps the previous coefficients.
    if (! (sampleRate > 0.0))
        return;

    // A NaN or infinite frequency becomes 1 Hz.
    const double frequency = juce::jlimit (1.0, 0.49 * sampleRate, std::isfinite (frequencyHz) ? frequencyHz : 1.0);
    // n is the cotangent of the prewarped frequency, the low-pass form of the bilinear transform.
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

void KaSmoothingFilter::setHighPass (double sampleRate, double frequencyHz) noexcept
{
    if (! (sampleRate > 0.0))
        return;

    const double frequency = juce::jlimit (1.0, 0.49 * sampleRate, std::isfinite (frequencyHz) ? frequencyHz : 1.0);
    // The high-pass uses the tangent itself, giving b1 = -2 * c1, so the numerator sums to zero at
    // DC.
    const double w = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    const double wSquared = w * w;
    const double invQ = juce::MathConstants<double>::sqrt2; // Q = 1/sqrt(2)
    const double c1 = 1.0 / (1.0 + invQ * w + wSquared);

    const juce::SpinLock::ScopedLockType scoped (lock);
    b0 = c1;
    b1 = -c1 * 2.0;
    b2 = c1;
    a1 = c1 * 2.0 * (wSquared - 1.0);
    a2 = c1 * (1.0 - invQ * w + wSquared);
    active = true;
}

void KaSmoothingFilter::reset() noexcept
{
    const juce::SpinLock::ScopedLockType scoped (lock);
    s1 = s2 = 0.0;
}

void KaSmoothingFilter::resetTo (double value) noexcept
{
    const juce::SpinLock::ScopedLockType scoped (lock);

    // For the low-pass the numerator and denominator both sum to 4 * c1, so out equals value; for
    // the high-pass the numerator sums to 0, so out is 0.
    const double denominator = 1.0 + a1 + a2;
    if (! std::isfinite (value) || std::abs (denominator) < 1.0e-30)
    {
        s1 = s2 = 0.0;
        return;
    }

    // Steady state of the transposed direct form for a constant input.
    const double out = value * (b0 + b1 + b2) / denominator;
    s2 = b2 * value - a2 * out;
    s1 = b1 * value - a1 * out + s2;
}

void KaSmoothingFilter::processSamples (float* data, int numSamples) noexcept
{
    const juce::SpinLock::ScopedLockType scoped (lock);

    // Until a set call, data passes through unchanged.
    if (! active)
        return;

    for (int i = 0; i < numSamples; ++i)
        data[i] = (float) processSingleSampleUnlocked (data[i]);
}
