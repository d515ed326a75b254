#pragma once

#include "filters/KaTrivex_FilterMode_Base.h"
#include "filters/KaXover_BandProcess.h"
#include "filters/KaXover_Splitter.h"

#include <array>
#include <memory>

/** Filter mode 2: splits the stereo signal into low, mid and high bands at two gliding crossover
    frequencies, runs each band through its `KaXover_BandProcess`, fades muted bands out, passes
    bypassed bands through untouched and sums the three. The unprocessed sum is an all-pass of the
    input (two first-order all-passes in series), so it is flat. No latency, no oversampling; the
    modulation targets live in the bands. */
class KaTrivex_FilterModeEngine_Xover : public KaTrivex_FilterMode_Base
{
public:
    static constexpr int numBands = 3;

    KaTrivex_FilterModeEngine_Xover();
    ~KaTrivex_FilterModeEngine_Xover() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept override;
    void parameterChanged (const juce::String& id, float value) override;
    void setModTargetBuffers (float* const* channels, int numSamples, int numChannels) override;
    void renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept override;
    void setDepthCurve (bool on) override;

    /** Low/mid crossover in Hz for a "xover_xfreq_lowmid" value 0..1 (50 .. 1300 Hz, exponential). */
    [[nodiscard]] static float lowMidFrequencyFor (float value) noexcept;

    /** Mid/high crossover in Hz for a "xover_xfreq_midhigh" value 0..1 (1400 .. 14000 Hz, exponential). */
    [[nodiscard]] static float midHighFrequencyFor (float value) noexcept;

    /** Band 0..2, or nullptr before `initialize`. */
    [[nodiscard]] KaXover_BandProcess* getBand (int index) const noexcept;

    /** The low/mid and mid/high frequencies the left channel's splitters currently use, Hz. */
    [[nodiscard]] float getCurrentLowMidFrequency() const noexcept { return splitters[0].splitters[0].getCurrentFrequency(); }
    [[nodiscard]] float getCurrentMidHighFrequency() const noexcept { return splitters[0].splitters[1].getCurrentFrequency(); }

private:
    void crossfadeFromBypass (int band, int numChannels, int n, bool toBypass) noexcept;

    /** What `idIndex` maps each ID to; a band's number stands for every ID it takes. */
    enum IdNumber
    {
        lowMidId = 0,
        midHighId,
        lowMuteId,
        midMuteId,
        highMuteId,
        lowBypassId,
        midBypassId,
        highBypassId,
        lowBandId,
        midBandId,
        highBandId
    };

    std::array<std::unique_ptr<KaXover_BandProcess>, numBands> bands;
    KaParamIdIndex idIndex;
    std::array<KaXover_Splitter::ChannelSet, 2> splitters;

    // Written by parameter changes (any thread), read once per block.
    std::atomic<float> lowMidHz{ 254.0f }, midHighHz{ 4433.0f };
    std::array<std::atomic<float>, numBands> bandGainTargets{};
    std::array<std::atomic<bool>, numBands> bypassed{};

    // Audio-thread state; the band gain ramps step once per block.
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numBands> bandGains;
    std::array<bool, numBands> wasBypassed{};
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;
    juce::AudioBuffer<float> dryBuffer, fadeBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterModeEngine_Xover)
};
