#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** 2x oversampling by JUCE's half-band polyphase IIR (the same design, coefficients, latency and
    results, bit for bit), with both channels' direct and delayed allpass paths run side by side in
    four SIMD lanes. Other factors and channel counts go through `juce::dsp::Oversampling` itself. */
class KaHalfBandOversampler
{
public:
    /** `factor` as in `juce::dsp::Oversampling` (1 means 2x); allocates. */
    KaHalfBandOversampler (size_t numChannels, size_t factor, bool maxQuality);
    ~KaHalfBandOversampler();

    /** Sizes the buffers for blocks of up to `maximumNumberOfSamplesBeforeOversampling`; allocates. */
    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);

    /** Clears the filters' state. */
    void reset() noexcept;

    /** Upsamples `inputBlock` times `inputScale` into the internal buffer and returns it (factor
        times as long); the input is left as it is. The same as scaling the input first. Audio thread. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock, float inputScale = 1.0f) noexcept;

    /** Downsamples the internal buffer into `outputBlock`, times `outputScale`: at 2x with a power of
        two it is folded into the filter's own halving, so it costs nothing. Audio thread. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock, float outputScale = 1.0f) noexcept;

    /** Latency in base-rate samples, fractional (2.3396 at 2x, normal quality). */
    [[nodiscard]] float getLatencyInSamples() const noexcept { return latency; }

    [[nodiscard]] size_t getOversamplingFactor() const noexcept { return general->getOversamplingFactor(); }

private:
    static constexpr int maxStages = 16;

    struct Path
    {
        void design (float transitionWidth, float stopbandDb);

        // Lanes: channel 0 direct, channel 1 direct, channel 0 delayed, channel 1 delayed.
        alignas (16) float coefficients[maxStages][4]{};
        alignas (16) float state[maxStages][4]{};
        int common = 0, extra = 0; // stages all four lanes run, then stages only the direct lanes run
        int direct = 0, delayed = 0;
    };

    void snap (Path& path) noexcept;

    template <int fixedCommon, int fixedExtra>
    static void upLanes (Path& path, const float* left, const float* right, float* outLeft, float* outRight, size_t numSamples, float inputScale) noexcept;

    template <int fixedCommon, int fixedExtra>
    static void downLanes (Path& path, float* lastDelayed, const float* inLeft, const float* inRight, float* left, float* right, size_t numSamples, float half) noexcept;

    std::unique_ptr<juce::dsp::Oversampling<float>> general;
    const bool own;
    const int numChannels;
    const float latency; // fixed by the design; asked for on every block
    Path up, down;
    alignas (16) float downDelay[4]{};
    juce::AudioBuffer<float> buffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaHalfBandOversampler)
};
