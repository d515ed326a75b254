#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Shows a component in a call-out box pointing at another component. The box owns the content
    and deletes it when dismissed. Message thread. */
class KaCallOutPort
{
public:
    virtual ~KaCallOutPort() = default;

    /** Shows `content` pointing at `target`. False, with `content` deleted at once, when no box
        could be shown. */
    virtual bool launch (std::unique_ptr<juce::Component> content, juce::Component& target) = 0;

    /** Dismisses the box showing `content`, if it is still open; the content is deleted soon
        after. For owners that must not outlive what they showed (or be outlived by it). */
    virtual void close (juce::Component* content) = 0;
};
