/*
 * Fills the tip bar from a timer that polls the main mouse source. The component under a real
 * mouse is asked for its tip through getTipFor, which answers empty for non-clients and for
 * controls that a modal component blocks.
 */
#include "gui/editor/TooltipComponent.h"

TooltipComponent::TooltipComponent()
    : juce::Label ("tooltip", {})
{
    if (juce::Desktop::getInstance().getMainMouseSource().canHover())
        startTimer (pollIntervalMs);
}

TooltipComponent::~TooltipComponent() { stopTimer(); }

void TooltipComponent::timerCallback()
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A touch or pen source gives null here, so the bar clears.
    juce::Component* candidate = source.isMouse() ? source.getComponentUnderMouse() : nullptr;
    setText (getTipFor (candidate), juce::dontSendNotification);
}

juce::String TooltipComponent::getTipFor (juce::Component* component)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (component);
    if (client == nullptr)
        return {};

    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal != component && !modal->isParentOf (component) && !modal->canModalEventBeSentToComponent (component))
            return {};

    return client->getTooltip();
}
