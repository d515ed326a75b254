#pragma once

#include "engine/KaParamIdIndex.h"
#include "filters/KaHalfBandOversampler.h"
#include "filters/KaMod_ModBufHandler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <utility>

/** The interface through which the main engine drives every filter mode (and the sub-units some
    modes own). Life cycle, in the engine's order: construction, `initialize`, one `parameterChanged`
    per ID with its default, `prepare`, `setModTargetBuffers`, `reset`; then per block
    `getLatencySamples`, `setBpm` on a tempo change, `reset` after a mode selection and `process` of
    the selected engine only. */
class KaTrivex_FilterMode_Base : public KaMod_ModBufHandler
{
public:
    /** One modulatable parameter: a depth per modulation slot (each 2v - 1 of its depth parameter)
        and whether either is not 0. Written by parameter changes, read once per block. */
    struct ModTarget
    {
        std::atomic<float> depth1{ 0.0f };
        std::atomic<float> depth2{ 0.0f };
        std::atomic<bool> active{ false };

        /** Sets the depth of slot 0 or 1 and updates the active flag; returns how that changed the
            number of active targets (-1, 0 or 1). Any thread. */
        int setDepth (int slot, float depth) noexcept;
    };

    KaTrivex_FilterMode_Base() = default;
    ~KaTrivex_FilterMode_Base() override;

    /** Host tempo in beats per minute (above 0). Audio thread. */
    virtual void setBpm (float bpm) noexcept;

    /** Clears filter and smoothing state. Audio thread (selection) or preparation. */
    virtual void reset() noexcept;

    /** Stores the rate, block size and channel count and sets rate-dependent state; may allocate. Never during `process`. */
    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;

    /** Filters the context's block (two channels, numSamples) in place. modBuffer channel 0 holds
        modulation slot 1, channel 1 slot 2; ppqPosition is in quarter notes (0 while stopped). Audio thread. */
    virtual void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept;

    /** A parameter of this engine's ID list, value in range units. Any thread, lock-free. */
    virtual void parameterChanged (const juce::String& id, float value) = 0;

    /** Hands over the engine-owned modulation target buffer (channel t = target t). */
    virtual void setModTargetBuffers (float* const* channels, int numSamples, int numChannels);

    /** Latency this engine adds, in whole base-rate samples. Audio thread. */
    [[nodiscard]] virtual int getLatencySamples() noexcept;

    /** Replaces the oversampler: 2^factor times, half-band polyphase IIR, prepared for maxBlockSize
        base-rate samples. Allocates; never during `process`. */
    virtual void setupOversampling (int numChannels, int factor, bool maxQuality, int maxBlockSize);

    /** Builds the inner objects; called once after construction. */
    virtual void initialize() = 0;

    /** Writes every target's per-sample modulation for the block into the target buffer. Audio thread. */
    virtual void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept = 0;

    /** Forgets which target channels are known to hold zeros: someone else may have written them
        (the engines share one target buffer) or they were replaced. Audio thread or preparation. */
    void forgetClearTargets() noexcept
    {
        clearTargets.fill (false);
        everyTargetClear = false;
    }

    /** Oversampling ratio as a power of two (1 means 2x); set by the engine right after construction. */
    int oversamplingFactor = 1;

protected:
    /** Adds "<targetId>_mod1" and "<targetId>_mod2" to an owner's `index` as depth numbers
        `firstDepth` + 2 * target + 0 and + 1, so the owner finds every ID with one lookup. */
    static void addDepthIds (KaParamIdIndex& index, const juce::String& targetId, int target, int firstDepth);

    /** Sets depth number `depth` (2 * target + slot) from its 0..1 parameter value as 2v - 1;
        numbers past the targets are ignored. Any thread. */
    void applyDepth (int depth, float value, ModTarget* targets, int numTargets) noexcept;

    /** The common `renderModulation`: active targets get `computeModulation`, inactive ones zeros. */
    void renderTargets (const juce::AudioBuffer<float>& modBuffer, int numSamples, const ModTarget* targets, int numTargets) noexcept
    {
        // The usual block, nothing modulated and every target already holding zeros, costs no call.
        if (everyTargetClear && activeTargets.load (std::memory_order_relaxed) == 0)
            return;
        renderTargetChannels (modBuffer, numSamples, targets, numTargets);
    }

    /** Some target set through `applyDepth` is active. Any thread. */
    [[nodiscard]] bool hasActiveTargets() const noexcept { return activeTargets.load (std::memory_order_relaxed) > 0; }

    /** Channel t of the target buffer (nullptr before one was handed over). */
    [[nodiscard]] const float* targetChannel (int t) const noexcept
    {
        return juce::isPositiveAndBelow (t, (int) targetBlock.getNumChannels()) ? targetBlock.getChannelPointer ((size_t) t) : nullptr;
    }

    juce::dsp::ProcessSpec spec{ 44100.0, 512, 2 };
    std::unique_ptr<KaHalfBandOversampler> oversampler;
    juce::dsp::AudioBlock<float> targetBlock;

private:
    static constexpr int maxClearTargets = 16;

    void renderTargetChannels (const juce::AudioBuffer<float>& modBuffer, int numSamples, const ModTarget* targets, int numTargets) noexcept;

    /** Target channels that hold zeros over their whole length since this engine last cleared them. */
    std::array<bool, maxClearTargets> clearTargets{};

    /** How many targets set through `applyDepth` are active, so that a block finds none without a look at each. */
    std::atomic<int> activeTargets{ 0 };

    /** Every target channel is known to hold zeros. */
    bool everyTargetClear = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Base)
};
