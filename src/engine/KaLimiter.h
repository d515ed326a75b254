#pragma once

#include <juce_dsp/juce_dsp.h>

/** Look-ahead peak limiter: the block comes out delayed by the look-ahead and scaled by
    ceiling / envelope. The envelope follows, with a fast attack and a slower release, the held peak:
    the loudest detector value still inside the look-ahead line (a running maximum over the last
    look-ahead + 1 samples, so every peak is held until it has left the line). The detector is the
    louder channel. Gain never exceeds 1; a signal at or below the ceiling passes untouched apart
    from the delay.
*/
class KaLimiter
{
public:
    /** One-pole smoothing coefficient that covers 99 % of a step in `time` seconds. */
    class FastEnvelope
    {
    public:
        /** Seconds to cover 99 % of a step. */
        void setTime (float newTime) noexcept;
        [[nodiscard]] float getTime() const noexcept { return time; }

        /** Hz. */
        void setSampleRate (float newSampleRate) noexcept;
        [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

        /** 0.01^(1 / (time * rate)); 0.009 when time or rate is not a positive finite number. */
        void calculateCoefficient() noexcept;
        [[nodiscard]] float getCoefficient() const noexcept { return coefficient; }

    private:
        float sampleRate = 0.0f;
        float time = 0.0f;
        float coefficient = 0.0f;
    };

    KaLimiter() = default;

    /** Sizes the buffers for the rate and block size, derives the look-ahead (3 ms), the 3 ms attack and 50 ms release,
        sets the -0.3 dB ceiling and resets. Allocates: preparation only. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Silences the look-ahead line and puts the held peak and envelope at the ceiling. Audio thread. */
    void reset() noexcept;

    /** Limits the context's channels in place (at most the prepared channel count; the detector takes
        the loudest). Does nothing before `prepare`. Audio thread, no allocation. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Look-ahead in samples, the delay this limiter adds: (int) (0.003 * sample rate). */
    [[nodiscard]] int getLookAhead() const noexcept { return lookAhead; }

    /** Ceiling as a linear gain (10^(-0.3 / 20) once prepared). */
    [[nodiscard]] float getCeiling() const noexcept { return ceiling; }

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block, int numChannels) noexcept;

    /** True if every sample of the first numChannels channels lies within -limit..limit. */
    static bool peakWithin (const juce::dsp::AudioBlock<float>& block, int numChannels, int n, float limit) noexcept;

    /** Puts the block's first numChannels channels through the look-ahead line, in place. */
    void delaySamples (const juce::dsp::AudioBlock<float>& block, int numChannels) noexcept;

    static constexpr float lookAheadSeconds = 0.003f;
    static constexpr float attackSeconds = 0.003f;
    static constexpr float releaseSeconds = 0.05f;
    static constexpr float ceilingDecibels = -0.3f;

    // A detector value this large is treated as this large, so that an infinite sample cannot
    // poison the envelope.
    static constexpr float largestDetectorValue = 1.0e6f;

    juce::dsp::ProcessSpec spec{ 0.0, 0, 0 };
    float ceilingDb = ceilingDecibels;
    float ceiling = 1.0f;
    int lookAhead = 0;
    float heldPeak = 1.0f;
    FastEnvelope attack, release;
    float envelope = 1.0f;
    int indexMask = 0;
    int writeIndex = 0;
    int chunkSize = 0;

    // Running maximum: candidates in order of arrival, each louder than every later one, in a ring
    // of indexMask + 1 entries (never more than look-ahead + 1 are inside the window).
    juce::HeapBlock<float> peakValues;
    juce::HeapBlock<juce::uint32> peakTimes;
    juce::uint32 sampleTime = 0;
    int peakFront = 0, peakCount = 0;

    juce::HeapBlock<char> delayMemory, gainMemory, detectorMemory, magnitudeMemory;
    juce::dsp::AudioBlock<float> delayLine, gainBuffer, detectorBuffer, magnitudeBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaLimiter)
};
