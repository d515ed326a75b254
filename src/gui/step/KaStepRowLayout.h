#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The column layout that every row of 16 step controls shares (value bars, on/off switches), so
    that rows of equal width line up step for step. */
struct KaStepRowLayout
{
    static constexpr int numSteps = 16;

    /** Columns of width s = max (0, (int) (0.0625 w)), centred with a lead-in of
        (int) ((w - 16 s) x 0.5); control i gets {lead-in + i s + 1, 0, max (0, s - 2), h}. */
    [[nodiscard]] static std::array<juce::Rectangle<int>, numSteps> compute (int width, int height);
};
