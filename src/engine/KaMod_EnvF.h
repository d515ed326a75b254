#pragma once

#include "engine/KaModEngine_UnitBase.h"
#include "engine/KaSmoothingFilter.h"

/** Modulation source type 3: follows the level of the block's input. The mono input is
    band-limited (high-pass 20..1000 Hz, low-pass 100 Hz .. 0.409 of the rate), rectified, smoothed
    with separate attack and release times, given a gain, clipped to 0..1 and scaled by a level.
    The display value is the block's peak output. */
class KaMod_EnvF : public KaModEngine_UnitBase
{
public:
    /** The owner fills `paramIds`, then calls `initialize`. */
    explicit KaMod_EnvF (int slotIndex);
    ~KaMod_EnvF() override;

    void initialize() override;
    void reset() override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept override;
    void advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept override;

    /** Own IDs in order: "_envf_hp", "_envf_lp", "_envf_atk", "_envf_rel", "_envf_gn", "_envf_lev", all 0..1. */
    void parameterChanged (const juce::String& id, float value) override;

    [[nodiscard]] float getEnvelope() const noexcept { return envelope; }
    [[nodiscard]] float getHighPassCutoff() const noexcept { return highPassCutoff.getCurrentValue(); }
    [[nodiscard]] float getLowPassCutoff() const noexcept { return lowPassCutoff.getCurrentValue(); }

    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

private:
    template <bool renderSamples>
    void run (float* out, const Context& context, int numSamples) noexcept;

    void applyTargets() noexcept;
    static float coefficientFor (float seconds, double sampleRate) noexcept;

    float envelope = 0.0f;
    std::atomic<float> attackCoef{ 0.0f };
    std::atomic<float> releaseCoef{ 0.0f };
    Ramp gainRamp{ 0.0f };
    Ramp levelRamp{ 0.0f };
    Ramp highPassCutoff{ 10.0f };
    Ramp lowPassCutoff{ 10.0f };
    KaSmoothingFilter highPass;
    KaSmoothingFilter lowPass;
    juce::HeapBlock<char> scratchMemory;
    juce::dsp::AudioBlock<float> scratch;
    std::atomic<float> attackValue{ 0.0f };
    std::atomic<float> releaseValue{ 0.0f };

    // Ramp targets as the parameter side last set them; the audio thread moves the ramps.
    std::atomic<float> gainTarget{ 0.0f };
    std::atomic<float> levelTarget{ 0.0f };
    std::atomic<float> highPassTarget{ 10.0f };
    std::atomic<float> lowPassTarget{ 10.0f };
    std::atomic<double> currentRate{ 44100.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_EnvF)
};
