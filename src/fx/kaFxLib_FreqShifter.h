#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** The unit of effect type 10: a single-sideband frequency shifter. Per channel, two fixed all-pass
    chains A and B whose outputs stay about 90 degrees apart over the audio band (A lagging) feed a
    quadrature oscillator at the shift frequency; 0.7 x (cos x A - sin x B) / 2 moves every partial DOWN
    by the shift (1 kHz at 300 Hz comes out at 700 Hz; partials below the shift fold back above 0 Hz).
    The feedback knob adds the previous block's output, through the slot's shaper and a 30 Hz high-pass,
    to the input. The Gain control follows through the slot's output gain.

    Controls are stored as single values on whichever thread sets them and taken over at the next block. */
class kaFxLib_FreqShifter final : public kaFx_FxUnitBase
{
public:
    /** Second-order all-pass in transposed direct form II; a0 = 1. */
    struct AllPassCoefficients
    {
        float b0, b1, b2, a1, a2;
    };

    static constexpr int numSections = 4;

    /** A1, A2 (path A), then B1, B2 (path B); fixed, whatever the sample rate. */
    static constexpr AllPassCoefficients sections[numSections] = {
        { 0.94657f, -1.94632f, 1.0f, -1.94632f, 0.94657f },
        { 0.06338f, -0.83774f, 1.0f, -0.83774f, 0.06338f },
        { -0.260502f, 0.02569f, 1.0f, 0.02569f, -0.260502f },
        { 0.870686f, -1.8685f, 1.0f, -1.8685f, 0.870686f },
    };

    kaFxLib_FreqShifter();
    ~kaFxLib_FreqShifter() override;

    /** Clears the all-pass states, the work buffers and the pending feedback. The oscillator phase,
        the ramps and the gain stay. Audio thread. */
    void reset() noexcept override;

    /** Sizes the work buffers, sets the 30 Hz feedback high-pass and the ramp lengths, and restarts the
        oscillator at phase 0. Preparation thread. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    /** "param1" shift 10..300 Hz (exponential), "param2" feedback 0..0.5, "param3" gain 0..16 dB
        (quadratic); values 0..1; "param4" and the buttons do nothing. Any thread. */
    void setParameter (const juce::String& id, const float& value) override;

    /** The shift in Hz the last block ran at, and the one the knob asks for. */
    [[nodiscard]] float getShift() const noexcept { return shiftRamp.getCurrentValue(); }
    [[nodiscard]] float getShiftTarget() const noexcept { return shiftTarget.load(); }

    /** The feedback amount the last block ran at, and the one the knob asks for. */
    [[nodiscard]] float getFeedback() const noexcept { return feedbackRamp.getCurrentValue(); }
    [[nodiscard]] float getFeedbackTarget() const noexcept { return feedbackTarget.load(); }

    /** The linear gain the Gain knob sets. */
    [[nodiscard]] float getGainControl() const noexcept { return gainControl.load(); }

    /** The oscillator phase, 0..1 (one cycle). */
    [[nodiscard]] float getPhase() const noexcept { return phase; }

    /** The oscillator's cosine and sine tables at phase x (0..1). */
    [[nodiscard]] float cosineAt (float x) const noexcept { return cosineTable.processSampleUnchecked (x); }
    [[nodiscard]] float sineAt (float x) const noexcept { return sineTable.processSampleUnchecked (x); }

private:
    struct SectionState
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

    [[nodiscard]] double workingRate() const noexcept;
    void runSection (int channel, int section, float* data, int numSamples) noexcept;

    juce::dsp::LookupTableTransform<float> cosineTable, sineTable;
    float phase = 0.0f;
    kaFx_Ramp shiftRamp, feedbackRamp;
    std::atomic<float> shiftTarget{ 10.0f }, feedbackTarget{ 0.0f }, gainControl{ 1.0f };

    SectionState states[2][numSections];
    juce::AudioBuffer<float> oscillator, pathA, pathB, feedback;
    int feedbackLength = 0;
    kaFx_DuplicatedFilter feedbackHighPass;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_FreqShifter)
};
