#pragma once

#include "fx/kaFxLib_ModFxBase.h"

/** The unit behind three effect types: mode 0 chorus (type 4), 1 flanger (type 5), 2 comb (type 6).
    Per channel a delay tap swept by an LFO shape, read with all-pass interpolation, fed back through
    the slot's shaper and channel filters; the flanger adds its post filters, every mode the shelves.

    Controls are stored as single values on whichever thread sets them and taken over at the next block. */
class kaFxLib_ModFx final : public kaFxLib_ModFxBase
{
public:
    enum Mode
    {
        chorus = 0,
        flanger = 1,
        comb = 2
    };

    explicit kaFxLib_ModFx (int mode);
    ~kaFxLib_ModFx() override;

    /** Zeroes the all-pass states and has the next block rewrite the slot's feedback filters, which the
        unit that ran before may have changed. Phase, line, countdown and controls stay. */
    void reset() noexcept override;

    /** Sets delay constants and ramp lengths for the rate, clears the line and restarts the LFO at
        phase 0 with an update on the first sample. Preparation thread. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    /** "param1" rate, "param2" depth, "param3"/"param4" per mode, "button2" width, "button3" feedback
        sign, "button4" flanger high-pass cutoff; values 0..1. Any thread. */
    void setParameter (const juce::String& id, const float& value) override;

    /** 0 chorus, 1 flanger, 2 comb. */
    [[nodiscard]] int getMode() const noexcept { return mode; }

    /** The mode's LFO shape at phase x in [0, 1] as the 256-point table gives it. */
    [[nodiscard]] float lfoShapeAt (float x) const noexcept { return lfoShape.processSample (x); }

    /** The comb delay ramp's current value (0.008..1; 0.5 at construction). */
    [[nodiscard]] float getCombDelay() const noexcept { return combDelay.getCurrentValue(); }

    /** +1, or -1 once "button3" is anything but 0. */
    [[nodiscard]] float getFeedbackSign() const noexcept { return feedbackSign.load(); }

    /** The flanger's post-filter cutoffs in Hz for the current controls: high-pass, low-pass. */
    [[nodiscard]] std::pair<float, float> flangerCutoffs() const noexcept;

    /** The shelves' gains in dB: low (800 Hz), high (660 Hz); flat in flanger and comb mode. */
    [[nodiscard]] std::pair<float, float> shelfGainsDb() const noexcept;

    /** Blocks left until the next refresh of the slot's feedback filters (chorus and flanger). */
    [[nodiscard]] int getRefreshCountdown() const noexcept { return refreshCountdown; }

    /** The tap delay in ms for an LFO value (0..depth) at the current comb delay. */
    [[nodiscard]] float tapDelayMs (float lfo) const noexcept;

private:
    [[nodiscard]] float workingRate() const noexcept;
    void refreshFeedbackFilters (kaFx_ChannelFilters& channelFilters, int numChannels) noexcept;
    void takeOverControls() noexcept;

    const int mode;
    std::atomic<float> lowGain{ 0.5f }, highGain{ 0.5f }, cutoff{ 0.0f };
    std::atomic<bool> filterModeHighPass{ false };
    std::atomic<float> feedbackSign{ 1.0f };
    std::atomic<float> depthTarget{ 0.5f }, widthTarget{ 0.08f }, feedbackTarget{ 0.0f }, combDelayTarget{ 0.5f };

    juce::dsp::LookupTableTransform<float> lfoShape;

    // One per unit, so per slot: a process-wide countdown is raced by every plug-in instance.
    int refreshCountdown = 0;
    int flatShelfSamples = 0; // flat shelves run since the chain last held other coefficients

    // The taps the LFO sets for each sample of a block, per channel: whole samples and all-pass
    // coefficient, worked out before the channels run.
    void sizeTapSchedule (int numSamples);
    juce::HeapBlock<int> scheduledDelays;
    juce::HeapBlock<float> scheduledCoefficients;
    int scheduleLength = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_ModFx)
};
