#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

/** Audio-processor-shaped base of an effect slot. The slot is never hosted, so the framework's
    queries get neutral answers; the engine drives it through the operations declared here. */
class KaFxLib_FxProcBase : public juce::AudioProcessor
{
public:
    KaFxLib_FxProcBase() = default;
    ~KaFxLib_FxProcBase() override = default;

    //==============================================================================
    const juce::String getName() const override { return "KA-Trivex"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    //==============================================================================
    /** Builds the slot's parameter ID list; called once from the constructor. */
    virtual void initialize() = 0;

    /** Sizes everything for the spec; may allocate. Host preparation thread. */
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
