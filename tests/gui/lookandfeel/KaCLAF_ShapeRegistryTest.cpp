/*
 * Checks the shape registry's lookups and geometry. Step shapes are keyed "0" to "12" and appended
 * to a path between a cell's bottom and a level line, and wave icons are keyed by name and replace
 * the path's contents. Unknown keys must leave the path, the stroke width and the registry's maps
 * as they were. The last test checks that the look-and-feels share one registry: the first one
 * alive builds it, and the last one to go frees it.
 */
#include "gui/lookandfeel/KaCLAF_Base.h"
#include "support/GuiRender.h"

#include <gtest/gtest.h>

using katest::PathElement;
using T = PathElement::Type;

namespace
{
// Each test gets its own registry, built directly rather than through the shared pointer the
// look-and-feels use.
struct ShapeRegistryTest : ::testing::Test
{
    KaCLAF_ShapeRegistry registry;

    // Appends one step shape to an empty path, so the returned elements belong to that shape
    // alone; a failed lookup is reported with its key.
    std::vector<PathElement> step (const juce::String& key, float level, juce::Rectangle<int> cell)
    {
        juce::Path p;
        EXPECT_TRUE (registry.appendStepShape (key, p, level, cell)) << key;
        return katest::pathElements (p);
    }

    // The stroke width is passed by reference because an icon may write its own width back to the
    // caller.
    std::vector<PathElement> icon (const juce::String& key, juce::Rectangle<float> area, float& stroke)
    {
        juce::Path p;
        EXPECT_TRUE (registry.buildWaveIcon (key, p, area, stroke)) << key;
        return katest::pathElements (p);
    }
};

// Allows 1e-3 of rounding on each axis; the key or element label identifies which point failed.
void expectPoint (juce::Point<float> actual, float x, float y, const std::string& what)
{
    EXPECT_NEAR (actual.x, x, 1.0e-3f) << what;
    EXPECT_NEAR (actual.y, y, 1.0e-3f) << what;
}

// Flattens the path finely and keeps the smallest y of any segment end, which is the highest point
// on screen. An empty path returns the 1e9 start value.
float lowestY (const juce::Path& p)
{
    float top = 1.0e9f;
    for (juce::PathFlatteningIterator it (p, {}, 0.01f); it.next();)
        top = juce::jmin (top, it.y1, it.y2);
    return top;
}
} // namespace

TEST_F (ShapeRegistryTest, HoldsThirteenStepShapesAndFourteenIcons)
{
    EXPECT_EQ (registry.stepShapes.size(), 13u);
    EXPECT_EQ (registry.waveIcons.size(), 14u);
    // Step keys are decimal integers, built here from the ints 0 to 12.
    for (int i = 0; i <= 12; ++i)
        EXPECT_NE (registry.findStepShape (juce::String (i)), nullptr) << i;
    for (auto* key : { "Sin", "SinRev", "Tri", "TriRev", "Up", "UpC1", "UpC2", "Down", "DownC1", "DownC2", "RectUp", "RectDown", "Bias", "Rnd" })
        EXPECT_NE (registry.findWaveIcon (key), nullptr) << key;
}

TEST_F (ShapeRegistryTest, UnknownKeysFindNothingDrawNothingAndInsertNothing)
{
    // These keys differ from real ones by case or lie out of range, so they show that keys match
    // exactly.
    for (auto* key : { "sin", "SIN", "13", "-1", "", "rnd" })
    {
        juce::Path p;
        // Starts with a rectangle in the path, so a failed call that cleared the path or appended
        // to it would change the element count.
        p.addRectangle (0.0f, 0.0f, 5.0f, 5.0f);
        const auto before = katest::pathElements (p).size();
        // A value no icon writes, so any write to the stroke would show.
        float stroke = 2.5f;
        EXPECT_EQ (registry.findWaveIcon (key), nullptr) << key;
        EXPECT_FALSE (registry.buildWaveIcon (key, p, { 0.0f, 0.0f, 20.0f, 10.0f }, stroke)) << key;
        EXPECT_FALSE (registry.appendStepShape (key, p, 0.5f, { 0, 0, 20, 10 })) << key;
        EXPECT_EQ (katest::pathElements (p).size(), before) << key;
        EXPECT_EQ (stroke, 2.5f) << key;
    }
    // Failed lookups must not add entries, as indexing a map by key would.
    EXPECT_EQ (registry.stepShapes.size(), 13u);
    EXPECT_EQ (registry.waveIcons.size(), 14u);
}

