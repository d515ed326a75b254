#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** Effect type 14: a transient shaper. Four envelope followers of |L + R| give a gain of
    1 + (e0 - e1) + (e2 - e3): the first pair differs in attack speed and shapes the onsets, the
    second in decay and shapes the tails. Its time constants are per sample, whatever the rate, and
    its gain is not bounded (strong cuts on a loud signal invert it).

    Knobs: "param1" attack amount, "param2" sustain amount, "param3" output gain 0..16 dB;
    "button1" and "button2" turn the attack and the sustain from boost to cut. */
class KaFxLib_EnvShaper final : public kaFx_FxUnitBase
{
public:
    KaFxLib_EnvShaper();
    ~KaFxLib_EnvShaper() override = default;

    /** Sets the four followers to 0. */
    void reset() noexcept override;

    /** Stores the processing set-up; nothing depends on the rate. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** Attack amount 0.005..1 (0.5 neutral) and sustain amount 0.1..1 (0.5 neutral). */
    [[nodiscard]] float getAttackAmount() const noexcept { return attackAmount.load(); }
    [[nodiscard]] float getSustainAmount() const noexcept { return sustainAmount.load(); }

    /** The followers' coefficients, in the order A1, A2, A3, D1, D2, D3. */
    [[nodiscard]] std::array<float, 6> getCoefficients() const noexcept;

    [[nodiscard]] float getOutputGain() const noexcept { return makeUpGain.load(); }

    /** The follower e0..e3. */
    [[nodiscard]] float getFollower (int index) const noexcept { return followers[(size_t) index]; }

    static const float decay1;  // 1 - 10^-3.4
    static const float attack3; // 10^-1.4

private:
    void updateAttack() noexcept;
    void updateSustain() noexcept;

    std::atomic<float> attackKnob{ 0.0f }, sustainKnob{ 0.0f };
    std::atomic<bool> attackCut{ false }, sustainCut{ false };
    std::atomic<float> attackAmount{ 0.5f }, sustainAmount{ 0.5f };
    std::atomic<float> attack1{ 0.0f }, attack2{ 0.0f }, decay2{ 0.0f }, decay3{ 0.0f };
    std::atomic<float> makeUpGain{ 1.0f };

    std::array<float, 4> followers{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_EnvShaper)
};
