#pragma once

#include "filters/KaTrivex_FilterMode_Base.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace katest
{
/** Drives a filter-mode engine (or one of its units) the way the main engine does: blocks of a fixed
    size over a longer signal, each with the two-channel modulation buffer the test fills. Preparing
    the engine and giving it its parameters is left to the test. */
class FilterModeRig
{
public:
    FilterModeRig (KaTrivex_FilterMode_Base& engine, double sampleRate, int blockSize);

    /** Fills modulation slot 1 (channel 0) and slot 2 (channel 1) with constants. */
    void setModulation (float slot1, float slot2 = 0.0f);

    /** `process` on samples start .. start + n of every channel of the signal. */
    void processBlock (juce::AudioBuffer<float>& signal, int start, int n);

    /** The whole signal in blocks of blockSize (the last one may be shorter). */
    void run (juce::AudioBuffer<float>& signal);

    /** Gain for a sine on every one of numChannels channels after `seconds`, measured on one channel
        over the last 0.4 s. */
    double gainAt (double hz, int channel, double seconds = 1.0, float amplitude = 0.01f, int numChannels = 2);

    KaTrivex_FilterMode_Base& engine;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> modBuffer;
};

/** Output of a fresh engine given one parameter (none for an empty ID). */
using RenderWithParameter = std::function<juce::AudioBuffer<float> (const juce::String& id, float value)>;

/** The parameter table hands owners pooled IDs, found by address; tests pass copies, found by text.
    Expects each case to change the output, and the same way on both paths. */
void expectPooledIdsActLikeTheirText (const RenderWithParameter& render, std::initializer_list<std::pair<const char*, float>> cases);
} // namespace katest
