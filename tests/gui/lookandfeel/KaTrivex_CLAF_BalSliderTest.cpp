/*
 * Checks the balance-slider look and feel on a horizontal 200 by 50 slider named Balance. It
 * covers both the recorded paint and the geometry the look and feel keeps from it. record() paints
 * once, optionally under a simulated hover, pressed or disabled state. getTextStrip,
 * getLineThickness and getLine return values from the last paint, so they are read only after a
 * record() call. The paint holds three texts (the name and the captions F1 and F2) and two fills:
 * a line with rounded ends and a triangular marker at the value.
 */
#include "gui/lookandfeel/KaTrivex_CLAF_BalSlider.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
const juce::Colour base (0xff59bed2), line (0xff000000);

struct BalFixture : ::testing::Test
{
    // Being declared first, it is constructed before and destroyed after the look and feel and the
    // slider.
    const katest::ScopedDefaultLookAndFeel embedded;
    KaTrivex_CLAF_BalSlider laf;
    juce::Slider slider{ "Balance" };

    BalFixture()
    {
        slider.setLookAndFeel (&laf);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setColour (juce::Slider::backgroundColourId, line);
        slider.setColour (juce::Slider::thumbColourId, base);
        slider.setColour (juce::Slider::trackColourId, line);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcfcfcf));
        slider.setSize (200, 50);
    }
    ~BalFixture() override { slider.setLookAndFeel (nullptr); }

    // The simulated state lasts as long as the scoped object, which is this single recording.
    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (slider, state);
        return katest::recordComponent (slider);
    }
};
} // namespace

TEST_F (BalFixture, TwoHundredByFiftyWorkedExample)
{
    // JUCE hands over the area (12, 0, 176, 50); value 0.5 sits at x 100.
    const auto rec = record();
    // The text strip is the top 16 pixels at full width. The thickness has reached its cap of 5 at
    // height 50. The line runs across JUCE's slider area at mid-height 25.
    EXPECT_EQ (laf.getTextStrip(), juce::Rectangle<int> (0, 0, 200, 16));
    EXPECT_FLOAT_EQ (laf.getLineThickness(), 5.0f);
    EXPECT_EQ (laf.getLine(), juce::Line<float> (12.0f, 25.0f, 188.0f, 25.0f));

    ASSERT_EQ (rec.texts.size(), 3u);
    EXPECT_EQ (rec.allText(), "Balance|F1|F2");
    // The name is drawn bold at 15.2 points in a fixed grey, centred over x 100. Both captions are
    // bold at 16 points in a second fixed grey.
    EXPECT_NEAR (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 15.2f), 1.0e-4f);
    EXPECT_EQ (rec.texts[0].colour, juce::Colour (0xffa0a0a0));
    EXPECT_NEAR (rec.texts[0].bounds.getCentreX(), 100.0f, 1.0f);
    for (size_t i : { 1u, 2u })
    {
        EXPECT_NEAR (rec.texts[i].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 16.0f), 1.0e-4f);
        EXPECT_EQ (rec.texts[i].colour, juce::Colour (0xffc5c5c5));
        EXPECT_TRUE (rec.texts[i].font.isBold());
    }
    // The captions are aligned in an area 3 pixels wider than the line on each side: the left one
    // starts at 12 - 3 = 9 and the right one ends at 188 + 3 = 191.
    EXPECT_NEAR (rec.texts[1].bounds.getX(), 9.0f, 0.5f) << "caption area (9, 0, 182, 16)";
    EXPECT_NEAR (rec.texts[2].bounds.getRight(), 191.0f, 0.5f);

    ASSERT_EQ (rec.fills.size(), 2u);
    EXPECT_EQ (rec.fills[0].colour(), line);
    // The rounded ends reach half the thickness past the line ends (12 - 2.5 = 9.5), and the
    // stroke spans 25 plus or minus 2.5 vertically.
    EXPECT_NEAR (rec.fills[0].bounds.getX(), 12.0f - 2.5f, 1.0e-3f) << "rounded ends";
    EXPECT_NEAR (rec.fills[0].bounds.getY(), 22.5f, 1.0e-3f);
    EXPECT_NEAR (rec.fills[0].bounds.getBottom(), 27.5f, 1.0e-3f);

    EXPECT_EQ (rec.fills[1].colour(), base);
    const auto marker = katest::pathElements (rec.fills[1].path);
    ASSERT_GE (marker.size(), 3u);
    // The marker has a base 10 wide at y 40, centred on the value position x 100, with its apex at
    // y 29.
    EXPECT_EQ (marker[0].points[0], juce::Point<float> (95.0f, 40.0f));
    EXPECT_EQ (marker[1].points[0], juce::Point<float> (100.0f, 29.0f));
    EXPECT_EQ (marker[2].points[0], juce::Point<float> (105.0f, 40.0f));
}

TEST_F (BalFixture, ThicknessFollowsTheDrawingHeightUpToFive)
{
    // Each expected thickness is 0.15 x height, capped at 5: 20 gives 3, 30 gives 4.5, and 34
    // gives 5.1, capped to 5. The 30 case comes last, so the thickness must also fall again after
    // the cap.
    for (auto [h, t] : { std::pair{ 20, 3.0f }, std::pair{ 34, 5.0f }, std::pair{ 60, 5.0f }, std::pair{ 30, 4.5f } })
    {
        slider.setSize (200, h);
        record();
        EXPECT_NEAR (laf.getLineThickness(), t, 1.0e-5f) << h;
    }
}

TEST_F (BalFixture, NameColourFollowsTheMouseEvenWhenDisabled)
{
    struct Case
    {
        WidgetState state;
        bool enabled;
        juce::Colour name;
    };
    // The name takes the thumb colour whenever the widget state is hover or pressed, even with the
    // slider disabled. Only rest and the disabled state keep the grey, and the two fills stay the
    // same in every case.
    const Case cases[]{
        { WidgetState::rest, true, juce::Colour (0xffa0a0a0) },
        { WidgetState::hover, true, base },
        { WidgetState::pressed, true, base },
        { WidgetState::hover, false, base },
        { WidgetState::disabled, false, juce::Colour (0xffa0a0a0) },
    };
    for (auto c : cases)
    {
        slider.setEnabled (c.enabled);
        const auto rec = record (c.state);
        ASSERT_EQ (rec.texts.size(), 3u);
        EXPECT_EQ (rec.texts[0].colour, c.name) << katest::toString (c.state) << " enabled " << c.enabled;
        EXPECT_EQ (rec.fillColours(), (std::vector<juce::Colour>{ line, base })) << "line and marker always";
    }
    slider.setEnabled (true);
}

// The cached geometry is rebuilt when the height alone or the width alone changes. At height 30
// the strip is 30 - 20 = 10 high, and at width 150 the line ends at 150 - 12 = 138.
TEST_F (BalFixture, EitherSideAloneRebuilds)
{
    record();
    slider.setSize (200, 30);
    record();
    EXPECT_EQ (laf.getTextStrip(), juce::Rectangle<int> (0, 0, 200, 30 - 20));
    slider.setSize (150, 30);
    record();
    EXPECT_EQ (laf.getTextStrip().getWidth(), 150);
    EXPECT_FLOAT_EQ (laf.getLine().getEndX(), 150.0f - 12.0f);
}
