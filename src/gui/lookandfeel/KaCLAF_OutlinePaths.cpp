/*
 * Builds outline paths into caller-owned Path objects. Each function clears the path first, so a
 * path kept as a member and rebuilt on every paint does not collect old outlines.
 */
#include "KaCLAF_OutlinePaths.h"

bool makeConnectedEdgeOutline (juce::Path& outline, const juce::Button& button, float cornerSize)
{
    // One pixel less on each axis, so a 1-pixel stroke centred on the half-pixel inset stays
    // inside the button. A 40 x 20 button gives (0.5, 0.5, 39, 19).
    const auto w = (float) button.getWidth() - 1.0f;
    const auto h = (float) button.getHeight() - 1.0f;

    if (w <= 0.0f || h <= 0.0f)
        return false;

    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    outline.clear();
    // JUCE's flag order is top-left, top-right, bottom-left, bottom-right. A button connected on
    // its left only keeps just its two right corners round.
    outline.addRoundedRectangle (0.5f, 0.5f, w, h, cornerSize, cornerSize, !(left || top), !(right || top), !(left || bottom), !(right || bottom));
    return true;
}

// Arm lengths are not clamped: arms longer than half a side make the marks meet or cross.
void makeCornerBracketPath (juce::Path& path, juce::Rectangle<float> area, float a)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    path.clear();
    path.startNewSubPath (x, y + a);
    path.lineTo (x, y);
    path.lineTo (x + a, y);

    path.startNewSubPath (x, y + h - a);
    path.lineTo (x, y + h);
    path.lineTo (x + a, y + h);

    path.startNewSubPath (x + w, y + a);
    path.lineTo (x + w, y);
    path.lineTo (x + w - a, y);

    path.startNewSubPath (x + w, y + h - a);
    path.lineTo (x + w, y + h);
    path.lineTo (x + w - a, y + h);
}
