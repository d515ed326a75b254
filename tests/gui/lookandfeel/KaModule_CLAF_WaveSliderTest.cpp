/*
 * Checks how the wave-slider look and feel paints one vertical 20 by 100 step. show() puts a key
 * in the text-value suffix and the level in the value, then records one paint. Each test checks
 * the recorded fills by colour, bounds or path. The key chooses the shape drawn over the
 * background tint: a line, a gradient block or a triangle.
 */
#include "gui/lookandfeel/KaModule_CLAF_WaveSlider.h"
#include "support/GuiRender.h"
#include "support/LookAndFeelRig.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
// Every expected colour is derived from this thumb colour (brighter, darker or tinted), so no
// literal colours are written in the expectations.
const juce::Colour thumb = juce::Colour (0xff59bed2).brighter (0.3f);

// One step as the step panels set it up: 20 x 100, level range 0..1.
struct WaveSliderFixture : ::testing::Test
{
    KaModule_CLAF_WaveSlider laf;
    juce::Slider step{ juce::Slider::LinearVertical, juce::Slider::NoTextBox };

    WaveSliderFixture()
    {
        step.setRange (0.0, 1.0);
        step.setColour (juce::Slider::thumbColourId, thumb);
        // The destructor clears this pointer again before the members are destroyed.
        step.setLookAndFeel (&laf);
        step.setSize (20, 100);
    }
    ~WaveSliderFixture() override { step.setLookAndFeel (nullptr); }

    // The value is set without notifications. recordComponent then paints the slider once and
    // returns its fills and image.
    katest::Recording show (const juce::String& key, double level)
    {
        step.setTextValueSuffix (key);
        step.setValue (level, juce::dontSendNotification);
        return katest::recordComponent (step);
    }

    // Expected background tint: the colour darkened by 0.1, with its alpha replaced by 0x21.
    static juce::Colour tintOf (juce::Colour c) { return c.darker (0.1f).withAlpha ((juce::uint8) 0x21); }
};
} // namespace

// At level 0 only the tint and a line are drawn. The line spans the full width with thickness
// 0.035 x 20 = 0.7, centred at 100 - 2 = 98.
TEST_F (WaveSliderFixture, LevelZeroIsAFlatLineTwoPixelsAboveTheBottom)
{
    const auto rec = show ("12", 0.0);
    ASSERT_EQ (rec.fills.size(), 2u) << "tint and line, no block";
    EXPECT_EQ (rec.fills[0].colour(), tintOf (thumb));
    EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 20.0f, 100.0f));

    const auto& line = rec.fills[1];
    EXPECT_EQ (line.colour(), thumb.brighter (0.1f));
    EXPECT_NEAR (line.bounds.getCentreY(), 98.0f, 1.0e-4f);
    EXPECT_NEAR (line.bounds.getHeight(), 0.035f * 20.0f, 1.0e-4f);
    EXPECT_NEAR (line.bounds.getX(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (line.bounds.getRight(), 20.0f, 1.0e-4f);

    // With range -1..1, a value of -0.5 sits at position 0.25. Since its image still matches level
    // 0 in range 0..1, the drawing uses the value, and anything below zero is drawn as 0.
    step.setRange (-1.0, 1.0);
    EXPECT_TRUE (katest::imagesEqual (show ("12", -0.5).image, rec.image)) << "negative levels draw as 0";
}

// At level 1 the block is the middle fill, between the tint and the line. It hangs one pixel past
// each side (x -1, width 22) and runs from top to bottom.
TEST_F (WaveSliderFixture, FullBlockReachesTheTopAndOverhangsEachSide)
{
    const auto rec = show ("12", 1.0);
    ASSERT_EQ (rec.fills.size(), 3u);
    const auto& block = rec.fills[1];
    ASSERT_TRUE (block.isGradient());
    EXPECT_EQ (block.bounds, juce::Rectangle<float> (-1.0f, 0.0f, 22.0f, 100.0f));

    const auto& gradient = *block.fill.gradient;
    EXPECT_FALSE (gradient.isRadial);
    // The gradient runs down the centre column x 10 from y 0 to y 100. It fades from the
    // brightened thumb at alpha 0x5e to the darkened thumb at alpha 0x0a.
    EXPECT_EQ (gradient.point1, juce::Point<float> (10.0f, 0.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (10.0f, 100.0f));
    EXPECT_EQ (gradient.getColourAtPosition (0.0), thumb.brighter (0.1f).withAlpha ((juce::uint8) 0x5e));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), thumb.darker (0.1f).withAlpha ((juce::uint8) 0x0a));
    EXPECT_EQ (rec.fills[2].colour(), thumb.brighter (0.1f));
}

TEST_F (WaveSliderFixture, TriangleApexAtHalfLevel)
{
    // Key 2 selects a triangle instead of a block; only its apex point is checked.
    const auto rec = show ("2", 0.5);
    ASSERT_EQ (rec.fills.size(), 3u);
    const auto elements = katest::pathElements (rec.fills[1].path);
    ASSERT_GE (elements.size(), 3u);
    EXPECT_EQ (elements[1].points[0], juce::Point<float> (10.0f, 50.0f)) << "apex (W / 2, int (H x 0.5))";
}

TEST_F (WaveSliderFixture, EmptyOrUnknownSuffixShowsTheTintAlone)
{
    // The empty suffix, an out-of-set number, a negative, a letter and a leading zero all draw
    // only the tint, at level 0 and at 0.5.
    for (auto* key : { "", "13", "-1", "x", "02" })
        for (auto level : { 0.0, 0.5 })
        {
            const auto rec = show (key, level);
            ASSERT_EQ (rec.fills.size(), 1u) << "'" << key << "' at " << level;
            EXPECT_EQ (rec.fills[0].colour(), tintOf (thumb));
        }
}

// Colours are read at each paint: after one paint with the old colour, changing thumbColourId
// alters both the tint and the line on the next paint.
TEST_F (WaveSliderFixture, ThumbColourChangeShowsAtTheNextPaint)
{
    (void) show ("4", 0.7);
    const juce::Colour other (0xffd25959);
    step.setColour (juce::Slider::thumbColourId, other);
    const auto rec = show ("4", 0.7);
    ASSERT_EQ (rec.fills.size(), 3u);
    EXPECT_EQ (rec.fills[0].colour(), tintOf (other));
    EXPECT_EQ (rec.fills[2].colour(), other.brighter (0.1f));
}