// Shape "0" is one quadratic from the cell's bottom-left to its bottom-right, with the control
// point at the cell top. A quadratic reaches only halfway to its control point: (100 + 2·0 + 100)
// / 4 = 50, which is exactly the level line for level 0.5 in a 100-high cell.
TEST_F (ShapeRegistryTest, StepShapeZeroPutsTheArchApexOnTheLevelLine)
{
    const auto e = step ("0", 0.5f, { 0, 0, 40, 100 });
    ASSERT_EQ (e.size(), 2u);
    expectPoint (e[0].points[0], 0, 100, "start");
    ASSERT_EQ (e[1].type, T::quad);
    expectPoint (e[1].points[0], 20, 0, "control");
    expectPoint (e[1].points[1], 40, 100, "end");

    juce::Path p;
    registry.appendStepShape ("0", p, 0.5f, { 0, 0, 40, 100 });
    EXPECT_NEAR (lowestY (p), 50.0f, 0.05f);
}

TEST_F (ShapeRegistryTest, LevelLineRunsFromCellTopAtOneToHeightAtZero)
{
    // "12" is a block at the level: its second point lies on the level line.
    struct Case
    {
        float level;
        float line;
    };
    for (auto c : { Case{ 1.0f, 0.0f }, Case{ 0.0f, 30.0f }, Case{ 0.5f, 15.0f }, Case{ 0.33f, 20.0f } }) // (1-0.33)*30 = 20.1 -> 20
    {
        const auto e = step ("12", c.level, { 0, 0, 10, 30 });
        ASSERT_EQ (e.size(), 4u);
        // The block overhangs the cell by one pixel on each side, at x = -1 and x = 11 for a
        // 10-wide cell.
        expectPoint (e[1].points[0], -1, c.line, "level " + std::to_string (c.level));
        expectPoint (e[2].points[0], 11, c.line, "level " + std::to_string (c.level));
    }
}

TEST_F (ShapeRegistryTest, StepShapePointTables)
{
    // Cell (0, 0, 41, 100), level 0.25: L = 75, M = 20 (odd width truncates), B = 100.
    const juce::Rectangle<int> cell (0, 0, 41, 100);
    struct Case
    {
        const char* key;
        std::vector<std::vector<float>> points; // per element, flattened (x, y) pairs
    };
    const std::vector<Case> cases{
        { "1", { { -1, 125 }, { -1, 75 }, { 20, 125, 42, 75 }, { 42, 125 } } },
        { "2", { { 0, 100 }, { 20, 75 }, { 41, 100 } } },
        { "3", { { -1, 100 }, { -1, 75 }, { 20, 100 }, { 42, 75 }, { 42, 100 } } },
        { "4", { { 0, 100 }, { 42, 75 }, { 42, 100 } } },
        { "5", { { -1, 100 }, { -1, 75 }, { 41, 100 } } },
        { "6", { { 0, 100 }, { 26, 100, 42, 75 }, { 42, 100 } } }, // M + trunc (0.15 * 41) = 20 + 6
        { "7", { { 41, 100 }, { 14, 100, -1, 75 }, { -1, 100 } } },
        { "8", { { 0, 100 }, { 20, 75, 42, 75 }, { 42, 100 } } },
        { "9", { { 41, 100 }, { 20, 75, -1, 75 }, { -1, 100 } } },
        { "10", { { -1, 99 }, { 20, 99 }, { 20, 75 }, { 42, 75 }, { 42, 99 } } },
        { "11", { { -1, 99 }, { -1, 75 }, { 20, 75 }, { 20, 99 }, { 42, 99 } } },
        { "12", { { -1, 100 }, { -1, 75 }, { 42, 75 }, { 42, 100 } } },
    };
    for (const auto& c : cases)
    {
        const auto e = step (c.key, 0.25f, cell);
        ASSERT_EQ (e.size(), c.points.size()) << c.key;
        for (size_t i = 0; i < e.size(); ++i)
        {
            // Compares point counts first, so a line where a curve was expected fails here rather
            // than at an index out of range.
            ASSERT_EQ (e[i].points.size() * 2, c.points[i].size()) << c.key << " element " << i;
            for (size_t k = 0; k < e[i].points.size(); ++k)
                expectPoint (e[i].points[k], c.points[i][2 * k], c.points[i][2 * k + 1], std::string (c.key) + " element " + std::to_string (i));
        }
    }
}

