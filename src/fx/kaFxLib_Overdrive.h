#pragma once

#include "filters/KaDriveStage.h"
#include "fx/kaFxLib_ToneGlide.h"

/** Effect type 15, "Overdrive": the shared sine drive stage, gliding first-order high-pass and
    low-pass tone stages in the slot's first filter chain, an output level, then the slot's wet/dry mix.

    Controls: "param1" drive (amount 1 + 29 v^1.3), "param2" high-pass, "param3" low-pass,
    "param4" level (sqrt v). The drive amount and both cutoffs move at most once per block. */
class kaFxLib_Overdrive final : public kaFx_FxUnitBase
{
public:
    kaFxLib_Overdrive();
    ~kaFxLib_Overdrive() override = default;

    /** Keeps the glides where they are; both tone stages are written again at the next block. */
    void reset() noexcept override;

    /** Glides of floor (0.0004 x rate) blocks; the drive jumps, the tone positions glide in from 0. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    void setParameter (const juce::String& id, const float& value) override;

    /** The drive amount of the last block (1..30). */
    [[nodiscard]] float getDriveAmount() const noexcept { return drive.getCurrentValue(); }

    /** The drive amount the glide is heading for. */
    [[nodiscard]] float getDriveTarget() const noexcept { return driveTarget.load(); }

    /** The linear output level, 0..1. */
    [[nodiscard]] float getLevel() const noexcept { return level.load(); }

    [[nodiscard]] const kaFxLib_ToneGlide& getTone() const noexcept { return tone; }

private:
    KaDriveShaper driveShaper = &kaFastSineShaper;
    float sampleRate = 44100.0f;
    kaFx_Ramp drive;
    std::atomic<float> driveTarget{ 1.0f };
    std::atomic<float> level{ 1.0f };
    kaFxLib_ToneGlide tone{ 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_Overdrive)
};
