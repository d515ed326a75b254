#pragma once

#include "filters/KaTrivex_FilterMode_Base.h"
#include "filters/KaVowel_UnitProcess.h"

#include <array>

/** Filter mode 4: three formant units (formant 1..3) that each filter the engine's input and whose
    outputs are summed. Switching a unit on or off fades its contribution over a short block-rate ramp;
    a unit whose ramp stands at 0 is reset every block, so it comes back from its reset state. No
    latency; the modulation targets live in the units. */
class KaTrivex_FilterModeEngine_Vowel : public KaTrivex_FilterMode_Base
{
public:
    static constexpr int numUnits = 3;

    KaTrivex_FilterModeEngine_Vowel();
    ~KaTrivex_FilterModeEngine_Vowel() override;

    void initialize() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Resets the three units; the on/off ramps stay where they are. */
    void reset() noexcept override;

    void process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept override;

    /** "vowel_v1_onoff" .. "vowel_v3_onoff" and the twelve IDs of each unit, value in range units.
        Any thread, lock-free. */
    void parameterChanged (const juce::String& id, float value) override;

    void setModTargetBuffers (float* const* channels, int numSamples, int numChannels) override;

    /** Passes the depth-curve switch on to the three units. Message thread. */
    void setDepthCurve (bool on) override;

    [[nodiscard]] int getLatencySamples() noexcept override { return 0; }
    void renderModulation (const juce::AudioBuffer<float>&, int) noexcept override {}

    /** Formant k + 1 (k = 0..2), or nullptr before `initialize`. */
    [[nodiscard]] KaVowel_UnitProcess* getUnit (int k) const noexcept { return units[k]; }

    /** The twelve IDs that reach unit k. */
    [[nodiscard]] const juce::StringArray& getUnitIds (int k) const noexcept { return unitIds[(size_t) k]; }

private:
    /** What `idIndex` maps each ID to; a unit's number stands for every ID in its list. */
    enum IdNumber
    {
        v1OnId = 0,
        v2OnId,
        v3OnId,
        v1UnitId,
        v2UnitId,
        v3UnitId
    };

    juce::OwnedArray<KaVowel_UnitProcess> units;
    std::array<juce::StringArray, numUnits> unitIds;
    KaParamIdIndex idIndex;

    std::array<std::atomic<float>, numUnits> onOffTargets{ 1.0f, 0.0f, 0.0f };

    // Advanced per block: formant 1's twice, formants 2's and 3's three times.
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numUnits> onOffRamps;

    /** Copies of the input for formants 2 and 3 while formant 1 runs in the engine's block. */
    juce::AudioBuffer<float> inputCopies[numUnits - 1];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterModeEngine_Vowel)
};
