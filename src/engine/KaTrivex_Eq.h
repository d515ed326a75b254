#pragma once

#include "engine/KaParamIdIndex.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/** Three-band EQ: a low peak (20..300 Hz, Q 0.5), a mid peak (160..10000 Hz, Q 0.73) and a high shelf
    (1000..20000 Hz, Q 0.71), each -12..+12 dB. Gains and frequencies glide over 17 blocks; while a
    band glides its coefficients are recomputed once per block on the audio thread.

    The biquads run in double precision: in single precision a 20 Hz band at 192 or 384 kHz misses
    its gain by several dB.
*/
class KaTrivex_Eq
{
public:
    enum Band
    {
        lowBand = 0,
        midBand,
        highBand,
        numBands
    };

    /** Blocks a gain or frequency change takes to glide to its new value. */
    static constexpr int rampSteps = 17;

    /** Flat at 44100 Hz: every gain at 1, every frequency in the middle of its range. */
    KaTrivex_Eq();

    /** "eq_low_g", "eq_mid_g", "eq_hi_g" (0..1 -> -12..+12 dB) or "eq_low_f", "eq_mid_f", "eq_hi_f"
        (0..1 -> the band's range, exponentially): sets the band's glide target. Any thread. */
    void parameterChanged (const juce::String& paramId, float value);

    /** Takes the sample rate and recomputes every band for it at once. Preparation only. */
    void prepare (double sampleRate);

    /** Steps every gliding band by one block and recomputes its coefficients. Audio thread, no allocation. */
    void updateCoefficients() noexcept;

    /** Runs low, mid, then high band over channels 0 and 1 of the block in place. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Clears every band's filter state; coefficients and glides stay. Audio thread. */
    void reset() noexcept;

    /** The band's current coefficient set (for measuring its response). */
    [[nodiscard]] const juce::dsp::IIR::Coefficients<double>& getBandCoefficients (int band) const noexcept;

    [[nodiscard]] double getSampleRate() const noexcept { return spec.sampleRate; }

private:
    /** One band on both channels: JUCE's coefficient set and JUCE's transposed direct form II
        arithmetic, with the state in view, so that a flat band (b = a) whose state is zero, which
        would return its input unchanged, is skipped. */
    struct BandFilter
    {
        BandFilter();

        /** True when the band would pass channel `channel` unchanged: flat and at rest. */
        [[nodiscard]] bool passesUnchanged (size_t channel) const noexcept;

        /** Runs one channel in place and snaps its state's denormal range to zero afterwards. */
        void process (double* samples, size_t numSamples, size_t channel) noexcept;

        void reset() noexcept;

        juce::dsp::IIR::Coefficients<double>::Ptr coefficients;
        std::array<std::array<double, 2>, 2> state{};
    };

    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    struct Range
    {
        float lowest, highest;
    };

    static constexpr int maxBlockSize = 512;
    static constexpr int numChannels = 2;

    BandFilter& getBand (int band) noexcept;
    void computeBand (int band, float frequencyHz, float gain) noexcept;
    void takeNewTargets() noexcept;

    juce::dsp::ProcessSpec spec{ 44100.0, (juce::uint32) maxBlockSize, (juce::uint32) numChannels };
    std::array<BandFilter, numBands> bands;
    std::array<Ramp, numBands> gainRamps, freqRamps;
    const std::array<Range, numBands> freqRanges{ { { 20.0f, 300.0f }, { 160.0f, 10000.0f }, { 1000.0f, 20000.0f } } };

    // Targets cross from the parameter thread; the audio thread hands them to the ramps.
    std::array<std::atomic<float>, numBands> gainTargets, freqTargets;
    std::atomic<bool> targetsChanged{ false };

    juce::HeapBlock<char> scratchMemory;
    juce::dsp::AudioBlock<double> scratch;

    /** ID -> position in the EQ's ID list. */
    KaParamIdIndex idIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Eq)
};
