#pragma once

#include "KaCLAF_Base.h"

/** Flat momentary button (the randomiser's "R" and "C"): an outline at rest, a solid fill while
    pressed, a second outline in the on colour and a lighter text while the mouse is over it.
*/
class KaCLAF_FlatPushButton : public KaCLAF_Base
{
public:
    KaCLAF_FlatPushButton() = default;
    ~KaCLAF_FlatPushButton() override = default;

    /** Fills the button in the on colour when down, else outlines it in the button colour; a
        second outline in the on colour when highlighted. Remembers the button's bounds. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Bold text at a point height of 0.65 x the height last painted: text-on colour while a mouse
        button is held on it, else text-off (lighter while the mouse is over it). */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Local bounds of the button whose background was painted last ((0, 0, 0, 0) before). */
    [[nodiscard]] juce::Rectangle<int> getCachedBounds() const noexcept { return cachedBounds; }

private:
    // Written by the background paint and read by the text paint that JUCE runs right after it.
    juce::Rectangle<int> cachedBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_FlatPushButton)
};
