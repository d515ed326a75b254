#pragma once

#include "filters/KaDual_UnitProcess.h"
#include "filters/KaTrivex_FilterMode_Base.h"

#include <array>
#include <memory>

/** Filter mode 3: two ladder filter units, F1 and F2, each switchable, in series (F1 into F2) or in
    parallel with an equal-power balance between them. The modulation of cutoff, offset, pan and level
    lives in the units; the engine passes the modulation buffer through. */
class KaTrivex_FilterModeEngine_Dual : public KaTrivex_FilterMode_Base
{
public:
    KaTrivex_FilterModeEngine_Dual();
    ~KaTrivex_FilterModeEngine_Dual() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept override;
    void parameterChanged (const juce::String& id, float value) override;
    void setModTargetBuffers (float* const* channels, int numSamples, int numChannels) override;
    void setDepthCurve (bool on) override;
    void renderModulation (const juce::AudioBuffer<float>&, int) noexcept override {}

    /** Serial: twice a unit's latency with both units on, once with one, 0 with none. Parallel: a
        unit's latency with either on, 0 with none. Read every block. */
    [[nodiscard]] int getLatencySamples() noexcept override;

    /** Unit 0 (F1) or 1 (F2); nullptr before `initialize`. */
    [[nodiscard]] KaDual_UnitProcess* getUnit (int index) const noexcept;

    [[nodiscard]] bool isParallel() const noexcept { return route.load (std::memory_order_relaxed) != 0; }

    static constexpr int numUnits = 2;

private:
    /** What `idIndex` maps each ID to; a unit's number stands for every ID it takes. */
    enum IdNumber
    {
        routeId = 0,
        offsetRangeId,
        mixBalanceId,
        f1OnId,
        f2OnId,
        f1UnitId,
        f2UnitId
    };

    std::array<std::unique_ptr<KaDual_UnitProcess>, numUnits> units;
    KaParamIdIndex idIndex;

    std::atomic<bool> unitOn[numUnits]{ { true }, { true } };
    std::atomic<int> route{ 0 };
    std::atomic<bool> routeChanged{ false };
    std::atomic<float> balance{ 0.5f };

    // Parallel route: each unit's output (F2's holds the saved input first).
    juce::AudioBuffer<float> unitBlocks[numUnits];

    juce::dsp::LookupTableTransform<float> squareRoot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterModeEngine_Dual)
};
