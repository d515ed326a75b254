#pragma once

#include "fx/KaFxLib_PhaserStage.h"
#include "fx/kaFxLib_PhasorNoSync.h"
#include "fx/kaFx_FxUnitBase.h"

/** The unit of effect type 7: per channel three LFO-swept second-order all-passes in series, the last
    one's output fed back to the input through the slot's channel filters. The notches appear when the
    slot's mix adds the dry signal.

    Controls are stored as single values on whichever thread sets them and taken over at the next block. */
class KaFxLib_Phaser final : public kaFx_FxUnitBase
    , public kaFxLib_PhasorNoSync
{
public:
    static constexpr int numStages = 3;

    KaFxLib_Phaser();
    ~KaFxLib_Phaser() override;

    /** Zeroes the stage states and the LFO buffer, and has the next block rewrite the slot's feedback
        filters. Phase, feedback states and the stage countdown stay. */
    void reset() noexcept override;

    /** Sizes the LFO buffer, sets the stages' rate and the ramp lengths, and restarts the LFO at phase 0.
        Preparation thread. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    /** "param1" rate, "param2" depth, "param3" feedback, "param4" gain, "button2" stereo offset; 0..1. Any thread. */
    void setParameter (const juce::String& id, const float& value) override;

    /** Channel `ch`'s stage 0..2 as it stands. */
    [[nodiscard]] const KaFxLib_PhaserStage& getStage (int ch, int stage) const noexcept { return stages[ch][stage]; }

    /** LFO values of the last block: channel 0 left, 1 right. */
    [[nodiscard]] const juce::AudioBuffer<float>& getLfoBuffer() const noexcept { return lfoBuffer; }

    /** Current depth and feedback ramp values, the linear Gain control and the stereo-offset switch. */
    [[nodiscard]] float getDepth() const noexcept { return depth.getCurrentValue(); }
    [[nodiscard]] float getFeedback() const noexcept { return feedback.getCurrentValue(); }
    [[nodiscard]] float getGainControl() const noexcept { return gainControl.load(); }
    [[nodiscard]] bool getStereoOffset() const noexcept { return stereoOffset.load(); }

    /** The LFO shape (1 - |2x - 1|)^2 at phase x as the 128-point table gives it. */
    [[nodiscard]] float lfoShapeAt (float x) const noexcept { return lfoShape.processSample (x); }

private:
    [[nodiscard]] float workingRate() const noexcept;

    int stageCountdown = 0;
    KaFxLib_PhaserStage stages[2][numStages];
    float feedbackState[2] = { 0.0f, 0.0f };
    std::atomic<bool> stereoOffset{ false };
    std::atomic<float> gainControl{ 0.0f };
    std::atomic<float> depthTarget, feedbackTarget{ 0.48f };
    kaFx_Ramp depth, feedback;
    juce::dsp::LookupTableTransform<float> lfoShape;
    juce::AudioBuffer<float> lfoBuffer;

    // Per unit, so per slot: a process-wide countdown is raced by every plug-in instance.
    int refreshCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_Phaser)
};
