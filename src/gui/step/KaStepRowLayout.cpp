/*
 * Splits a row into sixteen equal, centred columns, each inset one pixel on each side; for
 * example, width 810 gives columns 50 apart from x 6, each 48 wide.
 */
#include "KaStepRowLayout.h"

std::array<juce::Rectangle<int>, KaStepRowLayout::numSteps> KaStepRowLayout::compute (int width, int height)
{
    const int s = juce::jmax (0, (int) (0.0625f * (float) width));
    const int e = (int) ((float) (width - numSteps * s) * 0.5f);

    std::array<juce::Rectangle<int>, numSteps> rects;
    for (int i = 0; i < numSteps; ++i)
        rects[(size_t) i] = { e + i * s + 1, 0, juce::jmax (0, s - 2), juce::jmax (0, height) };
    return rects;
}
