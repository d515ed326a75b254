#pragma once

#include "filters/KaTrivex_FilterMode_Base.h"

/** A filter mode that leaves the block as it is, with a latency that can be set. It stands behind the
    filter-mode interface for a mode whose engine is not available. */
class KaTrivex_FilterModeEngine_PassThrough : public KaTrivex_FilterMode_Base
{
public:
    KaTrivex_FilterModeEngine_PassThrough() = default;

    void initialize() override {}
    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void process (juce::dsp::ProcessContextReplacing<float>&, const juce::AudioBuffer<float>&, float ppqPosition, bool isPlaying, int) noexcept override
    {
        lastPpq = ppqPosition;
        lastPlaying = isPlaying;
        ++processCalls;
    }

    void reset() noexcept override
    {
        KaTrivex_FilterMode_Base::reset();
        ++resets;
    }

    void setBpm (float bpm) noexcept override { lastBpm = bpm; }
    void parameterChanged (const juce::String&, float) override {}
    void renderModulation (const juce::AudioBuffer<float>&, int) noexcept override {}
    [[nodiscard]] int getLatencySamples() noexcept override { return latency.load(); }

    std::atomic<int> latency { 0 };

    // What the engine last handed over, for anyone checking the engine's transport and tempo.
    float lastPpq = 0.0f, lastBpm = 0.0f;
    bool lastPlaying = false;
    int processCalls = 0, resets = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterModeEngine_PassThrough)
};
