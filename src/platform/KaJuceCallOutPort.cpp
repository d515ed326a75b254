#include "platform/KaJuceCallOutPort.h"

#include "platform/KaDisplay.h"

bool KaJuceCallOutPort::launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> screenArea)
{
    // juce::CallOutBox places itself on the displays and crashes when there are none.
    if (content == nullptr || !kadisplay::isAvailable())
        return false;

    juce::CallOutBox::launchAsynchronously (std::move (content), screenArea, nullptr);
    return true;
}

void KaJuceCallOutPort::close (juce::Component* content)
{
    if (content == nullptr)
        return;

    if (auto* box = content->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
