#pragma once

#include "fx/KaFxLib_ModulatedAPF_For_Reverb.h"
#include "fx/kaFxLib_ReverbAllpass.h"
#include "fx/kaFxLib_ReverbDelayLine.h"
#include "fx/kaFx_FxUnitBase.h"
#include "fx/kaFx_LineClearing.h"

/** The recirculating part of the plate reverb: two sides, each a modulated all-pass, a delay, a
    damping low-pass, the decay gain, a second all-pass and a second delay, whose end feeds the other
    side through a soft clip, so the signal circulates left, right, left in a figure eight. The left
    and right outputs are taken after each side's second all-pass, through a 50 Hz high-pass.

    The four first-order filters are the slot's channel filters: 0 and 1 the output high-passes,
    2 and 3 the damping low-passes. */
class kaFxLib_ReverbTank
{
public:
    /** Nominal lengths in samples at 44.1 kHz; every length scales with the rate. */
    static constexpr int modulatedLengthA = 688, delay1Length = 353, allpassALength = 1800, delay3Length = 1066;
    static constexpr int modulatedLengthB = 908, delay2Length = 266, allpassBLength = 2656, delay4Length = 121;

    kaFxLib_ReverbTank();

    /** Sizes the lines for the prepared rate (44100 Hz when not above 0), re-arms the decay ramp at its
        target and restarts the damping ramp from 0, and zeroes every line. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Zeroes the lines, the feedback and the modulated read states; phases, ramps and positions
        stay. The next block also zeroes the four filters' states and writes the damping filters again. */
    void reset() noexcept;

    /** Samples of the eight lines that may still hold audio (none until a block has run since they
        were last zeroed). */
    [[nodiscard]] int getLinesLeftToClear() const noexcept { return lineClearing.getLeft(); }

    /** Zeroes up to `budget` of them; returns how many. Audio thread. */
    int clearLinesShare (int budget) noexcept { return lineClearing.clearShare (budget); }

    /** Decay gain target, 0.28..0.995. Any thread. */
    void setDecayTarget (float value) noexcept { decayTarget.store (value); }

    /** Damping target 0..1 (cut-off 400 Hz .. 5800 Hz). Any thread. */
    void setDampingTarget (float value) noexcept { dampingTarget.store (value); }

    /** Replaces `left` and `right` (both holding the diffused input) by the reverberation, writing the
        filter coefficients in place. Returns false when a value was not finite (the output there is 0).
        Audio thread, allocation-free. */
    bool process (float* left, float* right, int numSamples, kaFx_ChannelFilters& channelFilters) noexcept;

    /** Damping cut-off in Hz for a damping value 0..1. */
    [[nodiscard]] static float dampingCutoff (float damping) noexcept { return 400.0f + 5400.0f * damping; }

    /** Line lengths in samples: delays 1..4 (index 0..3), all-passes A and B (0, 1). */
    [[nodiscard]] int getDelayLength (int index) const noexcept;
    [[nodiscard]] int getAllpassLength (int side) const noexcept { return (side == 0 ? allpassA : allpassB).getDelaySamples(); }

    [[nodiscard]] const KaFxLib_ModulatedAPF_For_Reverb& getModulatedAllpass (int side) const noexcept { return side == 0 ? modulatedA : modulatedB; }
    [[nodiscard]] const kaFxLib_ReverbAllpass& getAllpass (int side) const noexcept { return side == 0 ? allpassA : allpassB; }

    /** The decay gain and damping value of the last block. */
    [[nodiscard]] float getDecay() const noexcept { return decay.getCurrentValue(); }
    [[nodiscard]] float getDamping() const noexcept { return damping.getCurrentValue(); }
    [[nodiscard]] float getDecayTarget() const noexcept { return decayTarget.load(); }
    [[nodiscard]] float getDampingTarget() const noexcept { return dampingTarget.load(); }

    /** The end values each side feeds the other (left, right). */
    [[nodiscard]] float getFeedback (int side) const noexcept { return side == 0 ? feedbackL : feedbackR; }

private:
    void takeLines() noexcept; // after the lines were sized, all zero
    void writeDampingFilters (kaFx_ChannelFilters& channelFilters, float value) noexcept;

    juce::dsp::ProcessSpec tankSpec{ 1000.0, 10, 0 };
    float tankRate = 44100.0f;
    float highPassN = 0.0f;

    kaFxLib_ReverbAllpass allpassA, allpassB;
    KaFxLib_ModulatedAPF_For_Reverb modulatedA, modulatedB;
    kaFxLib_ReverbDelayLine delay1, delay3, delay2, delay4;

    kaFx_LineClearing<8> lineClearing;
    float feedbackL = 0.0f, feedbackR = 0.0f;

    std::atomic<float> decayTarget{ 0.5f }, dampingTarget{ 0.5f };
    kaFx_Ramp decay, damping;

    // The filters belong to the slot: whatever unit ran before may have left its own coefficients
    // there, and a reset that only reaches the unit leaves their states holding the old tail.
    bool filtersDue = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_ReverbTank)
};
