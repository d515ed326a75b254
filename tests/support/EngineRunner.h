#pragma once

#include "engine/KaTrivex_MainEngine.h"
#include "filters/KaTrivex_FilterModeEngine_PassThrough.h"
#include "processor/ParamDefTable.h"
#include "support/FakePlayHead.h"

namespace katest
{
/** A main engine set up as the processor sets it up (initialised, lists built, every table default
    delivered), with a fake play head and a four-channel analysis block. */
class EngineRunner
{
public:
    /** With `passThroughFilters` every filter mode is a pass-through engine, so a test sees the
        chain's own work and what the engine hands to its filter engines. */
    explicit EngineRunner (bool passThroughFilters = false)
        : engine (passThroughFilters ? KaTrivex_MainEngine::FilterFactory ([] (int)
                                                                           { return std::make_unique<KaTrivex_FilterModeEngine_PassThrough>(); })
                                     : KaTrivex_MainEngine::FilterFactory())
    {
        engine.initialize();
        engine.buildSectionParamIdLists();
        for (int i = 0; i < ParamDefTable::numParams; ++i)
            engine.parameterChanged (table.paramIds[i], table.defaultValues[i]);
        engine.setPlayHead (&playHead);
    }

    void prepare (double rate, int blockSize)
    {
        sampleRate = rate;
        engine.prepare (rate, blockSize, 2);
        analysisStorage.free();
        analysis = juce::dsp::AudioBlock<float> (analysisStorage, 4, (size_t) blockSize);
    }

    /** Sets a parameter by ID from a normalised value, as the processor would deliver it. */
    void set (const juce::String& paramId, float normalised)
    {
        const int index = table.indexOf (paramId);
        jassert (index >= 0);
        engine.parameterChanged (paramId, table.ranges[index].snapToLegalValue (normalised * table.ranges[index].end));
    }

    /** One block in place. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        engine.process (juce::dsp::ProcessContextReplacing<float> (block), analysis);
        playHead.advance (buffer.getNumSamples(), sampleRate);
    }

    /** Runs `numBlocks` blocks of `value` (DC) and returns the last block. */
    juce::AudioBuffer<float> runDc (float value, int numBlocks, int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, blockSize);
            process (buffer);
        }
        return buffer;
    }

    /** The pass-through engine of a mode (only with `passThroughFilters`). */
    KaTrivex_FilterModeEngine_PassThrough& passThrough (int mode)
    {
        return dynamic_cast<KaTrivex_FilterModeEngine_PassThrough&> (*engine.getFilterEngine (mode));
    }

    ParamDefTable table;
    KaTrivex_MainEngine engine;
    FakePlayHead playHead;
    juce::HeapBlock<char> analysisStorage;
    juce::dsp::AudioBlock<float> analysis;
    double sampleRate = 44100.0;
};
} // namespace katest
