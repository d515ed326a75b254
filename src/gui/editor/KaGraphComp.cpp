/*
 * Keeps a one-channel sample buffer that message-thread writers fill under a lock and flag as
 * dirty. On the analysis thread, useTimeSlice runs the subclass's analysis under the same lock
 * once per batch of new samples.
 */
#include "KaGraphComp.h"

KaGraphComp::KaGraphComp()
{
    // dirty starts true, so the first time slice analyses these 512 zeroed samples.
    sampleBuffer.clear();
    startTimer (timerPeriodMs);
}

KaGraphComp::~KaGraphComp()
{
    stopTimer();
}

void KaGraphComp::setSamples (const float* samples, int count)
{
    if (samples == nullptr || count < 0)
        return;

    const juce::ScopedLock sl (bufferLock);

    // Longer input is cut to the capacity, since only mergePeaks grows the buffer: 600 samples
    // into a 512-sample buffer keep the first 512.
    if (count > capacity)
    {
        sampleBuffer.setSize (1, capacity, true, false, true);
        count = capacity;
    }

    juce::FloatVectorOperations::copy (sampleBuffer.getWritePointer (0), samples, count);
    numSamplesToAnalyse = count;
    sampleBuffer.setNotClear();
    dirty = true;
}

void KaGraphComp::fill (float value)
{
    const juce::ScopedLock sl (bufferLock);
    juce::FloatVectorOperations::fill (sampleBuffer.getWritePointer (0), value, juce::jmin (numSamplesToAnalyse, sampleBuffer.getNumSamples()));
    dirty = true;
}

void KaGraphComp::mergePeaks (const float* const* channels, int count, int numChannels)
{
    if (channels == nullptr || count <= 0 || numChannels <= 0)
        return;

    const juce::ScopedLock sl (bufferLock);

    if (count > capacity)
    {
        capacity = count;
        sampleBuffer.setSize (1, capacity, false, false, false);
    }

    auto* dest = sampleBuffer.getWritePointer (0);

    if (numChannels == 1)
    {
        juce::FloatVectorOperations::copy (dest, channels[0], count);
    }
    else if (numChannels == 2)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto a = channels[0][i];
            const auto b = channels[1][i];
            // On equal magnitudes the second channel's sample wins, because the comparison is
            // strict.
            dest[i] = std::abs (a) > std::abs (b) ? a : b;
        }
    }
    else
    {
        // Zeroing first means every channel, the first included, wins a sample only by exceeding
        // the running peak.
        if (!sampleBuffer.hasBeenCleared())
            sampleBuffer.clear();

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < count; ++i)
                if (std::abs (channels[ch][i]) > std::abs (dest[i]))
                    dest[i] = channels[ch][i];
    }

    sampleBuffer.setNotClear();
    dirty = true;
}

int KaGraphComp::useTimeSlice()
{
    // The unlocked check skips the lock when nothing is new; the exchange under the lock clears
    // the flag, so the same samples are not analysed twice.
    if (dirty.load())
    {
        // The writer holds the same lock, so the analysis never sees a half-written buffer or a
        // count that does not match it.
        const juce::ScopedLock sl (bufferLock);

        if (dirty.exchange (false))
            analyseSamples();
    }

    return timeSliceWaitMs;
}
