#pragma once

#include "engine/KaSmoothingFilter.h"
#include "filters/KaDual_Engine.h"
#include "filters/KaTrivex_FilterMode_Base.h"

#include <array>

/** One of the two filters of the Dual mode: a stereo ladder (`KaDual_Engine`) at 2x with drive,
    2- or 4-pole low- or high-pass, a cutoff offset for channel 1, equal-power pan and level. Cutoff,
    offset, pan and level are modulation targets, rendered into target buffers of its own.

    Its IDs are "dual_f" + (index + 1) + a suffix. Driven only by `KaTrivex_FilterModeEngine_Dual`. */
class KaDual_UnitProcess : public KaTrivex_FilterMode_Base
{
public:
    /** Target indices, equal to the channels of the unit's own target buffer. */
    enum Target
    {
        cutoffTarget = 0,
        offsetTarget,
        panTarget,
        levelTarget,
        numTargets
    };

    /** factor: oversampling as a power of two (1 means 2x); index: 0 for F1, 1 for F2. */
    KaDual_UnitProcess (int factor, int index);
    ~KaDual_UnitProcess() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept override;
    void parameterChanged (const juce::String& id, float value) override;
    [[nodiscard]] int getLatencySamples() noexcept override;
    void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept override;

    /** Range of the channel-1 cutoff offset in octaves (1..3), set by the Dual engine. Any thread. */
    void setOffsetRange (float octaves) noexcept;

    /** Linear gain for a level value 0..1: silent at 0, -1.99 dB just below 0.5, 1 at 0.5,
        +1.5 dB just above it, +24 dB at 1. */
    [[nodiscard]] static float levelGainFor (float value) noexcept;

    /** The level ramp's current gain; it moves one step per block. */
    [[nodiscard]] float getCurrentLevelGain() const noexcept { return levelRamp.getCurrentValue(); }

    /** The offset ramp's current value in octaves; it moves one step per block. */
    [[nodiscard]] float getCurrentOffset() const noexcept { return offsetRamp.getCurrentValue(); }

    [[nodiscard]] float getOffsetRange() const noexcept { return offsetRange.load (std::memory_order_relaxed); }
    [[nodiscard]] const KaDual_Engine& getLadder() const noexcept { return ladder; }

private:
    void applyPan (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
    void applyLevel (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;

    /** What `idIndex` maps each ID to: a target's value by its target, the other values after
        them, then the depths at firstDepthId + 2 * target + slot. */
    enum IdNumber
    {
        resonanceId = numTargets,
        slopeId,
        typeId,
        driveId,
        smoothingId,
        firstDepthId
    };

    KaParamIdIndex idIndex;

    std::array<ModTarget, numTargets> targets;
    juce::AudioBuffer<float> targetBuffers, gainBlock, panGainBlock;

    // Written by parameter changes (any thread), read once per block or per sample.
    std::atomic<float> cutoff{ 0.5f }, offset{ 0.5f }, offsetRange{ 1.0f }, pan{ 0.5f }, levelGain{ 0.0f };
    std::atomic<float> resonance{ 0.1f }, halfLife{ 0.015f }, drive{ 1.0f };
    std::atomic<bool> slope{ false }, highPass{ false }, responseChanged{ true };

    // Audio-thread state. Offset and level ramps step once per block, so their lengths count blocks.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> offsetRamp{ 0.5f }, levelRamp{ 0.0f };
    KaSmoothingFilter levelSmoother;
    bool levelSmootherIdle = false; // the level ran unmodulated since the smoother last ran
    float panCoefficient = 0.0f, panZ1 = 0.0f, panZ2 = 0.0f;
    bool panSmootherRunning = false; // the modulated pan ran in the last block
    bool panHeard = false;           // the unmodulated pan ran since the last reset
    static constexpr float panSensitivity = 0.012f;

    juce::dsp::LookupTableTransform<float> squareRoot;
    KaDual_Engine ladder;
    int oversamplingRatio = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaDual_UnitProcess)
};
