#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** The unit of effect type 9: each channel multiplied by a gain read from one of seven wave shapes at
    a free-running LFO phase, smoothed by a 5 Hz one-pole; with a width above 0 channel 1 reads the
    shape up to half a cycle ahead, an auto-pan. A fixed gain of 1.3 and the Gain control follow.

    Controls are stored as single values on whichever thread sets them and taken over at the next block. */
class kaFxLib_TremoloPanner final : public kaFx_FxUnitBase
{
public:
    static constexpr int numShapes = 7;

    kaFxLib_TremoloPanner();
    ~kaFxLib_TremoloPanner() override;

    /** Phase to 0, gains and smoother states to 0, the rate glide settled. Audio thread. */
    void reset() noexcept override;

    /** Sizes the scratch and gain buffers and the ramps. Preparation thread. */
    void prepare (juce::dsp::ProcessSpec spec) override;

    void process (const kaFx_SlotLoan& loan) noexcept override;

    /** "param1" shape trunc (6 v), "param2" rate 0.1..12 Hz, "param3" width 0..0.5 cycle, "param4"
        gain 0..16 dB (quadratic); values 0..1. Any thread. */
    void setParameter (const juce::String& id, const float& value) override;

    /** Selected shape 0..6. */
    [[nodiscard]] int getWaveIndex() const noexcept { return waveIndex.load(); }
    /** LFO rate in Hz as it glides, and its target. */
    [[nodiscard]] float getRateHz() const noexcept { return rateRamp.getCurrentValue(); }
    [[nodiscard]] float getRateTarget() const noexcept { return rateTarget.load(); }
    /** Channel 1's phase lead in cycles (0..0.5), as it glides. */
    [[nodiscard]] float getWidth() const noexcept { return widthRamp.getCurrentValue(); }
    /** The Gain control as a linear factor, 1..6.31. */
    [[nodiscard]] float getGainControl() const noexcept { return gainControl.load(); }
    /** LFO phase, 0 <= phase < 1. Audio thread. */
    [[nodiscard]] float getPhase() const noexcept { return phase; }

    /** Per-sample gains of the last block (after the 5 Hz smoother), one channel per processing channel. */
    [[nodiscard]] const juce::AudioBuffer<float>& getGainBuffer() const noexcept { return gainBuffer; }

    /** Shape 0..6 at phase x as its table gives it. */
    [[nodiscard]] float shapeAt (int shape, float x) const noexcept { return waveTables[(size_t) shape].processSample (x); }

private:
    void smooth (int ch, int numSamples) noexcept;

    juce::HeapBlock<float> phaseScratch;
    int scratchSize = 0;
    kaFx_Ramp rateRamp;
    std::atomic<float> rateTarget{ 0.1f };
    float fsLfo = 48000.0f, fsLfoInverse = 1.0f / 48000.0f;
    float phase = 0.0f;
    kaFx_Ramp widthRamp;
    std::atomic<float> widthTarget{ 0.0f };
    std::atomic<float> gainControl{ 1.0f };
    juce::AudioBuffer<float> gainBuffer{ 2, 512 };
    std::atomic<int> waveIndex{ 0 };
    std::array<juce::dsp::LookupTableTransform<float>, numShapes> waveTables;

    float smootherRate = 48000.0f, smootherRateInverse = 1.0f / 48000.0f;
    float smootherState[2] = { 0.0f, 0.0f };
    float smootherCoefficient = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFxLib_TremoloPanner)
};
