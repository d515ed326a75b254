#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "fx/kaFx_ChannelFilter.h"
#include "fx/kaFx_FeedbackSaturation.h"
#include "fx/kaFx_FilterChain.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

class KaFxLib_SharedDelayMemory;

/** Linear block-rate or sample-rate ramp used throughout the effect slot. */
using kaFx_Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** One filter stage whose single coefficient set is shared by every channel. */
using kaFx_DuplicatedFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;


using kaFx_ChannelFilters = juce::OwnedArray<kaFx_ChannelFilter>;

using kaFx_Shaper = float (*) (float);

/** What a slot lends its selected unit for one block: the block, the slot's gains, ramps, filters
    and shaper, and the dry copy of the block. A unit takes only what it uses. */
struct kaFx_SlotLoan
{
    juce::dsp::ProcessContextReplacing<float>& context;
    juce::dsp::Gain<float>& inputGain;
    juce::dsp::Gain<float>& outputGain;
    kaFx_Ramp& wetRamp;
    kaFx_Ramp& dryRamp;
    kaFx_FilterChain& filterChainA;
    kaFx_FilterChain& filterChainB;
    kaFx_ChannelFilters& channelFilters;
    kaFx_Shaper shaper;
    juce::dsp::AudioBlock<float>& dryBlock;
};

/** `gain.process (context)` with a settled gain applied as one scalar multiply (none at 1) instead of
    JUCE's per-sample gain array: the same products, without filling the array every block. */
inline void kaFx_applyGain (juce::dsp::Gain<float>& gain, const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (gain.isSmoothing() || context.isBypassed)
    {
        gain.process (context);
        return;
    }

    const float g = gain.getGainLinear();
    if (g != 1.0f)
        context.getOutputBlock().multiplyBy (g);
}

/** Calls `run` with the shaper as a callable: the slot's usual saturation as an inlined lambda, any
    other through its pointer, so a per-sample loop inside `run` is compiled for the common case. */
template <typename Run>
void kaFx_withShaper (kaFx_Shaper shaper, Run&& run)
{
    if (shaper == &kaFx_saturatingTanh)
        run ([] (float x) noexcept { return kaFx_saturatingTanh (x); });
    else
        run (shaper);
}

/** The eight control IDs a slot sends its selected unit: "param1".."param4", "button1".."button4". */
const std::array<juce::String, 8>& kaFx_UnitParamIds();

/** The control number of one of the eight control IDs ("param1".."param4" are 0..3, "button1".."button4"
    4..7), or -1 for any other ID. Allocation-free; any thread. */
[[nodiscard]] int kaFx_UnitControlIndex (const juce::String& id) noexcept;

/** Abstract effect unit. A slot owns one per effect type, prepares all of them and runs the selected
    one, lending it the slot's gains, ramps, filters and dry copy for the duration of each block. */
class kaFx_FxUnitBase
{
public:
    kaFx_FxUnitBase() = default;
    virtual ~kaFx_FxUnitBase() = default;

    /** Clears processing state (lines, envelopes, filter states, phases); keeps parameter values. */
    virtual void reset() noexcept = 0;

    /** Sizes buffers and ramps; may allocate. Host preparation thread. */
    virtual void prepare (juce::dsp::ProcessSpec spec) = 0;

    /** Transforms the loan's block (at most two channels) in place and ends with `mixInDry` (delay
        types) or `mixWetDry` (every other type). Audio thread, allocation-free. */
    virtual void process (const kaFx_SlotLoan& loan) noexcept = 0;

    /** Stores the host tempo in BPM that the slot hands every unit on a change. Audio thread. */
    virtual void setBpm (float bpm) noexcept { tempoBpm.store (bpm, std::memory_order_relaxed); }

    /** One of the eight control IDs with its raw 0..1 value; other IDs are ignored. Any thread. */
    virtual void setParameter (const juce::String& id, const float& value) = 0;

    /** Takes views of the slot's shared delay memory; units that keep no line there ignore it.
        Called by the slot before every `prepare`. */
    virtual void lendSharedMemory (KaFxLib_SharedDelayMemory& memory, float workingRate)
    {
        juce::ignoreUnused (memory, workingRate);
    }

    /** Told after the slot has zeroed the shared memory under the unit's views, so that the unit
        drops state that only made sense with the old content. Audio thread, allocation-free. */
    virtual void sharedMemoryCleared() noexcept {}

