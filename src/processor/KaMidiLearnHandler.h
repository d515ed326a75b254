#pragma once

#include <juce_events/juce_events.h>

/** MIDI-learn bookkeeping of the parameter base.

    Nothing starts its timer and nothing reads its lists; it only receives the parameter IDs once
    the processor is built.
*/
class KaMidiLearnHandler : public juce::Timer
{
public:
    KaMidiLearnHandler() = default;
    ~KaMidiLearnHandler() override = default;

    void timerCallback() override;

    juce::String learnText;
    juce::StringArray learnedParamIds;
    juce::StringArray allParamIds; ///< every parameter ID in table order, filled by the processor
    juce::Array<int> learnedControllers;
    bool learnPending = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMidiLearnHandler)
};
