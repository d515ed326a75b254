#pragma once

#include "filters/KaDriveStage.h"
#include "filters/KaReso_BandPass.h"
#include "filters/KaReso_LFO.h"
#include "filters/KaTrivex_FilterMode_Base.h"

#include <array>
#include <utility>

/** Filter mode 1: three resonant band-passes in parallel on the driven, 2x oversampled input, mixed
    to stereo with one band in the centre and two spread to the sides. Their cutoffs are swept by two
    LFOs of the engine's own and a follower on the input, routed in one of three patterns ("reso_mode"). */
class KaTrivex_FilterModeEngine_Reso : public KaTrivex_FilterMode_Base
{
public:
    /** Target indices, equal to their channels in the modulation target buffer. Targets 0..2 carry the
        three bands' cutoff sweeps that `process` writes; 3..6 follow the modulation slots. */
    enum Target
    {
        band1Target = 0,
        band2Target,
        band3Target,
        resonanceTarget,
        spreadTarget,
        lfoDepthTarget,
        followerDepthTarget,
        numTargets
    };

    static constexpr int numBands = 3;

    KaTrivex_FilterModeEngine_Reso();
    ~KaTrivex_FilterModeEngine_Reso() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void setBpm (float bpm) noexcept override;
    void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept override;
    void parameterChanged (const juce::String& id, float value) override;
    void setModTargetBuffers (float* const* channels, int numSamples, int numChannels) override;
    [[nodiscard]] int getLatencySamples() noexcept override;
    void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept override;

    /** Band glide time in seconds for a "reso_cfsmooth" value 0..1 (0.00825 .. 0.528 s, 0.033 s at 0.5). */
    [[nodiscard]] static float smoothingTimeFor (float value) noexcept;

    /** The follower's one-pole coefficient exp (-1 / (seconds * rate)); 0.99 where that is not finite. */
    [[nodiscard]] static float followerCoefficient (double seconds, double sampleRate) noexcept;

    /** Left/right gains of the band leaning left (high, low); the one leaning right takes them swapped. */
    [[nodiscard]] std::pair<float, float> getPanGains() const noexcept { return { panGainHigh, panGainLow }; }

    /** Band 0..2 (built by `initialize`), for inspection. */
    [[nodiscard]] const KaReso_BandPass& getBand (int index) const noexcept { return *bands.getUnchecked (index); }

    /** LFO 1 (index 0) or LFO 2, for inspection. */
    [[nodiscard]] const KaReso_LFO& getLfo (int index) const noexcept { return index == 0 ? lfo1 : lfo2; }

    /** The drive shaper; the fast sine unless the owner sets another. Set before processing starts. */
    KaDriveShaper shaper = &kaFastSineShaper;

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void setRampLengths (double sampleRate) noexcept;
    void updateFollowerCoefficients() noexcept;
    void setFreeRatesFromValue() noexcept;
    [[nodiscard]] float blockModulation (int target, int numSamples) const noexcept;
    void renderFollower (const juce::dsp::AudioBlock<float>& block, int numChannels, float depth, int numSamples) noexcept;
    void writeCutoffTargets (int routing, float lfoDepth, float followerDepth, int numSamples) noexcept;
    void updatePanGains (float spread) noexcept;
    void mixBands (juce::dsp::AudioBlock<float>& up, int routing, int numChannels, int numSamples) noexcept;

    juce::OwnedArray<KaReso_BandPass> bands;
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;

    std::atomic<int> mode{ 0 };
    std::atomic<bool> driveOn{ false };
    std::atomic<float> drive{ 0.0f }, resonance{ 0.0f }, spread{ 0.0f };
    std::atomic<float> lfoRate{ 0.5f }, lfoDepth{ 0.0f }, followerDepth{ 0.0f };
    std::atomic<float> attackValue{ 0.5f }, releaseValue{ 0.5f };
    std::atomic<float> attackCoefficient{ 0.0f }, releaseCoefficient{ 0.0f };
    std::atomic<float> followerGain{ 0.0f };
    std::atomic<double> sampleRate{ 44100.0 };

    Ramp driveRamp, resonanceRamp, spreadRamp, lfoDepthRamp, followerDepthRamp, followerGainRamp;

    float panGainHigh = 0.707f, panGainLow = 0.707f;
    float panGainsSpread = 0.0f;
    bool panGainsStale = false;

    KaReso_LFO lfo1, lfo2;
    float followerState = 0.0f;

    juce::AudioBuffer<float> followerBuffer, modulationBlock;
    juce::dsp::LookupTableTransform<float> squareRoot;

    std::array<ModTarget, numTargets> targets;

    /** ID -> position in the engine's ID list; the depth IDs after them, 2 * target + slot. */
    KaParamIdIndex idIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterModeEngine_Reso)
};
