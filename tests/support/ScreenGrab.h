#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace katest
{
/** What the X server shows in `area` of the screen (physical pixels), as an RGB image; null
    without a display. Reads the screen, not a component, so what any window left there counts. */
[[nodiscard]] juce::Image grabScreen (juce::Rectangle<int> area);

/** Number of pixels in which two images of the same size differ (every pixel when the sizes differ). */
[[nodiscard]] int countDifferentPixels (const juce::Image& a, const juce::Image& b);

/** The first component of `Type` at or below `root` that is showing (depth first); null if none. */
template <typename Type>
[[nodiscard]] Type* findShowing (juce::Component& root)
{
    if (auto* found = dynamic_cast<Type*> (&root); found != nullptr && found->isShowing())
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findShowing<Type> (*child))
            return found;
    return nullptr;
}
} // namespace katest
