/*
 * Tests the numeric-box look and feel used for step-LFO slider boxes. The static displayFor turns
 * a slider name and value into display text and a font-height ratio. The fixture sets up a 60 x 20
 * rotary slider with no text box and a transparent background, then attaches the look and feel;
 * show sets the name, value and widget state, then records one paint. Further tests check the
 * drawn font and position, the bracket outline's geometry for each height and state, and that the
 * cached bracket path is rebuilt only when drawRotarySlider gets a new width or height.
 */
#include "gui/lookandfeel/KaModule_CLAF_NumbBoxSlider.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
// Both colours are set on the slider and expected back unchanged, or with only the alpha changed,
// in recordings.
const juce::Colour text (0xffd0d0d0), outline (0xffaaaaaa);

// Members are built in order: the default look and feel, then laf, then box. The destructor body
// detaches laf from box before any member is destroyed.
struct ModNumbBoxFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaModule_CLAF_NumbBoxSlider laf;
    // With NoTextBox, every piece of text in a recording comes from the look and feel.
    juce::Slider box{ juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

    // As the step-LFO control panel sets its boxes.
    ModNumbBoxFixture()
    {
        // The 0..15 range with step 1 suits the "Start " and "Size " cases; the drawing test
        // resets it to 0..1.
        box.setRange (0.0, 15.0, 1.0);
        // The alpha is zero, so the background paints nothing, and the bracket test expects
        // exactly one fill.
        box.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
        box.setColour (juce::Slider::textBoxTextColourId, text);
        box.setColour (juce::Slider::textBoxOutlineColourId, outline);
        box.setLookAndFeel (&laf);
        box.setSize (60, 20);
    }
    ~ModNumbBoxFixture() override { box.setLookAndFeel (nullptr); }

    // The name picks the text format. The scoped widget state lasts only while the single
    // recording is made.
    katest::Recording show (const juce::String& name, double value, WidgetState state = WidgetState::rest)
    {
        box.setName (name);
        box.setValue (value, juce::dontSendNotification);
        const katest::ScopedWidgetState scoped (box, state);
        return katest::recordComponent (box);
    }
};
} // namespace

TEST (KaModule_CLAF_NumbBoxSlider, TextByName)
{
    struct Case
    {
        const char* name;
        double value;
        const char* text;
        float points;
    };
    // In these cases, "Start " and "Size " show the value plus one (0 gives 1, 15 gives 16).
    // loopSpdHz shows 0.01 x 1000^value, so 0.75 gives 1.778. stepratemode2 runs from x0.1 to x1
    // over the lower half and from x1 to x20 over the upper half, so 0.75 gives 1 + 19 x 0.5 =
    // 10.5. Swing shows a three-digit percentage. Names must match exactly, case and trailing
    // space included, or the bare name is shown. Only stepratemode2 uses the 0.6 height ratio.
    const Case cases[]{
        { "Start ", 0.0, "Start  1", 0.65f },
        { "Start ", 15.0, "Start  16", 0.65f },
        { "Size ", 15.0, "Size  16", 0.65f },
        { "loopSpdHz", 0.0, "0.01Hz", 0.65f },
        { "loopSpdHz", 0.5, "0.316Hz", 0.65f }, // 0.01 x sqrt (1000) = 0.3162, kept to the millihertz
        { "loopSpdHz", 0.75, "1.778Hz", 0.65f },
        { "loopSpdHz", 1.0, "10Hz", 0.65f },
        { "stepratemode2", 0.0, "x0.1", 0.6f },
        { "stepratemode2", 0.25, "x0.55", 0.6f },
        { "stepratemode2", 0.5, "x1", 0.6f },
        { "stepratemode2", 0.75, "x10.5", 0.6f },
        { "stepratemode2", 0.9, "x16.19", 0.6f }, // floored, not rounded
        { "stepratemode2", 1.0, "x20", 0.6f },
        { "Swing", 0.0, "Swg : 000%", 0.65f },
        { "Swing", 0.05, "Swg : 005%", 0.65f },
        { "Swing", 0.29, "Swg : 029%", 0.65f }, // the percentage is rounded to single precision first
        { "Swing", 0.5, "Swg : 050%", 0.65f },
        { "Swing", 1.0, "Swg : 100%", 0.65f },
        { "start ", 3.0, "start ", 0.65f },
        { "Start", 3.0, "Start", 0.65f },
        { "Rate", 0.5, "Rate", 0.65f },
    };
    for (const auto& c : cases)
    {
        // displayFor is static and needs no slider, so these cases need no painting.
        const auto d = KaModule_CLAF_NumbBoxSlider::displayFor (c.name, c.value);
        EXPECT_EQ (d.text, c.text) << "'" << c.name << "' at " << c.value;
        EXPECT_FLOAT_EQ (d.pointHeightPerBoxHeight, c.points) << c.name;
    }
}

