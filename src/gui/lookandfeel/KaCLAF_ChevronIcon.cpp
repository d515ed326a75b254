/*
 * Serves the two embedded chevron outlines as raw JUCE path data, parses them into paths on
 * demand, tells whether a button text is a chevron, and fills one scaled into a rectangle.
 */
#include "KaCLAF_ChevronIcon.h"

#include "KaTrivexResources.h"

KaCLAF_ChevronIcon::Data KaCLAF_ChevronIcon::chevronLeftPathData() noexcept
{
    return { KaTrivexResources::chevronLeftPathData_bin, (size_t) KaTrivexResources::chevronLeftPathData_binSize };
}

KaCLAF_ChevronIcon::Data KaCLAF_ChevronIcon::chevronRightPathData() noexcept
{
    return { KaTrivexResources::chevronRightPathData_bin, (size_t) KaTrivexResources::chevronRightPathData_binSize };
}

juce::Path KaCLAF_ChevronIcon::load (bool right)
{
    const auto icon = right ? chevronRightPathData() : chevronLeftPathData();
    juce::Path path;
    path.loadPathFromData (icon.data, icon.numBytes);
    return path;
}

bool KaCLAF_ChevronIcon::isChevronText (const juce::String& text, bool& right) noexcept
{
    // right is written on every call, so it ends false for "<" and for any text that is not a
    // chevron.
    right = text == ">";
    return right || text == "<";
}

void KaCLAF_ChevronIcon::fillFitted (juce::Graphics& g, bool right, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    auto chevron = load (right);
    chevron.scaleToFit ((float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(), true);
    g.fillPath (chevron);
}
