#pragma once

#include "engine/KaModEngine_UnitBase.h"

#include <vector>

namespace katest
{
/** Runs a modulation source block by block over an input buffer (silence if none is given) and
    collects its output, the way the modulation manager drives it. */
struct ModSourceRun
{
    explicit ModSourceRun (int blockSizeToUse, int numChannels = 2)
        : blockSize (blockSizeToUse)
        , input (numChannels, blockSizeToUse)
    {
        input.clear();
    }

    /** One block of `numSamples` (at most the block size) from `in` (or silence), output appended. */
    void block (KaModEngine_UnitBase& source, int numSamples, bool playing = false, float ppq = 0.0f)
    {
        juce::dsp::AudioBlock<float> audio (input);
        auto part = audio.getSubBlock (0, (size_t) numSamples);
        const KaModEngine_UnitBase::Context context (part);
        std::vector<float> out ((size_t) numSamples, -99.0f);
        source.process (out.data(), context, playing, ppq, numSamples);
        output.insert (output.end(), out.begin(), out.end());
    }

    /** Whole blocks over `signal`, from its start; the output is appended. */
    void run (KaModEngine_UnitBase& source, const juce::AudioBuffer<float>& signal, bool playing = false)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, signal.getNumSamples() - start);
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                input.copyFrom (ch, 0, signal, std::min (ch, signal.getNumChannels() - 1), start, n);
            block (source, n, playing);
        }
    }

    /** `numSamples` of playing transport in whole blocks, the song position advancing from where
        the last call left it at `samplesPerBeat`. */
    void play (KaModEngine_UnitBase& source, int numSamples, double samplesPerBeat)
    {
        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int n = std::min (blockSize, numSamples - done);
            block (source, n, true, (float) (playedSamples / samplesPerBeat));
            playedSamples += n;
        }
    }

    const int blockSize;
    double playedSamples = 0.0;
    juce::AudioBuffer<float> input;
    std::vector<float> output;
};
} // namespace katest
