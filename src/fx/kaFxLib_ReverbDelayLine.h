#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A plain delay of L = trunc (length x rate) samples on its own memory: one of the four delays of the
    reverb tank. */
class kaFxLib_ReverbDelayLine
{
public:
    kaFxLib_ReverbDelayLine();

    /** Length in seconds and rate; `prepare` applies them. */
    void setLength (float seconds) noexcept { lengthSeconds = seconds; }
    void setRate (double sampleRate) noexcept { lineRate = sampleRate; }

    /** Re-sizes for the stored length and rate when L changed, rewinds and zeroes. Allocates on a change. */
    void prepare();

    /** Zeroes the memory; the position stays. */
    void clear() noexcept;

    /** Stores `x` and returns the sample stored L calls earlier. Audio thread. */
    float processSample (float x) noexcept
    {
        float* const p = position;
        const float out = *p;
        *p = x;
        position = p + 1 == end ? start : p + 1;
        return out;
    }

    /** The delay L in samples. */
    [[nodiscard]] int getDelaySamples() const noexcept { return delaySamples; }

    /** The memory: its first sample and its length L. */
    [[nodiscard]] std::pair<float*, int> getMemory() noexcept { return { start, delaySamples }; }

private:
    double lineRate = 44100.0;
    float lengthSeconds = 0.003f;
    int delaySamples = 0;
    juce::HeapBlock<float> memory;
    float* start = nullptr;
    float* end = nullptr;
    float* position = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_ReverbDelayLine)
};