    /** Samples of the unit's own long lines (outside the shared memory) that may still hold audio
        from before: what `reset` would zero in one go. 0 for units without such lines. Audio thread. */
    [[nodiscard]] virtual int getLinesLeftToClear() const noexcept { return 0; }

    /** Zeroes up to `budget` of those samples, so that a slot can spread the work over its blocks
        before the unit starts. Audio thread, allocation-free. */
    virtual void clearLinesShare (int budget) noexcept { juce::ignoreUnused (budget); }

    /** Samples per channel of the slot's reverse memory the unit may have written since it was last
        zeroed under it (by a preparation or before `sharedMemoryCleared`); beyond them it is still
        zero. A unit that does not know says all of it. */
    [[nodiscard]] virtual int getReverseMemoryReach() const noexcept { return std::numeric_limits<int>::max(); }

    /** The two mixes over the loan's block, ramps and dry copy (in one pass while the ramps stand still). */
    void mixInDry (const kaFx_SlotLoan& loan) noexcept { finish (loan, false, false); }
    void mixWetDry (const kaFx_SlotLoan& loan) noexcept { finish (loan, true, false); }

    /** The loan's output gain and then `mixWetDry` or `mixInDry`: the same products, in one pass
        over the block while the gain and the ramps stand still. */
    void finishWetDry (const kaFx_SlotLoan& loan) noexcept { finish (loan, true, true); }
    void finishInDry (const kaFx_SlotLoan& loan) noexcept { finish (loan, false, true); }

    /** wet x wetRamp + dry (dry ramp untouched): the mix of the delay types. */
    void mixInDry (kaFx_Ramp& wetRamp, kaFx_Ramp& dryRamp, juce::dsp::ProcessContextReplacing<float> context, juce::dsp::AudioBlock<float> dryBlock) noexcept;

    /** wet x wetRamp + dry x dryRamp: the mix of every type but the delays. */
    void mixWetDry (kaFx_Ramp& wetRamp, kaFx_Ramp& dryRamp, juce::dsp::ProcessContextReplacing<float> context, juce::dsp::AudioBlock<float> dryBlock) noexcept;

    /** The tempo this unit was last given, 120 BPM until the host reports one. */
    [[nodiscard]] float getBpm() const noexcept { return tempoBpm.load (std::memory_order_relaxed); }

    /** Writes a first-order high-pass b0 = 1 / (1 + n), b1 = -b0, a1 = (n - 1) / (n + 1), with
        n = tan (pi f / fs), into an existing first-order set without allocating. */
    static void setFirstOrderHighPass (juce::dsp::IIR::Coefficients<float>& coefficients, float n) noexcept;

    /** The matching first-order low-pass b0 = b1 = n / (1 + n), a1 = (n - 1) / (n + 1). */
    static void setFirstOrderLowPass (juce::dsp::IIR::Coefficients<float>& coefficients, float n) noexcept;

    /** The rate to work at: `sampleRate`, or 44100 Hz for a rate of 0 or less, which would give
        non-finite or negative time constants. */
    [[nodiscard]] static double rateOrDefault (double sampleRate) noexcept { return sampleRate > 0.0 ? sampleRate : 44100.0; }

    /** Steps of a glide that moves once per block at `sampleRate` in Hz: floor (0.0004 x rate). */
    [[nodiscard]] static int blockGlideSteps (float sampleRate) noexcept { return (int) std::floor (0.0004 * (double) sampleRate); }

    juce::dsp::ProcessSpec processSpec{ 0.0, 0, 0 };

protected:
    /** Sends "param1".."param4" their start values through `setParameter`; from a derived constructor. */
    void setKnobs (float param1, float param2, float param3, float param4);

    /** Adds the dry channels to the context over the shorter of the two lengths. */
    static void addDry (juce::dsp::ProcessContextReplacing<float>& context, const juce::dsp::AudioBlock<float>& dryBlock) noexcept;

private:
    void finish (const kaFx_SlotLoan& loan, bool dryRamped, bool withOutputGain) noexcept;

    // Per unit rather than process-wide: both slots of every plug-in instance write it on their audio threads.
    std::atomic<float> tempoBpm{ 120.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFx_FxUnitBase)
};
