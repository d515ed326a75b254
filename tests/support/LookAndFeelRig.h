#pragma once

#include "support/GuiRender.h"
#include "support/RecordingContext.h"

namespace katest
{
/** A widget of type `Widget` (a TextButton, a Label ...) drawn by its own `LookAndFeel`, sized and
    released again on destruction; records or renders it in a given state. */
template <typename LookAndFeel, typename Widget = juce::TextButton>
struct LookAndFeelRig
{
    LookAndFeel laf;
    Widget widget;

    LookAndFeelRig (const juce::String& text, int width, int height)
    {
        setText (text);
        widget.setSize (width, height);
        widget.setLookAndFeel (&laf);
    }

    ~LookAndFeelRig() { widget.setLookAndFeel (nullptr); }

    void setText (const juce::String& text)
    {
        if constexpr (std::is_base_of_v<juce::Button, Widget>)
            widget.setButtonText (text);
        else
            widget.setText (text, juce::dontSendNotification);
    }

    /** Sets the four TextButton colour IDs. */
    void setButtonColours (juce::Colour button, juce::Colour buttonOn, juce::Colour textOff, juce::Colour textOn)
    {
        widget.setColour (juce::TextButton::buttonColourId, button);
        widget.setColour (juce::TextButton::buttonOnColourId, buttonOn);
        widget.setColour (juce::TextButton::textColourOffId, textOff);
        widget.setColour (juce::TextButton::textColourOnId, textOn);
    }

    [[nodiscard]] Recording record (WidgetState state = WidgetState::rest)
    {
        const ScopedWidgetState scoped (widget, state);
        return recordComponent (widget);
    }

    [[nodiscard]] juce::Image render (WidgetState state = WidgetState::rest, float scale = 1.0f)
    {
        return renderInState (widget, state, scale);
    }
};

/** True when both images have the same size and every pixel is equal. */
[[nodiscard]] inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace katest
