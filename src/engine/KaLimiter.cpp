#include "engine/KaLimiter.h"

#include "platform/KaVectorOps.h"

#include <cmath>

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

void KaLimiter::FastEnvelope::setTime (float newTime) noexcept
{
    time = newTime;
    calculateCoefficient();
}

void KaLimiter::FastEnvelope::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    calculateCoefficient();
}

void KaLimiter::FastEnvelope::calculateCoefficient() noexcept
{
    // A time or rate of 0, below 0 or not finite has no coefficient; above 1 the envelope would diverge.
    const float samples = time * sampleRate;
    coefficient = samples > 0.0f && std::isfinite (samples) ? std::pow (0.01f, 1.0f / samples) : 0.009f;
}

//==============================================================================
void KaLimiter::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    attack.setSampleRate ((float) spec.sampleRate);
    release.setSampleRate ((float) spec.sampleRate);

    lookAhead = juce::jmax (0, (int) (attack.getSampleRate() * lookAheadSeconds));

    // A power-of-two line at least twice the look-ahead, so the mask never folds the delay and a
    // run of up to the look-ahead never writes where it has yet to read (at 384 kHz the look-ahead
    // is 1152 samples).
    const int lineLength = juce::nextPowerOfTwo (2 * lookAhead + 1);
    indexMask = lineLength - 1;
    peakValues.calloc ((size_t) lineLength);
    peakTimes.calloc ((size_t) lineLength);

    const auto numChannels = (size_t) juce::jmax (1u, spec.numChannels);
    chunkSize = juce::jmax ((int) spec.maximumBlockSize, 1024);

    delayLine = juce::dsp::AudioBlock<float> (delayMemory, numChannels, (size_t) lineLength);
    gainBuffer = juce::dsp::AudioBlock<float> (gainMemory, 1, (size_t) chunkSize);
    detectorBuffer = juce::dsp::AudioBlock<float> (detectorMemory, 1, (size_t) chunkSize);
    magnitudeBuffer = juce::dsp::AudioBlock<float> (magnitudeMemory, 1, (size_t) chunkSize);

    attack.setTime (attackSeconds);
    release.setTime (releaseSeconds);

    ceilingDb = ceilingDecibels;
    ceiling = juce::Decibels::decibelsToGain (ceilingDb);

    reset();
}

void KaLimiter::reset() noexcept
{
    delayLine.clear();
    gainBuffer.clear();
    detectorBuffer.clear();
    magnitudeBuffer.clear();

    sampleTime = 0;
    peakFront = 0;
    peakCount = 0;
    heldPeak = ceiling;
    envelope = ceiling;
    writeIndex = 0;
}

void KaLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (chunkSize == 0)
        return;

    const auto& block = context.getOutputBlock();
    jassert (block.getNumChannels() <= delayLine.getNumChannels());
    const int numChannels = (int) juce::jmin (block.getNumChannels(), delayLine.getNumChannels());
    const int numSamples = (int) block.getNumSamples();

    if (numChannels == 0)
        return;

    if (numSamples <= chunkSize)
    {
        processChunk (block, numChannels);
        return;
    }

    for (int start = 0; start < numSamples; start += chunkSize)
        processChunk (block.getSubBlock ((size_t) start, (size_t) juce::jmin (chunkSize, numSamples - start)), numChannels);
}

bool KaLimiter::peakWithin (const juce::dsp::AudioBlock<float>& block, int numChannels, int n, float limit) noexcept
{
    // The largest magnitude of all channels in one pass, compared once.
    float peak = 0.0f;
    int vectorEnd = 0;
#if JUCE_USE_SSE_INTRINSICS
    vectorEnd = n & ~7;
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
    int first = 0;
    if (numChannels == 2)
    {
        // A stereo pair in one loop.
        const float* x = block.getChannelPointer (0);
        const float* y = block.getChannelPointer (1);
        for (int i = 0; i < vectorEnd; i += 8)
        {
            a = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (x + i), magnitude), a);
            b = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (x + i + 4), magnitude), b);
            a = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (y + i), magnitude), a);
            b = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (y + i + 4), magnitude), b);
        }
        first = 2;
    }
    for (int ch = first; ch < numChannels; ++ch)
    {
        const float* x = block.getChannelPointer ((size_t) ch);
        for (int i = 0; i < vectorEnd; i += 8)
        {
            a = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (x + i), magnitude), a);
            b = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (x + i + 4), magnitude), b);
        }
    }
    a = _mm_max_ps (a, b);
    a = _mm_max_ps (a, _mm_movehl_ps (a, a));
    peak = _mm_cvtss_f32 (_mm_max_ss (a, _mm_shuffle_ps (a, a, _MM_SHUFFLE (1, 1, 1, 1))));
#endif
    if (vectorEnd < n)
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* x = block.getChannelPointer ((size_t) ch);
            for (int i = vectorEnd; i < n; ++i)
                peak = juce::jmax (peak, std::abs (x[i]));
        }
    return peak <= limit;
}

