#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** The tone stages of the overdrive and the clipper: a first-order high-pass (30 Hz .. 3 kHz) and
    low-pass (60 Hz .. 16 kHz) whose positions glide one step per block, written in place into the two
    stages of the slot's first filter chain.

    Targets may be set from any thread; the audio thread takes them over at its next block. */
class kaFxLib_ToneGlide
{
public:
    /** High-pass at 0 with no glide; the low-pass glides from 0 towards `initialLowPass` once prepared. */
    explicit kaFxLib_ToneGlide (float initialLowPass);

    /** High-pass position 0..1 (30 x 100^p Hz). Any thread. */
    void setHighPassTarget (float position) noexcept { highPassTarget.store (position); }

    /** Low-pass position 0..1 (60 x (16000 / 60)^p Hz). Any thread. */
    void setLowPassTarget (float position) noexcept { lowPassTarget.store (position); }

    /** Takes control 1 ("param2") as the high-pass and control 2 ("param3") as the low-pass target
        (numbers from `kaFx_UnitControlIndex`); false for any other control. Any thread. */
    bool setTargetFor (int control, float value) noexcept;

    /** Glides of floor (0.0004 x rate) blocks; both positions restart from 0 towards their targets. */
    void prepare (float sampleRate) noexcept;

    /** Asks for both stages to be written at the next update, whether or not they glide. */
    void requestRewrite() noexcept { rewritePending = true; }

    /** Advances a gliding position by one step and writes its stage (and both stages after a
        rewrite request). Audio thread, allocation-free. */
    void update (kaFx_FilterChain& chain) noexcept;

    /** `update`, then runs the chain over the block. Audio thread, allocation-free. */
    void process (kaFx_FilterChain& chain, juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        update (chain);
        chain.process (context);
    }

    [[nodiscard]] float getHighPassPosition() const noexcept { return highPass.getCurrentValue(); }
    [[nodiscard]] float getLowPassPosition() const noexcept { return lowPass.getCurrentValue(); }

    /** tan (pi f / fs) with f kept below 0.45 fs, so a first-order design never crosses Nyquist
        (which would put its pole outside the unit circle at low rates). */
    [[nodiscard]] static float warp (float frequency, float sampleRate) noexcept;

private:
    void takeTargets() noexcept;

    std::atomic<float> highPassTarget{ 0.0f }, lowPassTarget;
    kaFx_Ramp highPass, lowPass;
    float rate = 44100.0f;
    bool rewritePending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_ToneGlide)
};
