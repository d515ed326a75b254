/*
 * Splits one channel into a low band and a high band. The split uses a first-order all-pass and
 * two cascaded one-pole trapezoidal low-pass stages that share one coefficient, and the high band
 * is the all-pass minus the low-pass. The crossover frequency glides linearly by one step per
 * process call, and coefficients are recomputed only when the glided value differs from the one
 * last used. prepare sets the rate, glide length and coefficients before processing. The
 * ChannelSet helpers prepare and clear three splitters and a three-channel work buffer together.
 */
#include "filters/KaXover_Splitter.h"

#include <cmath>

namespace
{
// Returns 0 for a NaN, infinite or near-zero state (magnitude at or below 1e-8), so a bad sample
// or a decaying tail cannot linger in the filter memory.
float flushed (float state) noexcept
{
    return std::isfinite (state) && std::abs (state) > 1.0e-8f ? state : 0.0f;
}
} // namespace

KaXover_Splitter::KaXover_Splitter()
{
    // Until prepare runs, the coefficients use the default 44100 Hz rate and the initial 1000 Hz
    // frequency.
    computeCoefficients (frequency.getCurrentValue());
}

void KaXover_Splitter::prepareChannel (ChannelSet& set, const juce::dsp::ProcessSpec& spec)
{
    for (auto& splitter : set.splitters)
        splitter.prepare (spec);

    // A maximum block size of 0 still gets one sample, so the work buffer is never empty.
    set.work.setSize (3, juce::jmax (1, (int) spec.maximumBlockSize));
    resetChannel (set);
}

void KaXover_Splitter::resetChannel (ChannelSet& set) noexcept
{
    for (auto& splitter : set.splitters)
        splitter.reset();

    for (int ch = 0; ch < set.work.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (set.work.getWritePointer (ch), set.work.getNumSamples());
}

void KaXover_Splitter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Rates below 1000 Hz count as 1000 Hz here, so the coefficient maths cannot divide by zero.
    // At 48 kHz the glide lasts floor(0.0008 * 48000) = 38 calls.
    inverseRate = 1.0f / (float) juce::jmax (1000.0, sampleRate);

    // The glide steps once per call, that is once per block.
    frequency.reset ((int) std::floor (0.0008f * (float) sampleRate));
    // Resetting the glide snaps its current value to its target, so the coefficients are
    // recomputed for that value.
    computeCoefficients (frequency.getCurrentValue());
    reset();
}

void KaXover_Splitter::reset() noexcept
{
    z = s1 = s2 = 0.0f;
}

void KaXover_Splitter::computeCoefficients (float fc) noexcept
{
    // This records the unclamped value, so process compares against the glide value itself and
    // does not recompute every block while the frequency sits above the limit.
    coefficientFrequency = fc;

    // Beyond about 0.45 of the rate the fast forms give |a| >= 1 and the all-pass runs away.
    const float limited = juce::jlimit (10.0f, maxFrequencyRatio / inverseRate, fc);
    // Example at 48 kHz with fc = 1000: w ≈ 0.1309 and a ≈ (0.1305 - 1) / 0.9914 ≈ -0.877, so G ≈
    // 0.0615. The upper clamp there is 0.45 * 48000 = 21600 Hz.
    const float w = 2.0f * limited * 3.1415927f * inverseRate;
    a = (juce::dsp::FastMathApproximations::sin (w) - 1.0f) / juce::dsp::FastMathApproximations::cos (w);
    G = (a + 1.0f) * 0.5f;
}

void KaXover_Splitter::process (const float* in, float* outLow, float* outHigh, int n, float frequencyHz) noexcept
{
    // Only a new target restarts the glide; passing the same frequency again leaves a running
    // glide alone.
    if (frequencyHz != frequency.getTargetValue())
        frequency.setTargetValue (frequencyHz);
    if (frequency.isSmoothing())
        frequency.getNextValue();
    if (frequency.getCurrentValue() != coefficientFrequency)
        computeCoefficients (frequency.getCurrentValue());

    const float ca = a, g = G;
    float zz = z, t1 = s1, t2 = s2;

    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];

        // First-order all-pass.
        const float v = x - ca * zz;
        const float ap = ca * v + zz;
        zz = v;

        // Two one-pole low-pass stages at the same cutoff.
        const float d1 = (x - t1) * g;
        const float y1 = t1 + d1;
        // Trapezoidal state update: the state moves by twice the step.
        t1 = y1 + d1;
        const float d2 = (y1 - t2) * g;
        const float y2 = t2 + d2;
        t2 = y2 + d2;

        outLow[i] = y2;
        // Each input sample is read before its outputs are written, so either output may be the
        // input buffer. outLow + outHigh equals the all-pass output.
        outHigh[i] = ap - y2;
    }

    z = flushed (zz);
    s1 = flushed (t1);
    s2 = flushed (t2);
}
