#pragma once

#include "engine/KaNeutralProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

/** Audio-processor-shaped base of an effect slot. The slot is never hosted, so the framework's
    queries get neutral answers; the engine drives it through the operations declared here. */
class KaFxLib_FxProcBase : public KaNeutralProcessor
{
public:
    KaFxLib_FxProcBase() = default;
    ~KaFxLib_FxProcBase() override = default;

    //==============================================================================
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    bool hasEditor() const override { return false; }

    //==============================================================================
    /** Builds the slot's parameter ID list; called once from the constructor. */
    virtual void initialize() = 0;

    /** Sizes everything; may allocate. Host preparation thread. */
    virtual void prepare (juce::dsp::ProcessSpec spec) = 0;

    /** One block in place. Audio thread. */
    virtual void process (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples) noexcept
    {
        juce::ignoreUnused (context, numSamples);
    }

    /** A parameter change in range units, on the thread that made it. */
    virtual void parameterChanged (const juce::String& id, float value) { juce::ignoreUnused (id, value); }

    float tempoBpm = 120.0f;
    juce::dsp::ProcessSpec processSpec{ 0.0, 0, 0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_FxProcBase)
};