TEST_F (ShapeRegistryTest, StepShapeSixAndSevenControlOffsetOnWidthForty)
{
    // Width 40 gives M = 20 and trunc (0.15 · 40) = 6. Shape "6" puts its control point at 20 + 6
    // = 26, and shape "7" mirrors it to 20 - 6 = 14.
    EXPECT_NEAR (step ("6", 0.5f, { 0, 0, 40, 10 })[1].points[0].x, 26.0f, 1.0e-4f);
    EXPECT_NEAR (step ("7", 0.5f, { 0, 0, 40, 10 })[1].points[0].x, 14.0f, 1.0e-4f);
}

TEST_F (ShapeRegistryTest, StepShapesAppendIconsReplace)
{
    juce::Path p;
    // Two step shapes drawn into adjacent cells of one path keep both sub-paths.
    registry.appendStepShape ("2", p, 0.5f, { 0, 0, 10, 10 });
    registry.appendStepShape ("12", p, 0.5f, { 10, 0, 10, 10 });
    EXPECT_EQ (katest::countSubPaths (p), 2);

    float stroke = 1.5f;
    // Building an icon clears whatever the path held, so one sub-path remains after each call.
    registry.buildWaveIcon ("Sin", p, { 0, 0, 20, 10 }, stroke);
    EXPECT_EQ (katest::countSubPaths (p), 1);
    registry.buildWaveIcon ("SinRev", p, { 0, 0, 20, 10 }, stroke);
    EXPECT_EQ (katest::countSubPaths (p), 1);
}

TEST_F (ShapeRegistryTest, WaveIconPointsIncludingReversedOnes)
{
    // Area (10, 5, 100, 100): heights are fractions of h from 0; only "Bias" adds the top.
    const juce::Rectangle<float> area (10.0f, 5.0f, 100.0f, 100.0f);
    struct Case
    {
        const char* key;
        std::vector<std::vector<float>> points;
    };
    const std::vector<Case> cases{
        { "Sin", { { 10, 93 }, { 60, -50, 110, 93 } } },
        { "SinRev", { { 10, 21.4f }, { 60, 164.4f, 110, 21.4f } } },
        { "Tri", { { 10, 93 }, { 60, 20 }, { 110, 93 } } },
        { "TriRev", { { 10, 16.5f }, { 60, 89.5f }, { 110, 16.5f } } },
        { "Up", { { 10, 93 }, { 110, 20 } } },
        { "UpC1", { { 10, 93 }, { 70, 103, 110, 20 } } },
        { "UpC2", { { 10, 93 }, { 50, 10, 110, 20 } } },
        { "Down", { { 10, 20 }, { 110, 93 } } },
        { "DownC1", { { 10, 15.73f }, { 50, 98.73f, 110, 88.73f } } },
        { "DownC2", { { 10, 15.73f }, { 70, 5.73f, 110, 88.73f } } },
        { "RectUp", { { 10, 93 }, { 60, 93 }, { 60, 20 }, { 110, 20 } } },
        { "RectDown", { { 10, 20 }, { 60, 20 }, { 60, 93 }, { 110, 93 } } },
        { "Bias", { { 10, 55 }, { 110, 55 } } },
        { "Rnd", { { 10, 50 }, { 26.5f, 50 }, { 26.5f, 40 }, { 43, 40 }, { 43, 93 }, { 59.5f, 93 }, { 59.5f, 71 }, { 76, 71 }, { 76, 20 }, { 92.5f, 20 }, { 92.5f, 50 }, { 110, 50 } } },
    };
    for (const auto& c : cases)
    {
        float stroke = 2.0f;
        const auto e = icon (c.key, area, stroke);
        ASSERT_EQ (e.size(), c.points.size()) << c.key;
        for (size_t i = 0; i < e.size(); ++i)
            for (size_t k = 0; k < e[i].points.size(); ++k)
            {
                // The tolerance is wider than expectPoint's because some expected values are
                // rounded to two decimals.
                EXPECT_NEAR (e[i].points[k].x, c.points[i][2 * k], 2.0e-3f) << c.key << " element " << i;
                EXPECT_NEAR (e[i].points[k].y, c.points[i][2 * k + 1], 2.0e-3f) << c.key << " element " << i;
            }
    }
}

