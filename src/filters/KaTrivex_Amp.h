#pragma once

#include "engine/KaParamIdIndex.h"
#include "engine/KaSmoothingFilter.h"
#include "filters/KaMod_ModBufHandler.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <limits>

/** The filter section's output level ("filt_amp") and equal-power stereo balance ("filt_pan"), both
    modulatable by the two modulation slots. Unmodulated, the level follows a dB law (-24 dB .. 0 dB)
    through a 0.02 s ramp; modulated, it is linear up to 1.05 through a 20 Hz smoother.

    The main engine owns one, prepares and resets it with its other objects, routes the six amp and pan
    IDs to `parameterChanged` and runs `process` once per block after the EQ. */
class KaTrivex_Amp : public KaMod_ModBufHandler
{
public:
    KaTrivex_Amp();
    ~KaTrivex_Amp() override;

    /** Stores the processing set-up, sets ramp lengths and smoother coefficients, sizes the work
        buffers, then resets. May allocate; never during `process`. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears both smoothers and the work buffers; the level ramp jumps to its target. */
    void reset() noexcept;

    /** "filt_amp", "filt_amp_m1", "filt_amp_m2", "filt_pan", "filt_pan_m1", "filt_pan_m2" in range
        units (0..1); other IDs are ignored. Any thread, lock-free. */
    void parameterChanged (const juce::String& id, float value) noexcept;

    /** Applies level, then pan, in place to channels 0 and 1 of the first numSamples samples.
        modBuffer channel 0 holds modulation slot 1, channel 1 slot 2. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept;

    /** Smoothing cutoff of both modulation smoothers, Hz. */
    static constexpr double smoothingHz = 20.0;

    // Written by parameter changes (any thread), read once per block.
    std::atomic<float> ampLevel{ 1.0f };
    std::atomic<float> ampDepth1{ 0.0f }, ampDepth2{ 0.0f };
    std::atomic<bool> ampModActive{ false };
    std::atomic<float> panDepth1{ 0.0f }, panDepth2{ 0.0f };
    std::atomic<bool> panModActive{ false };

    /** The pan target as last received; the audio thread hands it to `panRamp` at each block. */
    std::atomic<float> panTarget{ 0.5f };

    // Audio-thread state.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> panRamp{ 0.5f };
    juce::dsp::Gain<float> ampGain;
    float ampGainLevel = 0.0f; // the level `ampGain` was last set for
    float pannedAt = std::numeric_limits<float>::quiet_NaN(), panLeft = 0.0f, panRight = 0.0f; // the unmodulated pan's gains
    juce::AudioBuffer<float> modScratch, panGains;
    juce::dsp::LookupTableTransform<float> panLaw;
    KaSmoothingFilter ampModSmoother, panModSmoother;

    [[nodiscard]] const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

private:
    void smoothBoth (float* ampCurve, float* position, int numSamples) noexcept;

    juce::dsp::ProcessSpec spec{ 44100.0, 0, 2 };

    /** ID -> position in the amp's ID list. */
    KaParamIdIndex idIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Amp)
};