namespace
{
/** One run of the look-ahead line: out takes what it held, it takes what out held. */
[[gnu::optimize ("no-tree-loop-distribute-patterns")]] inline void exchangeRun (float* __restrict out, float* __restrict into, const float* __restrict from, int run) noexcept
{
    for (int j = 0; j < run; ++j)
    {
        const float x = out[j];
        out[j] = from[j];
        into[j] = x;
    }
}

/** exchangeRun on a stereo pair in one loop. */
[[gnu::optimize ("no-tree-loop-distribute-patterns")]] inline void exchangeRuns (float* __restrict outLeft, float* __restrict intoLeft, const float* __restrict fromLeft,
                                                                                 float* __restrict outRight, float* __restrict intoRight, const float* __restrict fromRight, int run) noexcept
{
    for (int j = 0; j < run; ++j)
    {
        const float l = outLeft[j], r = outRight[j];
        outLeft[j] = fromLeft[j];
        outRight[j] = fromRight[j];
        intoLeft[j] = l;
        intoRight[j] = r;
    }
}
} // namespace

// Short runs: library copies in place of the exchange loops would cost more than they save.
[[gnu::optimize ("no-tree-loop-distribute-patterns")]] void KaLimiter::delaySamples (const juce::dsp::AudioBlock<float>& block, int numChannels) noexcept
{
    if (lookAhead == 0)
        return; // the line is never read

    // In runs where neither the write nor the read position wraps and, the line being at least twice
    // the look-ahead, no write lands on a read of the same run: a plain exchange the compiler
    // vectorises, bounds shared by every channel.
    const int n = (int) block.getNumSamples();
    int w = writeIndex;
    for (int i = 0; i < n;)
    {
        const int r = (w - lookAhead) & indexMask;
        const int run = juce::jmin (juce::jmin (n - i, lookAhead), indexMask + 1 - w, indexMask + 1 - r);

        if (numChannels == 2)
        {
            float* left = delayLine.getChannelPointer (0);
            float* right = delayLine.getChannelPointer (1);
            exchangeRuns (block.getChannelPointer (0) + i, left + w, left + r,
                          block.getChannelPointer (1) + i, right + w, right + r, run);
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                float* line = delayLine.getChannelPointer ((size_t) ch);
                exchangeRun (block.getChannelPointer ((size_t) ch) + i, line + w, line + r, run);
            }
        }

        i += run;
        w = (w + run) & indexMask;
    }
}

void KaLimiter::processChunk (const juce::dsp::AudioBlock<float>& block, int numChannels) noexcept
{
    const int n = (int) block.getNumSamples();
    float* const gain = gainBuffer.getChannelPointer (0);

    // The envelope never leaves [ceiling, largest]; if it did, start again from the ceiling rather
    // than from 0, which would turn the gain into a large boost.
    if (!std::isfinite (envelope) || envelope < ceiling)
        envelope = ceiling;

    const float attackCoefficient = attack.getCoefficient();
    const float releaseCoefficient = release.getCoefficient();

    const auto pushPeak = [&] (float x)
    {
        // Held peak: the largest value among this sample and the look-ahead before it, i.e. among
        // everything still waiting in the delay line.
        while (peakCount > 0 && sampleTime - peakTimes[peakFront] > (juce::uint32) lookAhead)
        {
            peakFront = (peakFront + 1) & indexMask;
            --peakCount;
        }

        while (peakCount > 0 && peakValues[(peakFront + peakCount - 1) & indexMask] <= x)
            --peakCount;

        const int back = (peakFront + peakCount) & indexMask;
        peakValues[back] = x;
        peakTimes[back] = sampleTime;
        ++peakCount;
        ++sampleTime;

        heldPeak = peakValues[peakFront];
    };

    // Nothing above the ceiling, in the chunk or still held, and the envelope resting on it: every
    // sample then renews one held entry at the ceiling and the gain is exactly 1.
    const bool resting = n > 0 && lookAhead >= 1 && envelope == ceiling
                         && (peakCount == 0 || peakValues[peakFront] <= ceiling)
                         && peakWithin (block, numChannels, n, ceiling);

    if (resting)
    {
        // Every held entry lies at or below the ceiling, so the first sample's ceiling replaces them
        // all, and every further sample renews that one entry: only the last renewal stays.
        peakCount = 1;
        peakValues[peakFront] = ceiling;
        sampleTime += (juce::uint32) n;
        peakTimes[peakFront] = sampleTime - 1;
        heldPeak = ceiling;
    }
    else
    {
        float* const detector = detectorBuffer.getChannelPointer (0);
        float* const magnitude = magnitudeBuffer.getChannelPointer (0);
        kavec::abs (block.getChannelPointer (0), detector, n);
        for (int ch = 1; ch < numChannels; ++ch)
        {
            kavec::abs (block.getChannelPointer ((size_t) ch), magnitude, n);
            kavec::maximum (detector, magnitude, detector, n);
        }

        for (int i = 0; i < n; ++i)
        {
            float x = detector[i];
            if (!(x > ceiling)) // also catches NaN
                x = ceiling;
            else if (x > largestDetectorValue)
                x = largestDetectorValue;

            pushPeak (x);

            const float k = heldPeak > envelope ? attackCoefficient : releaseCoefficient;
            envelope = heldPeak + k * (envelope - heldPeak);
            gain[i] = ceiling / envelope;
        }
    }

    // Written before read, so the read is exactly `lookAhead` samples old (the current one at 0).
    delaySamples (block, numChannels);
    if (!resting)
        for (int ch = 0; ch < numChannels; ++ch)
            kavec::multiply (block.getChannelPointer ((size_t) ch), gain, block.getChannelPointer ((size_t) ch), n);

    writeIndex = (writeIndex + n) & indexMask;
}
