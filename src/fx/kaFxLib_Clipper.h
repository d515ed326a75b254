#pragma once

#include "fx/kaFxLib_ToneGlide.h"

/** Effect type 17, "Clipper": a fixed memoryless curve (an arctangent blended into a fast sine by a
    Gaussian, plus a faster fast-sine term, hard-limited to -1..1) scaled at its input by the clip
    amount, gliding first-order tone stages in the slot's first filter chain, an output level and a
    fade-in over floor (0.005 x rate) blocks after every preparation, then the slot's wet/dry mix.

    Controls: "param1" clip (0.1 + 0.89 expCurve (v)), "param2" high-pass, "param3" low-pass,
    "param4" level (40 v^0.17 - 40 dB). */
class kaFxLib_Clipper final : public kaFx_FxUnitBase
{
public:
    kaFxLib_Clipper();
    ~kaFxLib_Clipper() override = default;

    /** Keeps the fade and the glides where they are; both tone stages are written again at the next block. */
    void reset() noexcept override;

    /** Glides of floor (0.0004 x rate) blocks; the clip amount jumps, the tone positions glide in
        from 0 and the output fades in from silence. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** The clipping curve at u = clip amount x sample, limited to -1..1; odd, and not monotonic
        beyond |u| of about 0.11 (the fast sine is used outside its range on purpose). */
    [[nodiscard]] static float curve (float u) noexcept;

    /** The clip amount of the last block (0.1..0.99). */
    [[nodiscard]] float getClipAmount() const noexcept { return clip.getCurrentValue(); }

    /** The clip amount the glide is heading for. */
    [[nodiscard]] float getClipTarget() const noexcept { return clipTarget.load(); }

    /** The linear output level, 0.01..1. */
    [[nodiscard]] float getLevel() const noexcept { return level.load(); }

    /** The fade gain of the last block, 0..1. */
    [[nodiscard]] float getFade() const noexcept { return fadeIn.getCurrentValue(); }

    [[nodiscard]] const kaFxLib_ToneGlide& getTone() const noexcept { return tone; }

private:
    float sampleRate = 44100.0f;
    kaFx_Ramp clip, fadeIn;
    std::atomic<float> clipTarget{ 0.1f };
    std::atomic<float> level{ 1.0f };
    kaFxLib_ToneGlide tone{ 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_Clipper)
};
