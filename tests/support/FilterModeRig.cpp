/*
 * Drives a filter-mode engine over a long signal in fixed blocks, processing each in place through
 * a view on the signal with the rig's constant modulation buffer. It measures sine gain with a
 * Goertzel over the tail of the signal. It also compares renders to check that pooled parameter
 * IDs and their text copies change the output the same way.
 */
#include "support/FilterModeRig.h"

#include "support/Measure.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace katest
{
FilterModeRig::FilterModeRig (KaTrivex_FilterMode_Base& e, double rate, int block)
    : engine (e)
    , sampleRate (rate)
    , blockSize (block)
    , modBuffer (2, block + 1)
{
    modBuffer.clear();
}

void FilterModeRig::setModulation (float slot1, float slot2)
{
    // Fills the full length, including the extra sample.
    juce::FloatVectorOperations::fill (modBuffer.getWritePointer (0), slot1, modBuffer.getNumSamples());
    juce::FloatVectorOperations::fill (modBuffer.getWritePointer (1), slot2, modBuffer.getNumSamples());
}

void FilterModeRig::processBlock (juce::AudioBuffer<float>& signal, int start, int n)
{
    // A view into the signal's own channels at offset `start`, so the engine writes straight into
    // the signal.
    juce::dsp::AudioBlock<float> block (signal.getArrayOfWritePointers(), (size_t) signal.getNumChannels(), (size_t) start, (size_t) n);
    juce::dsp::ProcessContextReplacing<float> context (block);
    // The same modulation buffer is passed every block, with 0.0f and false; n tells the engine
    // how many samples of this block to use.
    engine.process (context, modBuffer, 0.0f, false, n);
}

void FilterModeRig::run (juce::AudioBuffer<float>& signal)
{
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        processBlock (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));
}

double FilterModeRig::gainAt (double hz, int channel, double seconds, float amplitude, int numChannels)
{
    auto signal = Signals::make (numChannels, (int) (sampleRate * seconds));
    Signals::sine (signal, hz, sampleRate, amplitude);
    run (signal);
    // Only the last 0.4 s is measured, so settling at the start is left out; `seconds` must exceed
    // 0.4 for the window to fit in the signal.
    const int length = (int) (0.4 * sampleRate);
    // Dividing by the input amplitude expresses the result relative to the input level.
    return Measure::goertzel (signal, channel, hz, sampleRate, signal.getNumSamples() - length, length) / amplitude;
}
} // namespace katest

namespace
{
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Compares sample by sample for exact equality, so any difference in size or in any sample
    // counts as different.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}
} // namespace

void katest::expectPooledIdsActLikeTheirText (const RenderWithParameter& render, std::initializer_list<std::pair<const char*, float>> cases)
{
    // Renders with an empty ID, which sets no parameter, to give the baseline.
    const auto untouched = render ({}, 0.0f);
    for (const auto& [id, value] : cases)
    {
        const auto byText = render (juce::String (id), value);
        // The text-ID render must differ from the baseline; otherwise the pooled comparison below
        // would pass trivially.
        EXPECT_FALSE (sameSamples (byText, untouched)) << id;
        // The pooled ID from KaParamIdIndex must produce the very same samples as its text copy.
        EXPECT_TRUE (sameSamples (render (KaParamIdIndex::pooled (id), value), byText)) << id;
    }
}
