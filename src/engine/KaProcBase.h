#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

/** Audio-processor-shaped base of the engine. It is never handed to a host, so the framework's
    operations get neutral bodies; the engine is driven through the operations added here. */
class KaProcBase : public juce::AudioProcessor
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
    const juce::String getName() const override { return "KA-Trivex"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    float lastBpm = 10.0f;
    bool playHeadForwarded = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaProcBase)
};
