#pragma once

#include "platform/KaCallOutPort.h"

/** KaCallOutPort over juce::CallOutBox::launchAsynchronously. Where windows can be translucent the
    box is a desktop window of its own; elsewhere such a window would paint everything around the
    rounded box black, so the box opens inside the editor holding the target (or the target's
    top-level window), shrinking the content where it would not fit there. */
class KaJuceCallOutPort : public KaCallOutPort
{
public:
    KaJuceCallOutPort() = default;

    bool launch (std::unique_ptr<juce::Component> content, juce::Component& target) override;
    void close (juce::Component* content) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaJuceCallOutPort)
};
