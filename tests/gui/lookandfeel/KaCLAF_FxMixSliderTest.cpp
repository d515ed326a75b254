/*
 * Checks KaCLAF_FxMixSlider on a horizontal 0-to-1 slider named "D/W" with no text box: the
 * caption text and alpha by name and state, the layer colours in paint order, the geometry at 120
 * × 40, the line-thickness floor, the minimum value, and rebuilding when the size changes.
 * FxMixFixture is a gtest fixture built fresh for each TEST_F. It installs the look-and-feel with
 * one background colour and one bright colour for both track and thumb. It detaches the
 * look-and-feel in its destructor, before the members are destroyed. record() applies a
 * WidgetState only for the length of one paint. The look-and-feel stores its geometry while
 * painting, so getters are read after record().
 */
#include "gui/lookandfeel/KaCLAF_FxMixSlider.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
const juce::Colour base (0xff59bed2);
const juce::Colour background = base.withAlpha ((juce::uint8) 0x3f);
// The track and thumb share one colour, so the layer tests tell them apart only by position in the
// fill list.
const juce::Colour bright = katest::designBrighter (base, 0.3f).withAlpha ((juce::uint8) 0x8c);

struct FxMixFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaCLAF_FxMixSlider laf;
    juce::Slider slider{ "D/W" };

    FxMixFixture()
    {
        slider.setComponentID ("fxmix");
        slider.setLookAndFeel (&laf);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        // With no text box, the whole slider area goes to the look-and-feel's drawing.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setRange (0.0, 1.0, 0.01);
        // 0.5 puts the thumb at x 60, halfway along the 12-to-108 track.
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setColour (juce::Slider::backgroundColourId, background);
        slider.setColour (juce::Slider::trackColourId, bright);
        slider.setColour (juce::Slider::thumbColourId, bright);
        slider.setSize (120, 40);
    }
    ~FxMixFixture() override { slider.setLookAndFeel (nullptr); }

    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (slider, state);
        return katest::recordComponent (slider);
    }
};
} // namespace

TEST_F (FxMixFixture, CaptionByNameAndState)
{
    struct Case
    {
        const char* name;
        WidgetState state;
        const char* text;
        juce::uint8 alpha;
    };
    // Only the exact name "D/W" is expanded. "D/w" is drawn as it stands. Disabled replaces any
    // name with "----". The alpha is 0x7f at rest, 0xff under hover or press, and 0x4c when
    // disabled.
    const Case cases[]{
        { "D/W", WidgetState::rest, "Dry / Wet", 0x7f },
        { "D/W", WidgetState::hover, "Dry / Wet", 0xff },
        { "D/W", WidgetState::pressed, "Dry / Wet", 0xff },
        { "D/W", WidgetState::disabled, "----", 0x4c },
        { "D/w", WidgetState::rest, "D/w", 0x7f },
        { "Mix", WidgetState::hover, "Mix", 0xff },
        { "Mix", WidgetState::disabled, "----", 0x4c },
    };
    for (const auto& c : cases)
    {
        slider.setName (c.name);
        const auto rec = record (c.state);
        ASSERT_EQ (rec.texts.size(), 1u) << c.name;
        EXPECT_EQ (rec.texts[0].text, c.text) << c.name << " " << katest::toString (c.state);
        EXPECT_EQ (rec.texts[0].colour, bright.withAlpha (c.alpha)) << c.name << " " << katest::toString (c.state);
        EXPECT_NEAR (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 13.44f), 1.0e-4f);
        EXPECT_TRUE (rec.texts[0].font.isBold());
    }
}

TEST_F (FxMixFixture, LayersByState)
{
    const auto marks = bright.withAlpha ((juce::uint8) 0x99);
    // At rest the layers are background, value line and thumb. Hover adds the corner marks at
    // alpha 0x99. Disabled draws only the background.
    const std::pair<WidgetState, std::vector<juce::Colour>> cases[]{
        { WidgetState::rest, { background, bright, bright } },
        { WidgetState::hover, { background, bright, bright, marks } },
        { WidgetState::disabled, { background } },
    };
    for (const auto& [state, colours] : cases)
        EXPECT_EQ (record (state).fillColours(), colours) << katest::toString (state);

    // A really disabled slider under hover still gets only the background, so the disabled check
    // outranks hover.
    slider.setEnabled (false);
    EXPECT_EQ (record (WidgetState::hover).fillColours(), (std::vector<juce::Colour>{ background })) << "no marks when disabled";
    slider.setEnabled (true);
}

