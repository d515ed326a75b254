/*
 * Tests for KaCLAF_ChevronIcon. They check that its embedded path data is exactly the serialised
 * left chevron and the mirrored right one, that only the texts "<" and ">" count as chevrons, and
 * that fillFitted scales the icon uniformly into an area and centres it. The reference outline is
 * rebuilt here from its point list and written with juce::Path::writePathToStream, so the byte
 * comparison ties the embedded data to these coordinates.
 */
#include "gui/lookandfeel/KaCLAF_ChevronIcon.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
// The left chevron from its point list; the right one with every x mirrored to 582 - x.
juce::Path chevronFromPoints (bool right)
{
    // Mirroring every x within the 582-wide box flips the direction and keeps the bounds at 0 to
    // 582.
    const auto x = [right] (float v)
    { return right ? 582.0f - v : v; };
    juce::Path p;
    // The outline starts and ends at (582, 83), so closeSubPath adds an edge of zero length.
    p.startNewSubPath (x (582), 83);
    p.quadraticTo (x (582), 96, x (572), 106);
    p.lineTo (x (179), 499);
    p.lineTo (x (572), 892);
    p.quadraticTo (x (582), 902, x (582), 915);
    p.quadraticTo (x (582), 928, x (572), 938);
    p.lineTo (x (522), 988);
    p.quadraticTo (x (512), 998, x (499), 998);
    p.quadraticTo (x (486), 998, x (476), 988);
    p.lineTo (x (10), 522);
    p.quadraticTo (x (0), 512, x (0), 499);
    p.quadraticTo (x (0), 486, x (10), 476);
    p.lineTo (x (476), 10);
    p.quadraticTo (x (486), 0, x (499), 0);
    p.quadraticTo (x (512), 0, x (522), 10);
    p.lineTo (x (572), 60);
    p.quadraticTo (x (582), 70, x (582), 83);
    p.closeSubPath();
    return p;
}
} // namespace

TEST (KaCLAF_ChevronIcon, DataIsThePointListAsJucePathData)
{
    for (auto right : { false, true })
    {
        const auto name = right ? "right" : "left";
        const auto icon = right ? KaCLAF_ChevronIcon::chevronRightPathData() : KaCLAF_ChevronIcon::chevronLeftPathData();
        juce::MemoryOutputStream expected;
        chevronFromPoints (right).writePathToStream (expected);
        // Both sizes are checked before memcmp, so it never reads past either buffer.
        ASSERT_EQ (expected.getDataSize(), 236u) << name;
        ASSERT_EQ (icon.numBytes, 236u) << name;
        EXPECT_EQ (std::memcmp (expected.getData(), icon.data, 236), 0) << name;

        const auto loaded = KaCLAF_ChevronIcon::load (right);
        EXPECT_TRUE (loaded.isUsingNonZeroWinding()) << name;
        EXPECT_EQ (loaded.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 582.0f, 998.0f)) << name;
        EXPECT_EQ (katest::countSubPaths (loaded), 1) << name;
    }

    const auto left = KaCLAF_ChevronIcon::load (false), right = KaCLAF_ChevronIcon::load (true);
    // At mid-height, x = 20 lies inside the left point, while x = 300 falls in the notch between
    // the two arms.
    EXPECT_TRUE (left.contains (20.0f, 499.0f)) << "the left chevron points left";
    EXPECT_FALSE (left.contains (300.0f, 499.0f)) << "and is open on the right";
    EXPECT_TRUE (right.contains (562.0f, 499.0f));
}

TEST (KaCLAF_ChevronIcon, OnlyTheExactTextsAreChevrons)
{
    struct Case
    {
        const char* text;
        bool chevron, right;
    };
    for (auto c : { Case{ "<", true, false }, Case{ ">", true, true }, Case{ "<<", false, false }, Case{ "< ", false, false }, Case{ " >", false, false }, Case{ "", false, false } })
    {
        // right starts as the opposite of the expected value, so a match proves that isChevronText
        // wrote it. It is checked only for real chevrons.
        bool right = !c.right;
        EXPECT_EQ (KaCLAF_ChevronIcon::isChevronText (c.text, right), c.chevron) << "'" << c.text << "'";
        if (c.chevron)
        {
            EXPECT_EQ (right, c.right) << c.text;
        }
    }
}

TEST (KaCLAF_ChevronIcon, FittedUniformlyAndCentredNothingInAnEmptyArea)
{
    struct Case
    {
        juce::Rectangle<int> area;
        bool drawn;
        float left, right; // expected x span when drawn
    };
    // These are the icon widths when its 998-unit height is scaled to 14 and 10 pixels: 14 × 582 /
    // 998 ≈ 8.16 and 10 × 582 / 998 ≈ 5.83.
    const auto w14 = 14.0f * 582.0f / 998.0f, w10 = 10.0f * 582.0f / 998.0f;
    const Case cases[]{
        { { 2, 3, 26, 14 }, true, 15.0f - 0.5f * w14, 15.0f + 0.5f * w14 }, // 10.92 .. 19.08
        { { 2, 5, 26, 10 }, true, 15.0f - 0.5f * w10, 15.0f + 0.5f * w10 }, // 12.08 .. 17.92
        { { 2, 3, 0, 14 }, false, 0, 0 },
        { { 2, 1, 26, 0 }, false, 0, 0 },
    };
    // Each drawn area is centred at x = 2 + 26 / 2 = 15, so the first case spans 15 ± 4.08.
    for (auto c : cases)
    {
        const auto rec = katest::recordCall (30, 20, [&] (juce::Graphics& g)
                                             {
            g.setColour (juce::Colours::white);
            KaCLAF_ChevronIcon::fillFitted (g, false, c.area); });
        // An area with zero width or zero height must produce no fill and no opaque pixel.
        ASSERT_EQ (rec.fills.size(), c.drawn ? 1u : 0u) << c.area.toString();
        EXPECT_EQ (katest::countOpaquePixels (rec.image, { 0, 0, 30, 20 }) > 0, c.drawn) << c.area.toString();
        if (!c.drawn)
            continue;
        EXPECT_NEAR (rec.fills[0].bounds.getX(), c.left, 1.0e-3f);
        EXPECT_NEAR (rec.fills[0].bounds.getRight(), c.right, 1.0e-3f);
        // In these wide areas the height limits the scale, so the icon spans the area's full
        // height.
        EXPECT_NEAR (rec.fills[0].bounds.getY(), (float) c.area.getY(), 1.0e-3f);
        EXPECT_NEAR (rec.fills[0].bounds.getBottom(), (float) c.area.getBottom(), 1.0e-3f);
    }
}
