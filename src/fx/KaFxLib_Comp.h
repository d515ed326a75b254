#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** Effect type 12: a stereo-linked downward compressor, 8:1, with an instant-attack peak detector,
    separate attack and release smoothing of the gain, an output gain and the slot's wet/dry mix.

    Knobs: "param1" threshold -40..+6 dB, "param2" attack 0.3..100 ms, "param3" release 5..1000 ms
    (the detector releases four times faster), "param4" output gain 0..12 dB. Buttons do nothing. */
class KaFxLib_Comp final : public kaFx_FxUnitBase
{
public:
    static constexpr float ratio = 8.0f;

    KaFxLib_Comp();
    ~KaFxLib_Comp() override = default;

    /** Clears the detector envelope; the smoothed gain carries on from where it was. */
    void reset() noexcept override;

    /** Takes the rate (a rate <= 0 works as 44100 Hz), recomputes the time constants and starts
        uncompressed. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** The threshold as a linear amplitude. */
    [[nodiscard]] float getThreshold() const noexcept { return threshold.load(); }

    /** Attack and release times in ms for a knob value 0..1. */
    [[nodiscard]] static float attackMs (float knob) noexcept;
    [[nodiscard]] static float releaseMs (float knob) noexcept;

    /** The per-sample one-pole coefficient of a time in ms at a rate in Hz; 0.99 if not finite. */
    [[nodiscard]] static float coefficient (float timeMs, double sampleRate) noexcept;

    [[nodiscard]] float getAttackCoefficient() const noexcept { return attackCoeff.load(); }
    [[nodiscard]] float getReleaseCoefficient() const noexcept { return releaseCoeff.load(); }
    [[nodiscard]] float getDetectorReleaseCoefficient() const noexcept { return detectorReleaseCoeff.load(); }

    /** The linear output gain the fourth knob sets. */
    [[nodiscard]] float getOutputGain() const noexcept { return makeUpGain.load(); }

    /** The gain applied to the last sample, 1 while nothing is compressed. */
    [[nodiscard]] float getSmoothedGain() const noexcept { return gain; }

    [[nodiscard]] float getEnvelope() const noexcept { return envelope; }

private:
    void updateTimes() noexcept;

    std::atomic<double> sampleRate{ 1000.0 };
    std::atomic<float> threshold{ 1.0f }, gainFactor{ 1.0f }, makeUpGain{ 1.0f };
    std::atomic<float> attackKnob{ 0.5f }, releaseKnob{ 0.5f };
    std::atomic<float> attackCoeff{ 0.0f }, releaseCoeff{ 0.0f }, detectorReleaseCoeff{ 0.0f };

    float envelope = 0.0f;
    float gain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_Comp)
};
