#pragma once

#include "fx/kaFxLib_ReverbInput.h"
#include "fx/kaFxLib_ReverbTank.h"

/** The unit of effect type 11 "Reverb": a plate reverberator after Dattorro's figure-eight design.
    The input is summed to mono, pre-delayed, band-limited and diffused, then fed to the recirculating
    tank, whose two sides give the left and right outputs.

    Controls are stored as single values on whichever thread sets them and taken over at the next block. */
class kaFxLib_DattoroReverb_Main final : public kaFx_FxUnitBase
{
public:
    kaFxLib_DattoroReverb_Main();
    ~kaFxLib_DattoroReverb_Main() override;

    /** Zeroes the input stage, the tank's lines and the scratch block; ramps, ring positions and the
        modulation phases stay. */
    void reset() noexcept override;

    /** Sizes the lines, the pre-delay ring and the scratch block. Preparation thread. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    /** The pre-delay ring and the tank's lines: what they may hold since they were last zeroed. */
    [[nodiscard]] int getLinesLeftToClear() const noexcept override { return input.getRingLeftToClear() + tank.getLinesLeftToClear(); }
    void clearLinesShare (int budget) noexcept override { tank.clearLinesShare (budget - input.clearRingShare (budget)); }

    /** "param1" Pre, "param2" Decay, "param3" HiDamp, "param4" Gain; 0..1, others ignored. Any thread. */
    void setParameter (const juce::String& id, const float& value) override;

    /** Decay gain for a Decay control 0..1: 0.28 + 0.715 sqrt (v). */
    [[nodiscard]] static float decayFor (float value) noexcept;

    /** Damping for a HiDamp control 0..1: (8^(1 - v) - 1) / 7, 1 at v = 0 and 0 at v = 1. */
    [[nodiscard]] static float dampingFor (float value) noexcept;

    /** The linear output gain, 10^(12 v / 20). */
    [[nodiscard]] float getGain() const noexcept { return gain.load(); }

    [[nodiscard]] const kaFxLib_ReverbInput& getInput() const noexcept { return input; }
    [[nodiscard]] const kaFxLib_ReverbTank& getTank() const noexcept { return tank; }

private:
    void clearState (kaFx_ChannelFilters* channelFilters) noexcept;

    std::atomic<float> gain{ 1.0f };
    kaFxLib_ReverbInput input;
    juce::AudioBuffer<float> monoBlock;
    kaFxLib_ReverbTank tank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_DattoroReverb_Main)
};
