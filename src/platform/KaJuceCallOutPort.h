#pragma once

#include "platform/KaCallOutPort.h"

/** KaCallOutPort over juce::CallOutBox::launchAsynchronously, with no parent component. */
class KaJuceCallOutPort : public KaCallOutPort
{
public:
    KaJuceCallOutPort() = default;

    bool launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> screenArea) override;
    void close (juce::Component* content) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaJuceCallOutPort)
};
