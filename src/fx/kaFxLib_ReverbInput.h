#pragma once

#include "engine/KaRingBuffer.h"
#include "fx/kaFxLib_ReverbAllpass.h"
#include "fx/kaFx_FxUnitBase.h"
#include "fx/kaFx_LineClearing.h"

/** The reverb's input stage on the mono sum: a pre-delay of up to 0.5 s, a fixed first-order band
    limit and four diffusing all-passes. The band limit and the diffuser lengths are fixed in
    samples and do not follow the sample rate. */
class kaFxLib_ReverbInput
{
public:
    kaFxLib_ReverbInput();

    /** Sizes the pre-delay ring for one second, re-arms the pre-delay ramp at its target and clears
        everything. Allocates. */
    void prepare (double sampleRate);

    /** Zeroes the diffusers, the band limit and the pre-delay ring; ramp and positions stay. */
    void clear() noexcept;

    /** Samples of the pre-delay ring that may still hold audio. */
    [[nodiscard]] int getRingLeftToClear() const noexcept { return ringClearing.getLeft(); }

    /** Zeroes up to `budget` of them; returns how many. Audio thread. */
    int clearRingShare (int budget) noexcept { return ringClearing.clearShare (budget); }

    /** Pre-delay control 0..1 (0 .. 0.5 s along the shared exponential curve). Any thread. */
    void setPreDelayTarget (float value) noexcept { preDelayTarget.store (value); }

    /** Runs `numSamples` of the mono sum in place: pre-delay, band limit, diffusion. Audio thread. */
    void process (float* mono, int numSamples) noexcept;

    /** The pre-delay in samples of the last block. */
    [[nodiscard]] int getPreDelaySamples() const noexcept { return preDelaySamples; }

    /** The pre-delay ring's length in samples, trunc (sample rate). */
    [[nodiscard]] int getRingLength() const noexcept { return ring.getLength(); }

    /** Diffuser 0..3. */
    [[nodiscard]] const kaFxLib_ReverbAllpass& getDiffuser (int index) const noexcept { return diffusers[juce::jlimit (0, 3, index)]; }

    /** The fixed band limit's coefficients. */
    [[nodiscard]] const juce::dsp::IIR::Coefficients<float>& getBandLimit() const noexcept { return *bandLimit.coefficients; }

    static constexpr int diffuserLengths[4] = { 142, 107, 379, 277 };

private:
    float stageRate = 44100.0f;
    kaFxLib_ReverbAllpass diffusers[4];
    juce::dsp::IIR::Filter<float> bandLimit;
    std::atomic<float> preDelayTarget{ 0.0f };
    kaFx_Ramp preDelayPosition;
    KaRingBuffer ring;
    int preDelaySamples = 0;

    // What the ring holds that it has not been cleared of: a later pre-delay would replay it.
    kaFx_LineClearing<1> ringClearing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_ReverbInput)
};
