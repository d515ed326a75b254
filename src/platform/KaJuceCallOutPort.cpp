#include "platform/KaJuceCallOutPort.h"

#include "platform/KaDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
juce::Component* holderFor (juce::Component& target)
{
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (&target))
        return editor;
    if (auto* editor = target.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;
    return target.getTopLevelComponent();
}

/** Shrinks the box's content, keeping its proportions, until the box lies wholly inside `room`
    and beside `area`, rather than cut off at the edge or over what it points at. The box places
    itself anew whenever its content's size changes. */
void fitBeside (juce::CallOutBox& box, juce::Component& content, juce::Rectangle<int> area, juce::Rectangle<int> room)
{
    const auto fits = [&]
    { return room.contains (box.getBounds()) && !(content.getBoundsInParent() + box.getPosition()).intersects (area); };

    const auto width = (float) content.getWidth(), height = (float) content.getHeight();
    for (float scale = 0.95f; scale > 0.25f && !fits(); scale *= 0.95f)
        content.setSize (juce::roundToInt (width * scale), juce::roundToInt (height * scale));
}
} // namespace

bool KaJuceCallOutPort::launch (std::unique_ptr<juce::Component> content, juce::Component& target)
{
    if (content == nullptr)
        return false;

    // A desktop window that cannot be translucent is black wherever the box does not paint: around
    // its rounded corners and its arrow. Inside the editor, the editor shows there instead.
    if (auto* holder = holderFor (target); holder != nullptr && holder->isShowing() && !juce::Desktop::canUseSemiTransparentWindows())
    {
        auto& shown = *content;
        const auto area = holder->getLocalArea (&target, target.getLocalBounds());
        auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, holder);
        fitBeside (box, shown, area, holder->getLocalBounds());
        return true;
    }

    // juce::CallOutBox places itself on the displays and crashes when there are none.
    if (!kadisplay::isAvailable())
        return false;

    juce::CallOutBox::launchAsynchronously (std::move (content), target.getScreenBounds(), nullptr);
    return true;
}

void KaJuceCallOutPort::close (juce::Component* content)
{
    if (content == nullptr)
        return;

    if (auto* box = content->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
