#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Outline paths shared by several look-and-feels. */

/** Replaces `outline` by the button's rectangle inset by half a pixel, (0.5, 0.5, W - 1, H - 1),
    with corners of `cornerSize` (JUCE limits them to half a side) rounded only where neither of the
    two edges that meet there is connected: a row of joined buttons reads as one bar whose outer
    corners alone are round. When W - 1 or H - 1 is not positive, returns false and leaves
    `outline` as it was. */
bool makeConnectedEdgeOutline (juce::Path& outline, const juce::Button& button, float cornerSize = 4.0f);

/** Replaces `path` by four open L-shaped corner marks of `area`, each arm `armLength` long on both
    axes (upper marks: (x, y + arm) to (x, y) to (x + arm, y), and so on round the corners). */
void makeCornerBracketPath (juce::Path& path, juce::Rectangle<float> area, float armLength);