TEST_F (FxMixFixture, OneTwentyByFortyGeometry)
{
    const auto rec = record (WidgetState::hover);
    // The caption strip is 0.4 of the height: 0.4 × 40 = 16.
    EXPECT_EQ (laf.getCaptionStrip(), juce::Rectangle<int> (0, 0, 120, 16));
    // The thickness is 0.17 of the height: 0.17 × 40 = 6.8.
    EXPECT_FLOAT_EQ (laf.getLineThickness(), 6.8f);

    // JUCE insets the drawing area by its thumb radius (12 here); the line sits at 0.67 of the height.
    EXPECT_FLOAT_EQ (laf.getTrackLine().getStartY(), 0.67f * 40.0f);
    EXPECT_FLOAT_EQ (laf.getTrackLine().getStartX(), 12.0f);
    EXPECT_FLOAT_EQ (laf.getTrackLine().getEndX(), 108.0f);

    // Thumb: a disc of diameter 13.6 on the value point (value 0.5 is x 60).
    ASSERT_EQ (rec.fills.size(), 4u);
    EXPECT_NEAR (rec.fills[2].bounds.getWidth(), 13.6f, 1.0e-3f);
    EXPECT_NEAR (rec.fills[2].bounds.getCentreX(), 60.0f, 1.0e-3f);
    EXPECT_NEAR (rec.fills[2].bounds.getCentreY(), 26.8f, 1.0e-3f);

    // Twelve elements: each corner is one three-point bracket whose arms are 7.6 long, for example
    // from (1, 8.6) up to (1, 1).
    const auto e = katest::pathElements (laf.getCornerMarks());
    ASSERT_EQ (e.size(), 12u);
    EXPECT_EQ (e[0].points[0], juce::Point<float> (1.0f, 8.6f)) << "arms of 7.6";
    EXPECT_EQ (e[1].points[0], juce::Point<float> (1.0f, 1.0f));
    EXPECT_EQ (e[10].points[0], juce::Point<float> (119.0f, 39.0f));
    EXPECT_NEAR (e[11].points[0].x, 111.4f, 1.0e-4f);
}

TEST_F (FxMixFixture, ThicknessHasAFloorOfThree)
{
    slider.setSize (120, 10);
    record();
    // 0.17 × 10 would be 1.7, so the floor of 3 applies.
    EXPECT_FLOAT_EQ (laf.getLineThickness(), 3.0f);
}

TEST_F (FxMixFixture, AtTheMinimumTheValueLineHasNoLength)
{
    slider.setValue (0.0, juce::dontSendNotification);
    const auto rec = record();
    // With the value at the minimum, no hover and no marks, there are three layers. The value line
    // has zero length, and the thumb sits at the track's left end.
    ASSERT_EQ (rec.fills.size(), 3u);
    EXPECT_LT (rec.fills[1].bounds.getWidth(), 1.0e-3f) << "nothing to stroke";
    EXPECT_NEAR (rec.fills[2].bounds.getCentreX(), 12.0f, 1.0e-3f) << "thumb at the left end";
}

TEST_F (FxMixFixture, EverySizeChangeRebuilds)
{
    record();
    slider.setSize (120, 50);
    record();
    // At height 50 the caption strip is 0.4 × 50 = 20. Going back to 40 must give 16 again, so
    // every size change rebuilds the cache.
    EXPECT_EQ (laf.getCachedHeight(), 50);
    EXPECT_EQ (laf.getCaptionStrip().getHeight(), 20);
    slider.setSize (120, 40);
    record();
    EXPECT_EQ (laf.getCaptionStrip().getHeight(), 16);
}
