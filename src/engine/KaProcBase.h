#pragma once

#include "engine/KaNeutralProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

/** Audio-processor-shaped base of the engine. It is never handed to a host, so the framework's
    operations get neutral bodies; the engine is driven through the operations added here. */
class KaProcBase : public KaNeutralProcessor
{
public:
    KaProcBase() = default;
    ~KaProcBase() override = default;

    /** Builds the sub-objects; called once after construction. */
    virtual void initialize() = 0;

    virtual void prepare (const juce::dsp::ProcessSpec&) {}

    /** One block in place; `analysis` receives the four meter channels. Audio thread. */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>&, juce::dsp::AudioBlock<float>& analysis)
    {
        juce::ignoreUnused (analysis);
    }

    virtual void setBpm (float bpm) { lastBpm = bpm; }

    /** A parameter change in range units, on the thread that made it. */
    virtual void parameterChanged (const juce::String& paramId, float value) { juce::ignoreUnused (paramId, value); }

    //==============================================================================
    bool hasEditor() const override { return true; }

    juce::dsp::ProcessSpec spec{ 0.0, 0, 0 };
    float lastBpm = 10.0f;
    bool playHeadForwarded = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaProcBase)
};
