#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** One two-way split of one channel at a gliding crossover frequency: a second-order low-pass part
    (two one-pole TPT stages) and the remainder of a first-order all-pass, so that low + high is the
    all-pass of the input. The frequency glides linearly over a fixed number of calls. */
class KaXover_Splitter
{
public:
    /** The three splitters of one channel with their work buffer. */
    struct ChannelSet;

    KaXover_Splitter();

    /** Prepares every splitter of the set for the rate (frequencies stay in Hz), sizes its work
        buffer for maximumBlockSize, then clears it. May allocate; never during processing. */
    static void prepareChannel (ChannelSet& set, const juce::dsp::ProcessSpec& spec);

    /** Zeroes the set's filter states and work buffer. */
    static void resetChannel (ChannelSet& set) noexcept;

    /** Rate, glide length and coefficients for the current frequency; states to 0. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Zeroes the filter states. */
    void reset() noexcept;

    /** Splits n samples of `in` into outLow and outHigh (either may be `in`), heading for `frequencyHz`;
        the glide moves one step per call. Audio thread, allocation-free. */
    void process (const float* in, float* outLow, float* outHigh, int n, float frequencyHz) noexcept;

    /** The frequency the coefficients were last computed for, Hz. */
    [[nodiscard]] float getCurrentFrequency() const noexcept { return frequency.getCurrentValue(); }

    /** The all-pass coefficient a (the low-pass gain is (a + 1) / 2). */
    [[nodiscard]] float getAllPassCoefficient() const noexcept { return a; }

    /** The highest frequency the coefficients use, as a share of the rate: above it the fast
        sine and cosine would give an unstable all-pass. */
    static constexpr float maxFrequencyRatio = 0.45f;

private:
    void computeCoefficients (float fc) noexcept;

    double sampleRate = 44100.0;
    float inverseRate = 1.0f / 44100.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> frequency{ 1000.0f };
    float coefficientFrequency = 0.0f;
    float a = 0.0f, G = 0.0f;
    float z = 0.0f, s1 = 0.0f, s2 = 0.0f;
};

/** The three splitters of one channel (S1 at the low/mid frequency, S2 and S3 at the mid/high
    frequency) with the channel's work buffer (low1, high1, the remainder of S3). */
struct KaXover_Splitter::ChannelSet
{
    std::array<KaXover_Splitter, 3> splitters;
    juce::AudioBuffer<float> work;
};