TEST_F (ModNumbBoxFixture, DrawnTextInRobotoBoldAtTruncatedPointHeights)
{
    struct Case
    {
        const char* name;
        double value;
        const char* text;
        float points;
    };
    // 20 high: int (0.65 x 20) = 13, int (0.6 x 20) = 12.
    const Case cases[]{
        { "Swing", 0.29, "Swg : 029%", 13.0f },
        { "stepratemode2", 0.5, "x1", 12.0f },
        { "Other", 0.0, "Other", 13.0f },
    };
    for (const auto& c : cases)
    {
        // Under the fixture's 0..15 range with step 1, values such as 0.29 and 0.5 would snap to
        // whole numbers before reaching the look and feel.
        box.setRange (0.0, 1.0);
        const auto rec = show (c.name, c.value);
        ASSERT_EQ (rec.texts.size(), 1u) << c.name;
        const auto& t = rec.texts[0];
        EXPECT_EQ (t.text, c.text);
        EXPECT_EQ (t.colour, text);
        EXPECT_EQ (t.font.getTypefaceName(), "Roboto Bold");
        EXPECT_TRUE (t.font.isBold());
        EXPECT_FLOAT_EQ (t.font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Medium", c.points)) << c.name;
        // The text is centred in the 60-wide box, at 30.
        EXPECT_NEAR (t.bounds.getCentreX(), 30.0f, 1.0f) << c.name;
    }
}

TEST_F (ModNumbBoxFixture, BracketsByHoverAndSize)
{
    struct Case
    {
        int height;
        WidgetState state;
        float arm, stroke;
        juce::uint8 alpha;
    };
    // At height 20 the arm is 6 and at height 11 it is 3. Hover and press multiply the rest stroke
    // by 1.8 (1.8 becomes 3.24, 1.0 becomes 1.8) and raise the alpha from 102 to fully opaque.
    const Case cases[]{
        { 20, WidgetState::rest, 6.0f, 1.8f, 102 },
        { 20, WidgetState::hover, 6.0f, 3.24f, 255 },
        { 20, WidgetState::pressed, 6.0f, 3.24f, 255 },
        { 11, WidgetState::rest, 3.0f, 1.0f, 102 },
        { 11, WidgetState::hover, 3.0f, 1.8f, 255 },
    };
    for (const auto& c : cases)
    {
        // Resizing before show makes the painted width and height differ from the last case's, so
        // the brackets are rebuilt for this height.
        box.setSize (60, c.height);
        const auto rec = show ("Size ", 2.0, c.state);
        const auto label = juce::String (c.height) + " " + katest::toString (c.state);
        ASSERT_EQ (rec.fills.size(), 1u) << label << ": the transparent background paints nothing";
        EXPECT_EQ (rec.fills[0].colour(), outline.withAlpha (c.alpha)) << label;
        // The stroke is centred on the path, so its bounds reach half a stroke past the box. At
        // height 20 and rest, x is -0.9 and the bottom is 20.9.
        EXPECT_NEAR (rec.fills[0].bounds.getX(), -c.stroke / 2.0f, 1.0e-3f) << label;
        EXPECT_NEAR (rec.fills[0].bounds.getBottom(), (float) c.height + c.stroke / 2.0f, 1.0e-3f) << label;

        // getBracketPath returns the cached path. Its 12 elements start at (0, arm), the third is
        // at (arm, 0), and the last ends at (60 - arm, height), the bottom-right arm.
        const auto e = katest::pathElements (laf.getBracketPath());
        ASSERT_EQ (e.size(), 12u) << label;
        EXPECT_EQ (e[0].points[0], juce::Point<float> (0.0f, c.arm)) << label;
        EXPECT_EQ (e[2].points[0], juce::Point<float> (c.arm, 0.0f)) << label;
        EXPECT_EQ (e[11].points[0], juce::Point<float> (60.0f - c.arm, (float) c.height)) << label;
    }
}

TEST_F (ModNumbBoxFixture, BracketsRebuiltOnASizeChangeOnly)
{
    (void) show ("Start ", 1.0);
    const auto first = laf.getBracketPath();

    // Same width and height arguments after the box grew: the cached brackets stay.
    box.setSize (90, 30);
    juce::Image image (juce::Image::ARGB, 90, 30, true);
    juce::Graphics g (image);
    // Calling drawRotarySlider directly with 60 x 20 while the component is 90 x 30 shows the
    // cache depends on the width and height passed in, not on the component's size.
    laf.drawRotarySlider (g, 0, 0, 60, 20, 0.0f, 0.0f, 1.0f, box);
    EXPECT_EQ (laf.getBracketPath(), first);

    box.setValue (7.0, juce::dontSendNotification);
    laf.drawRotarySlider (g, 0, 0, 60, 20, 0.0f, 0.0f, 1.0f, box);
    EXPECT_EQ (laf.getBracketPath(), first) << "a value change";

    // New 90 x 30 arguments rebuild the path, and the first point moves to (0, 9), an arm of 9 at
    // height 30.
    laf.drawRotarySlider (g, 0, 0, 90, 30, 0.0f, 0.0f, 1.0f, box);
    EXPECT_NE (laf.getBracketPath(), first);
    EXPECT_EQ (katest::pathElements (laf.getBracketPath())[0].points[0], juce::Point<float> (0.0f, 9.0f));
}
