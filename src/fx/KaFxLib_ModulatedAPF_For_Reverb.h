#pragma once

#include <juce_dsp/juce_dsp.h>

#include "fx/kaFxLib_DelayFxBase.h"

/** The first all-pass of a reverb tank side: a Schroeder all-pass whose delay glides from its nominal
    length down by up to 16 samples and back, following a slow raised-cosine LFO. The delay is read
    with the delay units' all-pass fractional interpolator and refreshed every 16 samples. */
class KaFxLib_ModulatedAPF_For_Reverb
{
public:
    static constexpr float excursionSamples = 16.0f;
    static constexpr int refreshInterval = 16;

    KaFxLib_ModulatedAPF_For_Reverb();

    /** Nominal (longest) delay in seconds; `prepare` applies it. */
    void setNominalDelay (float seconds) noexcept { nominalDelay = seconds; }

    /** Sample rate and LFO phase increment per sample; `prepare` applies the rate. */
    void setRate (double sampleRate) noexcept { rate = sampleRate; }
    void setPhaseIncrement (float increment) noexcept { phaseIncrement = increment; }

    /** All-pass gain g. */
    void setCoefficient (float g) noexcept { coefficient = g; }

    /** Sizes the line for the nominal delay at the rate (rates under 1000 Hz count as 1000), zeroes it
        and the read state, and restarts the LFO at phase 0. Allocates when the size changes. */
    void prepare();

    /** Zeroes the line and the read state; the phase and the write position stay. */
    void clear() noexcept;

    /** Zeroes the read state only, for an owner that zeroes the ring itself. */
    void clearReadState() noexcept { readState = 0.0f; }

    /** Has the next sample refresh the read, as every block starts. */
    void beginBlock() noexcept { countdown = 0; }

    /** One sample through the all-pass. Audio thread. */
    float processSample (float x) noexcept
    {
        phase += phaseIncrement;
        if (phase >= 1.0f)
            phase -= 1.0f;

        if (countdown-- < 2)
        {
            refreshRead();
            countdown = refreshInterval;
        }

        float* const line = memory.get();
        const float r = kaFxLib_DelayFxBase::allpassRead (fraction, readState, line, writePosition, delaySamples, ringLength);
        readState = r + 1.0e-25f;

        const float v = x + coefficient * r;
        line[writePosition] = v;
        if (++writePosition == ringLength)
            writePosition = 0;

        return r - coefficient * v;
    }

    /** A read state that is infinite or not a number becomes 0. */
    void sanitiseState() noexcept;

    /** The delay of the current read in samples (nominal - 16 .. nominal). */
    [[nodiscard]] float getModulatedDelaySamples() const noexcept { return currentDelay; }

    /** trunc (nominal delay x rate): the longest delay in whole samples. */
    [[nodiscard]] int getNominalSamples() const noexcept { return nominalSamples; }

    /** The ring: its first sample and its length. */
    [[nodiscard]] std::pair<float*, int> getMemory() noexcept { return { memory.get(), ringLength }; }

    /** The LFO phase, 0..1. */
    [[nodiscard]] float getPhase() const noexcept { return phase; }

    [[nodiscard]] float getCoefficient() const noexcept { return coefficient; }

private:
    void refreshRead() noexcept;

    double rate = 1000.0;
    float nominalDelay = 0.0f;
    float coefficient = 0.5f;
    float baseDelay = 0.0f;
    float excursion = 0.0f;
    float workingRate = 1000.0f;
    int nominalSamples = 0;

    // One slot more than the longest delay, so that the interpolator's second tap stays in the ring.
    int ringLength = 1;
    juce::HeapBlock<float> memory;
    int writePosition = 0;

    int delaySamples = 1;
    float fraction = 1.0f;
    float readState = 0.0f;
    float currentDelay = 0.0f;
    int countdown = 0;

    float phase = 0.0f;
    float phaseIncrement = 0.0001f;
    juce::dsp::LookupTableTransform<float> modulationTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_ModulatedAPF_For_Reverb)
};
