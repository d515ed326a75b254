#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

#include <xmmintrin.h>

/** The ladder core of a Dual filter unit: four one-pole stages (each with a small zero, input
    (x + 0.3 x') / 1.3) in series, tanh-table saturation in the input and in the feedback from the last
    stage, run on the 2x-oversampled signal of up to two channels. Low-pass and high-pass responses of
    2 or 4 poles are made by mixing the ladder input and the four stage outputs.

    Pole coefficients come from the base rate although the ladder runs at twice that rate, so each stage
    sits about an octave above the set cutoff. Audio thread only, apart from construction. */
class KaDual_Engine
{
public:
    /** Response numbers: 2 x slope (4-pole) + type (high-pass). */
    enum Response
    {
        lowPass2 = 0,
        highPass2,
        lowPass4,
        highPass4
    };

    static constexpr float minCutoffHz = 26.0f;
    static constexpr float maxCutoffHz = 20060.0f;

    /** Oversampled samples between two pole-coefficient updates. */
    static constexpr int coefficientInterval = 32;

    KaDual_Engine();

    /** Base sample rate (at least 1000 Hz) and the oversampling ratio (2 for 2x); clears the state. */
    void prepare (double sampleRate, int oversamplingRatio) noexcept;

    /** Ladder states and the smoothed cutoff to 0: the cutoff glides in from 26 Hz afterwards. */
    void reset() noexcept;

    /** Drive 0..1: input drive d = 1 + 5 v, feedback drive 0.96 + 0.04 d, each with its compensation
        gain. Recomputed only when the value changes. */
    void setDrive (float value) noexcept;

    /** Selects the output mix and input share of a `Response` and clears the ladder state. */
    void setResponse (int response) noexcept;

    /** Filters the oversampled block in place (channels 0 and 1 at most). cutoff is 0..1, cutoffMod
        holds one base-rate value per `oversamplingRatio` samples (nullptr for none), offsetOctaves moves
        channel 1's cutoff, resonance r is 0.1..1.05 and halfLife the cutoff glide in seconds. */
    void process (const juce::dsp::AudioBlock<float>& block, float cutoff, const float* cutoffMod, float offsetOctaves, float resonance, float halfLife) noexcept;

    /** Ladder states within +-1e-8 or not finite, and a non-finite smoothed cutoff, to 0. After each block. */
    void flushStates() noexcept;

    /** The saturation: tanh approximation from a 512-point table over -20..20, input clamped there.
        The table is read relative to its centre, so small inputs are exact (no quantisation step). */
    [[nodiscard]] float saturate (float x) const noexcept;

    /** Factor (0..1] on the resonance feedback for a pole coefficient p, keeping the ladder's loop gain
        at its 180-degree frequency no higher than at low cutoffs, so that only r above 1 oscillates. */
    [[nodiscard]] static float feedbackLimit (float p) noexcept;

    /** r from the resonance parameter 0..1: 0.1 + 0.9 v^0.6, and 1.05 at 1. */
    [[nodiscard]] static float resonanceFor (float value) noexcept;

    /** Cutoff glide half-life in seconds from the smoothing parameter 0..1 (0.006 .. 0.48 s, 0.03 at 0.5). */
    [[nodiscard]] static float halfLifeFor (float value) noexcept;

    /** Level compensation of a drive factor: 0.6103 d^-2.642 + 0.3903. */
    [[nodiscard]] static float compensation (float drive) noexcept;

    /** exp (w) by its 4/4 Pade form, for w = -2 pi f / fs. */
    [[nodiscard]] static float padeExp (float w) noexcept;

    [[nodiscard]] float getSmoothedCutoff() const noexcept { return smoothed; }
    [[nodiscard]] float getCutoffHz (int channel) const noexcept { return cutoffHz[(size_t) (channel & 1)]; }
    [[nodiscard]] float getPole (int channel) const noexcept { return pole[(size_t) (channel & 1)]; }
    [[nodiscard]] float getInputDrive() const noexcept { return drive; }
    [[nodiscard]] float getFeedbackDrive() const noexcept { return feedbackDrive; }
    [[nodiscard]] int getResponse() const noexcept { return response; }

    /** Whether any ladder state of either channel is not 0. */
    [[nodiscard]] bool hasState() const noexcept;

private:
    struct Channel
    {
        float x0 = 0.0f, y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f;
    };

    void updateCoefficients (float octaveFactor) noexcept;

    /** t, in table steps from the centre (an input times its drive and the steps per unit), clamped
        to the table's span. */
    [[nodiscard]] static __m128 clampToTable (__m128 t) noexcept;

    /** The table's segments under the first `lanes` lanes of t. */
    struct Segments
    {
        __m128 offset, slope;

        [[nodiscard]] __m128 along (__m128 t) const noexcept { return _mm_add_ps (offset, _mm_mul_ps (slope, t)); }
    };

    /** t as `clampToTable` gives it. */
    template <int lanes>
    [[nodiscard]] Segments segmentsAt (__m128 t) const noexcept;

    /** `saturate` of the first `lanes` lanes of t, given in table steps from the centre. */
    template <int lanes>
    [[nodiscard]] __m128 saturateSteps (__m128 t) const noexcept;

    static constexpr int saturationSegments = 511;

    // Segment i of the table, at i + 1, as y = offset + slope t, with t the input in table steps from
    // the centre; the first and last segments repeat at each end.
    using Table = std::array<float, saturationSegments + 2>;
    Table saturationOffset{}, saturationSlope{};

    float driveValue = -1.0f; // nothing set yet
    float drive = 6.0f, feedbackDrive = 1.2f;
    float driveGain = 1.0f, feedbackGain = 1.0f; // compensation gains

    int response = lowPass2;
    float inputShare = 0.5f;
    std::array<float, 5> mix{ 0.0f, 0.0f, 1.2f, 0.0f, 0.0f };

    float sampleRate = 1000.0f;
    float minusTwoPiOverRate = -juce::MathConstants<float>::twoPi / 1000.0f;
    float upperCutoffHz = 1000.0f;
    int ratio = 2;

    float smoothed = 0.0f;
    std::array<float, 2> pole{ 0.0f, 0.0f }, stageGain{ 0.0f, 0.0f }, feedbackScale{ 1.0f, 1.0f }, cutoffHz{ minCutoffHz, minCutoffHz };
    std::array<Channel, 2> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaDual_Engine)
};
