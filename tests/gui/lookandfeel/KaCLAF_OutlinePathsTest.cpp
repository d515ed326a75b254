/*
 * Tests two path helpers. makeConnectedEdgeOutline builds a button outline that is square only at
 * corners touching a connected edge and rounded elsewhere. It returns false and leaves the path
 * untouched for buttons too small to outline. makeCornerBracketPath draws four L-shaped corner
 * marks whose arms share one length on both axes.
 */
#include "gui/lookandfeel/KaCLAF_OutlinePaths.h"
#include "support/GuiRender.h"

#include <gtest/gtest.h>

TEST (KaCLAF_OutlinePaths, ConnectedEdgeOutlineSquaresOnlyTheJoinedCorners)
{
    using B = juce::Button;
    struct Case
    {
        int edges;
        bool topLeft, topRight, bottomLeft, bottomRight; // square?
    };
    const Case cases[]{
        { 0, false, false, false, false },
        { B::ConnectedOnLeft, true, false, true, false },
        { B::ConnectedOnRight, false, true, false, true },
        { B::ConnectedOnTop, true, true, false, false },
        { B::ConnectedOnBottom, false, false, true, true },
        { B::ConnectedOnLeft | B::ConnectedOnRight | B::ConnectedOnTop | B::ConnectedOnBottom, true, true, true, true },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setSize (40, 20);
        button.setConnectedEdges (c.edges);
        juce::Path outline;
        // Whatever edges are joined, the outline is inset half a pixel on every side, so 40 x 20
        // gives (0.5, 0.5, 39, 19).
        ASSERT_TRUE (makeConnectedEdgeOutline (outline, button)) << c.edges;
        EXPECT_EQ (outline.getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 39.0f, 19.0f)) << c.edges;

        // A square corner holds the point just inside it; a corner rounded with size 4 does not.
        EXPECT_EQ (outline.contains (0.7f, 0.7f), c.topLeft) << c.edges;
        EXPECT_EQ (outline.contains (39.3f, 0.7f), c.topRight) << c.edges;
        EXPECT_EQ (outline.contains (0.7f, 19.3f), c.bottomLeft) << c.edges;
        EXPECT_EQ (outline.contains (39.3f, 19.3f), c.bottomRight) << c.edges;
    }
}

TEST (KaCLAF_OutlinePaths, ConnectedEdgeOutlineRefusesButtonsTooSmallToOutline)
{
    juce::Path kept;
    kept.addEllipse (0.0f, 0.0f, 5.0f, 5.0f);
    const auto before = kept;
    // The sizes 1 x 20, 40 x 1 and 0 x 0 are each refused, and the comparison with the copy shows
    // the ellipse already in the path is kept.
    for (auto size : { juce::Point<int> (1, 20), juce::Point<int> (40, 1), juce::Point<int> (0, 0) })
    {
        juce::TextButton button;
        button.setSize (size.x, size.y);
        EXPECT_FALSE (makeConnectedEdgeOutline (kept, button)) << size.toString();
        EXPECT_EQ (kept, before) << size.toString();
    }
}

TEST (KaCLAF_OutlinePaths, CornerBracketsUseTheGivenArmOnBothAxes)
{
    juce::Path p;
    makeCornerBracketPath (p, { 0.0f, 16.0f, 60.0f, 63.0f }, 8.0f);
    // Each bracket is a start and two lines: arm end, corner, arm end. The bottom edge is 16 + 63
    // = 79, so the lower vertical arms begin at 79 - 8 = 71.
    const auto e = katest::pathElements (p);
    ASSERT_EQ (e.size(), 12u);
    const std::vector<juce::Point<float>> points{ { 0, 24 }, { 0, 16 }, { 8, 16 }, { 0, 71 }, { 0, 79 }, { 8, 79 }, { 60, 24 }, { 60, 16 }, { 52, 16 }, { 60, 71 }, { 60, 79 }, { 52, 79 } };
    for (size_t i = 0; i < e.size(); ++i)
    {
        EXPECT_EQ (e[i].type, i % 3 == 0 ? katest::PathElement::Type::start : katest::PathElement::Type::line) << i;
        EXPECT_EQ (e[i].points[0], points[i]) << i;
    }
}
