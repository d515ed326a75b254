#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's one-line tip bar: every 123 ms it shows the tooltip of the component directly under
    the mouse, or nothing. Controls behind a modal component show no tip. Message thread only. */
class TooltipComponent : public juce::Label
    , public juce::Timer
{
public:
    static constexpr int pollIntervalMs = 123;

    /** Polls only when the main mouse source can hover; on a touch-only device the bar stays empty. */
    TooltipComponent();
    ~TooltipComponent() override;

    void timerCallback() override;
    /** The tip `component` shows in the bar (empty for null or a non-tooltip client). */
    virtual juce::String getTipFor (juce::Component* component);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};
