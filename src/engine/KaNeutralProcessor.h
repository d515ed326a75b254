#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** An audio processor that is never handed to a host: the framework's operations get neutral
    bodies (no programs, no state, no MIDI, no tail, no editor object). The engine and the effect
    slots derive from it and add the operations they are driven through. */
class KaNeutralProcessor : public juce::AudioProcessor
{
public:
    KaNeutralProcessor() = default;
    ~KaNeutralProcessor() override = default;

    const juce::String getName() const override { return "KA-Trivex"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaNeutralProcessor)
};
