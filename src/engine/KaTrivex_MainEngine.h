#pragma once

#include "engine/KaProcBase.h"

/** The audio engine. For now it passes audio through unchanged and copies the input and output of
    each block into the processor's analysis channels; the signal chain lands on top of this shape. */
class KaTrivex_MainEngine : public KaProcBase
{
public:
    KaTrivex_MainEngine() = default;
    ~KaTrivex_MainEngine() override = default;

    void initialize() override;

    /** Fills the per-section parameter ID lists; called once after `initialize`. */
    void buildSectionParamIdLists();

    /** Prepares again only when the rate or channel count changed or the block grew. */
    void prepare (double sampleRate, int maximumBlockSize, int numOutputChannels);
    using KaProcBase::prepare;

    void reset() override;

    void process (const juce::dsp::ProcessContextReplacing<float>& context, juce::dsp::AudioBlock<float>& analysis) override;

    void parameterChanged (const juce::String& paramId, float value) override;

    bool prepared = false;
    bool delayedTransportStart = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_MainEngine)
};