TEST_F (ShapeRegistryTest, OnlyRndSetsItsOwnStrokeWidth)
{
    float stroke = 7.0f;
    // Rnd writes its own stroke width, chosen from the area: 1 for a 5-high area and 3 for a
    // 30-high one.
    icon ("Rnd", { 0, 0, 20, 5 }, stroke);
    EXPECT_FLOAT_EQ (stroke, 1.0f);
    icon ("Rnd", { 0, 0, 20, 30 }, stroke);
    EXPECT_FLOAT_EQ (stroke, 3.0f);

    // Iterating the registry's own map means any icon added later is checked as well.
    for (const auto& entry : registry.waveIcons)
        if (entry.first != "Rnd")
        {
            float own = 7.0f;
            icon (entry.first, { 0, 0, 20, 30 }, own);
            EXPECT_EQ (own, 7.0f) << entry.first;
        }
}

// A probe holder counts itself as one reference, so a count of 1 means nothing else holds the
// registry.
TEST (ShapeRegistryLifetime, BuiltByFirstLookAndFeelFreedByLast)
{
    using Holder = juce::SharedResourcePointer<KaCLAF_ShapeRegistry>;
    {
        const Holder probe;
        ASSERT_EQ (probe.getReferenceCount(), 1) << "no look-and-feel may be alive at the start";
    }

    auto first = std::make_unique<KaCLAF_Base>();
    auto second = std::make_unique<KaCLAF_Base>();
    {
        const Holder probe;
        // Two look-and-feels plus the probe make three references to one object.
        EXPECT_EQ (probe.getReferenceCount(), 3);
        EXPECT_EQ (&first->getShapeRegistry(), &second->getShapeRegistry());
        EXPECT_EQ (&first->getShapeRegistry(), &probe.getObject());
    }

    // Dropping one look-and-feel leaves the registry intact for the other.
    first.reset();
    EXPECT_EQ (second->getShapeRegistry().stepShapes.size(), 13u);
    {
        const Holder probe;
        EXPECT_EQ (probe.getReferenceCount(), 2);
    }

    second.reset();
    {
        const Holder probe;
        // A count of 1 here means the probe alone holds it. The object the look-and-feels shared
        // was released when the last one went, and the probe holds a fresh one.
        EXPECT_EQ (probe.getReferenceCount(), 1) << "the last look-and-feel frees the registry";
    }

    // A look-and-feel created after that release gets a rebuilt, fully populated registry.
    const KaCLAF_Base third;
    EXPECT_EQ (third.getShapeRegistry().waveIcons.size(), 14u);
}
