#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The chevrons the push buttons draw for "<" and ">": one closed outline with rounded corners in a
    582 x 998 box, nonzero winding, the right one the mirror image of the left.
*/
struct KaCLAF_ChevronIcon
{
    /** Raw outline in JUCE path data form (236 bytes, ending in 'e'). */
    struct Data
    {
        const void* data = nullptr;
        size_t numBytes = 0;
    };

    [[nodiscard]] static Data chevronLeftPathData() noexcept;
    [[nodiscard]] static Data chevronRightPathData() noexcept;

    /** The chevron for "<" (left) or ">" (right) in its own box, loaded afresh. */
    [[nodiscard]] static juce::Path load (bool right);

    /** The button text's chevron: true for exactly "<" or ">", with `right` set for ">". */
    [[nodiscard]] static bool isChevronText (const juce::String& text, bool& right) noexcept;

    /** Fills the chevron scaled uniformly into `area` and centred there, in the current colour. An
        empty area draws nothing: JUCE's scale-to-fit would leave the icon at its full 582 x 998. */
    static void fillFitted (juce::Graphics& g, bool right, juce::Rectangle<int> area);
};
