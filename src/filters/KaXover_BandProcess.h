#pragma once

#include "engine/KaSmoothingFilter.h"
#include "filters/KaDriveStage.h"
#include "filters/KaTrivex_FilterMode_Base.h"

#include <array>

/** One band of the crossover mode (index 0 low, 1 mid, 2 high): drive, stereo width, pan, a blend
    with the undriven band, the band level and a fixed output gain of 1.3, each of the five
    modulatable. The crossover engine calls the non-virtual `process` once per block on the band's
    signal; the interface's own `process` slot keeps the base's empty default. */
class KaXover_BandProcess final : public KaTrivex_FilterMode_Base
{
public:
    /** Target indices, equal to their channels in the band's own target buffer. */
    enum Target
    {
        driveTarget = 0,
        widthTarget,
        panTarget,
        levelTarget,
        mixTarget,
        numTargets
    };

    /** Builds the band's IDs ("xover_low_..", "xover_mid_..", "xover_high_..") and initialises it. */
    explicit KaXover_BandProcess (int bandIndex);
    ~KaXover_BandProcess() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void parameterChanged (const juce::String& id, float value) override;
    void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept override;

    using KaTrivex_FilterMode_Base::process;

    /** Processes the first n samples of `band` in place (one or two channels; a mono block skips
        width and pan). `dry` is scratch of at least the band's size, lent by the engine. Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& band, const juce::AudioBuffer<float>& modBuffer, const juce::dsp::AudioBlock<float>& dry, int n) noexcept;

    /** Linear gain of a "_level" value 0..1: silence at 0, -24 .. 0 dB below 0.5 (24 v^0.125 - 24),
        unity at 0.5, 0 .. +24 dB above (24 v^4). */
    [[nodiscard]] static float levelGainFor (float value) noexcept;

    [[nodiscard]] int getBandIndex() const noexcept { return bandIndex; }

    /** The drive shaper; the fast sine unless the owner sets another. Set before processing starts. */
    KaDriveShaper shaper = &kaFastSineShaper;

    /** Cutoff of the level smoother used while the level is modulated, Hz. */
    static constexpr double levelSmoothingHz = 20.0;

    /** Fixed gain after the band's processing. */
    static constexpr float outputGain = 1.3f;

private:
    [[nodiscard]] float blockValue (int target, int n) const noexcept;
    void applyWidth (float* left, float* right, int n) noexcept;
    void applyPan (float* left, float* right, int n) noexcept;
    void applyLevel (const juce::dsp::AudioBlock<float>& band, int n) noexcept;

    const int bandIndex;

    /** The band's IDs: a value by its target, then the depths at numTargets + 2 * target + slot. */
    KaParamIdIndex idIndex;

    // Written by parameter changes (any thread), read once per block.
    std::atomic<float> drive{ 0.0f }, mix{ 1.0f }, width{ 1.0f }, pan{ 0.5f }, levelGain{ 0.0f };
    std::array<ModTarget, numTargets> targets;

    // Audio-thread state; the ramps step once per block.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveRamp{ 0.0f }, mixRamp{ 0.0f }, levelRamp{ 0.0f };
    juce::AudioBuffer<float> targetBuffer, levelCurve, panGains;
    juce::dsp::LookupTableTransform<float> sqrtTable;
    KaSmoothingFilter levelSmoother;
    float panY1 = 0.0f, panY2 = 0.0f, panBase = 0.0f;

    // A smoother that starts while the band plays starts from what the band was just doing.
    bool levelSmootherRunning = false, panSmootherRunning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaXover_BandProcess)
};
