#pragma once

#include "filters/KaDriveStage.h"
#include "fx/kaFx_FxUnitBase.h"

/** Effect type 16, "Bit Crusher": one of four amplitude quantisers, the shared sine drive stage, then
    a first-order pair in the slot's first filter chain (a variable low-pass above a fixed 20 Hz
    high-pass, or a variable high-pass below a fixed 18 kHz low-pass) and the slot's wet/dry mix.

    Quantiser modes: 0 rounding with a +-0.01 dead zone; 1 error feedback with rounding; 2 rounded
    magnitude with doubled noise, sign kept; 3 error feedback with half-up rounding. Modes 1 and 3 hold
    every computed sample for rate / 44100 samples.

    Controls: "param1" mode (trunc (3.99 v)), "param2" bit depth (2..14), "param3" drive
    (amount 1 + 29 v^2), "param4" cutoff, "button4" high-pass mode. Two channels at most. */
class kaFxLib_BitCrusher final : public kaFx_FxUnitBase
{
public:
    kaFxLib_BitCrusher();
    ~kaFxLib_BitCrusher() override = default;

    /** Clears the error-feedback states of both channels. */
    void reset() noexcept override;

    /** Sizes the scratch buffers for the maximum block, sets the hold factor and the drive glide
        (floor (0.0004 x rate) blocks, the drive jumps), clears the states. May allocate. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** Runs the current quantiser in place over the first two channels of `block`, in pieces of at
        most the prepared block size; clears the feedback states first after a mode change. Audio thread. */
    void quantise (const juce::dsp::AudioBlock<float>& block) noexcept;

    [[nodiscard]] int getMode() const noexcept { return mode.load(); }
    [[nodiscard]] int getBits() const noexcept { return bits.load(); }
    [[nodiscard]] float getLevels() const noexcept { return levels.load(); }
    [[nodiscard]] float getNoiseScale() const noexcept { return noiseScale.load(); }
    [[nodiscard]] int getRateFactor() const noexcept { return rateFactor; }

    /** The drive amount the glide is heading for (1..30). */
    [[nodiscard]] float getDriveTarget() const noexcept { return driveTarget.load(); }

    /** The accumulated quantiser input of modes 1 and 3 on channel 0 or 1. */
    [[nodiscard]] float getErrorAccum (int channel) const noexcept { return errorAccum[channel]; }

    /** The last output of modes 1 and 3 on channel 0 or 1. */
    [[nodiscard]] float getLastOut (int channel) const noexcept { return lastOut[channel]; }

private:
    void quantisePiece (const juce::dsp::AudioBlock<float>& block) noexcept;
    void fillNoise (int numSamples, float gain) noexcept;
    void deadZoneRound (float* samples, int numSamples, float scaledLevels, float scale) const noexcept;
    void errorFeedback (int channel, float* samples, int numSamples, float scaledLevels, float scale, bool halfUp) noexcept;

    /** `errorFeedback` rounding to nearest, without holding, for both channels at once; true when it ran. */
    bool errorFeedbackStereo (float* left, float* right, int numSamples, float scaledLevels, float scale) noexcept;
    void roundedMagnitude (int channel, float* samples, int numSamples, float scaledLevels, float scale) noexcept;
    void clearFeedback() noexcept;

    float sampleRate = 44100.0f;
    KaDriveShaper driveShaper = &kaFastSineShaper;

    std::atomic<int> mode{ 0 };
    std::atomic<bool> modeChanged{ false };
    std::atomic<int> bits{ 16 };
    std::atomic<float> levels{ 65535.0f };
    std::atomic<float> noiseScale{ 0.001f };

    float errorAccum[2] = { 0.0f, 0.0f };
    float lastOut[2] = { 0.0f, 0.0f };
    juce::AudioBuffer<float> signBuffer, magnitudeBuffer, noiseBuffer;

    kaFx_Ramp drive;
    std::atomic<float> driveTarget{ 1.0f };

    juce::Random random; // seeded at construction, never on the audio thread

    std::atomic<bool> highPassMode{ false };
    std::atomic<float> cutoff{ 0.5f };

    int rateFactor = 1;
    float heldSample = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_BitCrusher)
};
