#pragma once

#include "filters/KaDriveStage.h"
#include "filters/KaSVF_Engine.h"
#include "filters/KaSVF_Engine2.h"
#include "filters/KaTrivex_FilterMode_Base.h"

#include <array>

/** Filter mode 0: a stereo state-variable filter morphing LP -> BP -> HP, with a left-channel cutoff
    offset, a drive stage before or after the filter, and 2x oversampling. Runs one of two cores
    ("svf_ftype" 0: `KaSVF_Engine`, otherwise `KaSVF_Engine2`). */
class KaTrivex_FilterModeEngine_SVF : public KaTrivex_FilterMode_Base
{
public:
    /** Target indices, equal to their channels in the modulation target buffer. */
    enum Target
    {
        modeTarget = 0,
        driveTarget,
        cutoffTarget,
        resonanceTarget,
        offsetTarget,
        numTargets
    };

    KaTrivex_FilterModeEngine_SVF();
    ~KaTrivex_FilterModeEngine_SVF() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept override;
    void parameterChanged (const juce::String& id, float value) override;
    void setModTargetBuffers (float* const* channels, int numSamples, int numChannels) override;
    [[nodiscard]] int getLatencySamples() noexcept override;
    void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept override;

    /** Cutoff glide time in seconds for a "svf_cf_smth" value 0..1 (0.006 .. 0.48 s, 0.03 s at 0.5). */
    [[nodiscard]] static float smoothingTimeFor (float value) noexcept;

    /** The mode ramp's current value (0 LP, 0.5 BP, 1 HP); it moves one step per block. */
    [[nodiscard]] float getCurrentMode() const noexcept { return modeRamp.getCurrentValue(); }

    /** The drive shaper; the fast sine unless the owner sets another. Set before processing starts. */
    KaDriveShaper shaper = &kaFastSineShaper;

private:
    /** The first sample of an active target's modulation, 0 for an idle one. */
    [[nodiscard]] float firstSampleIfActive (int target) const noexcept;

    /** Steps the four control ramps for this block into the values below. */
    void updateRamps() noexcept;

    std::unique_ptr<KaSVF_Engine> core0;
    std::unique_ptr<KaSVF_Engine2> core1;

    std::atomic<int> filterType{ 0 };
    std::atomic<bool> typeChanged{ false };
    std::atomic<bool> drivePost{ false };

    std::atomic<float> drive{ 0.0f }, resonance{ 0.0f }, mode{ 0.0f }, offset{ 0.5f }, offsetRange{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveRamp, resonanceRamp, modeRamp, offsetRamp;

    /** The control values the ramps last stepped from (not a number: none yet). */
    struct Controls
    {
        float drive = std::numeric_limits<float>::quiet_NaN(), resonance = drive, mode = drive, offset = drive, offsetRange = drive;

        [[nodiscard]] bool sameAs (const Controls& other) const noexcept
        {
            return drive == other.drive && resonance == other.resonance && mode == other.mode && offset == other.offset && offsetRange == other.offsetRange;
        }
    };
    Controls rampedFrom;
    float driveAmount = 1.0f, rampedResonance = 0.0f, rampedMode = 0.0f, rampedOffset = 0.0f;

    std::array<ModTarget, numTargets> targets;
    KaDriveNorm driveNorm;

    /** ID -> position in the engine's ID list; the depth IDs after them, 2 * target + slot. */
    KaParamIdIndex idIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterModeEngine_SVF)
};
