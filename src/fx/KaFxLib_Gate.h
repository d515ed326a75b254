#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** Effect type 13: a stereo-linked noise gate with a peak detector, a linear attack, a hold as long
    as the release, a linear release, an output gain and the slot's wet/dry mix.

    Knobs: "param1" threshold -60..+6 dB, "param2" attack 0.5..500 ms, "param3" release (and hold)
    10..1500 ms, "param4" output gain 0..16 dB. Buttons do nothing. */
class KaFxLib_Gate final : public kaFx_FxUnitBase
{
public:
    enum State
    {
        closed = 0,
        hold = 1,
        attack = 2,
        release = 3
    };

    KaFxLib_Gate();
    ~KaFxLib_Gate() override = default;

    /** Closes the gate: gain 0, state closed, no hold left. */
    void reset() noexcept override;

    /** Takes the rate (a rate <= 0 works as 44100 Hz) and recomputes the steps and the hold. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** One sample of the state machine: the gain for a detector input `d` (a magnitude). Audio thread. */
    float next (float d) noexcept;

    /** Attack and release (also hold) times in ms for a knob value 0..1. */
    [[nodiscard]] static float attackMs (float knob) noexcept;
    [[nodiscard]] static float releaseMs (float knob) noexcept;

    [[nodiscard]] float getThreshold() const noexcept { return threshold.load(); }
    [[nodiscard]] float getAttackStep() const noexcept { return attackStep.load(); }
    [[nodiscard]] float getReleaseStep() const noexcept { return releaseStep.load(); }
    [[nodiscard]] int getHoldLength() const noexcept { return holdLength.load(); }
    [[nodiscard]] float getOutputGain() const noexcept { return makeUpGain.load(); }

    [[nodiscard]] float getGain() const noexcept { return gain; }
    [[nodiscard]] State getState() const noexcept { return state; }
    [[nodiscard]] int getHoldCountdown() const noexcept { return countdown; }

private:
    void updateTimes() noexcept;
    float step (float d, float t, float a, float r, int h) noexcept;

    std::atomic<double> sampleRate{ 1000.0 };
    std::atomic<float> threshold{ 1.0f }, makeUpGain{ 1.0f };
    std::atomic<float> attackKnob{ 0.3f }, releaseKnob{ 0.3f };
    std::atomic<float> attackStep{ 0.0f }, releaseStep{ 0.0f };
    std::atomic<int> holdLength{ 0 };

    float gain = 0.0f;
    State state = closed;
    int countdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_Gate)
};
