#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Schroeder all-pass on its own memory, delaying by L = trunc (length x rate) samples:
    v = x + g z, y = z - g v, with z the value stored L samples earlier. The reverb's input diffusers
    and the second all-pass of each tank side. */
class kaFxLib_ReverbAllpass
{
public:
    kaFxLib_ReverbAllpass();

    /** Sets the length in seconds at the current rate and zeroes the memory. Allocates. */
    void setLength (float seconds);

    /** Takes a new rate (re-sizing for the stored length) and zeroes the memory. Allocates on a change. */
    void prepare (double sampleRate);

    /** Zeroes the memory; the write position stays. */
    void clear() noexcept;

    /** All-pass gain g, normally within -1..1. */
    void setCoefficient (float g) noexcept { coefficient = g; }

    /** One sample through the all-pass. Audio thread. */
    float processSample (float x) noexcept
    {
        float* const w = write;
        const float z = *w;
        // The offset keeps the recirculating value away from denormals.
        const float v = x + coefficient * z + 1.0e-25f;
        *w = v;
        write = w + 1 == end ? start : w + 1;
        return z - coefficient * v;
    }

    /** Runs `numSamples` of `data` through in place. Audio thread. */
    void process (float* data, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            data[i] = processSample (data[i]);
    }

    /** The delay L in samples. */
    [[nodiscard]] int getDelaySamples() const noexcept { return delaySamples; }

    /** The memory: its first sample and its length L. */
    [[nodiscard]] std::pair<float*, int> getMemory() noexcept { return { start, delaySamples }; }

    [[nodiscard]] float getCoefficient() const noexcept { return coefficient; }

private:
    void allocate();

    double lineRate = 44100.0;
    float lengthSeconds = 0.001f;
    float coefficient = 0.5f;
    int delaySamples = 0;
    juce::HeapBlock<float> memory;
    float* start = nullptr;
    float* end = nullptr;
    float* write = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_ReverbAllpass)
};
