/*
 * Checks the number-box look-and-feel, which turns a slider's name and value into one centred line
 * of text over a bracketed box. displayFor is a static table from exact names to a formatted
 * string and a font size, given as points per pixel of box height. The fixture draws an 80 by 20
 * slider through show, which sets the name, the value and the widget state before recording. Other
 * tests read the bracket path, stroke and build count that the look-and-feel keeps between draws
 * and rebuilds when the drawn size changes.
 */
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
// The outline colour has zero alpha, yet the brackets are expected in its RGB with an alpha chosen
// by hover state.
const juce::Colour text (0xff7fcddc), outline (0x00aaaaaa);

struct NumbBoxFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaTrivex_CLAF_NumbBoxSlider laf;
    juce::Slider box;

    NumbBoxFixture()
    {
        box.setLookAndFeel (&laf);
        box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        box.setRange (0.0, 1.0);
        box.setColour (juce::Slider::textBoxTextColourId, text);
        box.setColour (juce::Slider::textBoxOutlineColourId, outline);
        box.setSize (80, 20);
    }
    ~NumbBoxFixture() override { box.setLookAndFeel (nullptr); }

    // The name and value are set before the state is applied, and the state object lives only
    // until this function returns.
    katest::Recording show (const juce::String& name, double value, WidgetState state = WidgetState::rest)
    {
        box.setName (name);
        box.setValue (value, juce::dontSendNotification);
        const katest::ScopedWidgetState scoped (box, state);
        return katest::recordComponent (box);
    }
};
} // namespace

TEST (KaTrivex_CLAF_NumbBoxSlider, FormatTable)
{
    struct Case
    {
        const char* name;
        double value;
        const char* text;
        float points;
    };
    // Names must match exactly: "smth", "Smth " and "Q" are not in the table and just show the
    // name at 0.65. Gain, Attack and Release show value x 100 with no unit, while Reso, Drive and
    // the smoothing entries pad to three digits. LFO Rate is 0.01 x 2000 to the power of the
    // value, so 1.0 gives 20 Hz.
    const Case cases[]{
        { "LFO Rate", 0.0, "0.01Hz", 0.6f },
        { "LFO Rate", 0.5, "0.447Hz", 0.6f }, // 0.01 x sqrt (2000) = 0.44721, kept to the millihertz below
        { "LFO Rate", 1.0, "20Hz", 0.6f },
        { "Smth", 0.5, "Smth 50%", 0.6f },
        { "Percent", 0.29, "29%", 0.65f }, // not 28: the percentage is rounded to single precision first
        { "Percent", 0.0, "0%", 0.65f },
        { "Rnd Range", 1.0, "100%", 0.86f },
        { "Dual Smth", 0.5, "Smth : 050%", 0.65f },
        { "Dual Smth", 1.0, "Smth : 100%", 0.65f },
        { "Reso", 0.05, "Reso : 005", 0.65f },
        { "Drive", 1.0, "Drive : 100", 0.65f },
        { "Cutoff Smooth", 0.07, "Cutoff Smooth  :  007%", 0.65f },
        { "Gain", 0.5, "50", 0.65f },
        { "Attack", 0.5, "50", 0.65f },
        { "Release", 0.5, "50", 0.65f },
        { "smth", 0.5, "smth", 0.65f },
        { "Smth ", 0.5, "Smth ", 0.65f },
        { "Q", 0.5, "Q", 0.65f },
    };
    for (const auto& c : cases)
    {
        const auto d = KaTrivex_CLAF_NumbBoxSlider::displayFor (c.name, c.value);
        EXPECT_EQ (d.text, c.text) << c.name << " at " << c.value;
        EXPECT_FLOAT_EQ (d.pointHeightPerBoxHeight, c.points) << c.name;
    }
}

TEST_F (NumbBoxFixture, DrawnTextAndFont)
{
    struct Case
    {
        const char* name;
        double value;
        const char* text;
        float points;
    };
    const Case cases[]{
        { "LFO Rate", 0.5, "0.447Hz", 0.6f },
        { "Smth", 0.5, "Smth 50%", 0.6f },
        { "Dual Smth", 0.5, "Smth : 050%", 0.65f },
        { "Rnd Range", 1.0, "100%", 0.86f },
        { "Reso", 0.05, "Reso : 005", 0.65f },
        { "Release", 0.5, "50", 0.65f },
        { "Unknown", 0.5, "Unknown", 0.65f },
    };
    // The box is 20 pixels high, so the expected point size is the ratio times 20: 12 for LFO Rate
    // and 17.2 for Rnd Range.
    for (const auto& c : cases)
    {
        const auto rec = show (c.name, c.value);
        ASSERT_EQ (rec.texts.size(), 1u) << c.name;
        const auto& t = rec.texts[0];
        EXPECT_EQ (t.text, c.text) << c.name;
        EXPECT_EQ (t.colour, text) << c.name;
        // The context's own face (it names no key), sized on the em.
        EXPECT_EQ (t.font.getTypefaceName(), juce::Font().getTypefaceName()) << c.name;
        // Compares against fontHeightForPoints on the recorded face, so the check holds whatever
        // the default face measures.
        EXPECT_NEAR (t.font.getHeight(), KaCLAF_Base::fontHeightForPoints (t.font.getTypefaceName(), c.points * 20.0f), 1.0e-4f) << c.name;
        EXPECT_NEAR (t.bounds.getCentreX(), 40.0f, 1.0f) << c.name << " centred";
    }
}

TEST_F (NumbBoxFixture, NameOutsideTheTableIsSqueezedToThirtyPercentAtMost)
{
    const auto rec = show ("A name far too long for so small a box", 0.5);
    ASSERT_FALSE (rec.texts.empty());
    // A name outside the table is narrowed through horizontal scale, down to 0.3 and not below.
    EXPECT_GE (rec.texts[0].font.getHorizontalScale(), 0.3f);
    EXPECT_LT (rec.texts[0].font.getHorizontalScale(), 1.0f);
}

TEST_F (NumbBoxFixture, BoxAndBracketsByHover)
{
    struct Case
    {
        int height;
        WidgetState state;
        float arm, stroke;
        juce::uint8 alpha;
    };
    // The arm is 0.3 of the box height, 6 at 20 and 3 at 10. Hover or press multiplies the rest
    // stroke by 1.8, so 1.8 becomes 3.24 and 1.0 becomes 1.8. Disabled draws the same as rest.
    const Case cases[]{
        { 20, WidgetState::rest, 6.0f, 1.8f, 0x66 },
        { 20, WidgetState::hover, 6.0f, 3.24f, 0xff },
        { 20, WidgetState::pressed, 6.0f, 3.24f, 0xff },
        { 20, WidgetState::disabled, 6.0f, 1.8f, 0x66 },
        { 10, WidgetState::rest, 3.0f, 1.0f, 0x66 },
        { 10, WidgetState::hover, 3.0f, 1.8f, 0xff },
    };
    for (const auto& c : cases)
    {
        box.setSize (80, c.height);
        const auto rec = show ("Percent", 0.5, c.state);
        const auto label = juce::String (c.height) + " " + katest::toString (c.state);
        ASSERT_EQ (rec.fills.size(), 2u) << label;
        // The first fill covers the whole component, Kind::all, before the brackets are drawn.
        EXPECT_EQ (rec.fills[0].kind, katest::RecordedFill::Kind::all);
        EXPECT_EQ (rec.fills[0].colour(), juce::Colour (0xff2f3337)) << label;

        const auto& brackets = rec.fills[1];
        EXPECT_EQ (brackets.colour(), juce::Colour (0xffaaaaaa).withAlpha (c.alpha)) << label;
        // Mitred corners reach half the stroke beyond the box on every side.
        EXPECT_NEAR (brackets.bounds.getX(), -c.stroke / 2.0f, 1.0e-3f) << label;
        EXPECT_NEAR (brackets.bounds.getBottom(), (float) c.height + c.stroke / 2.0f, 1.0e-3f) << label;

        // Element 0 is the first L's start, element 2 its horizontal end, and element 11 the last
        // L's end at the bottom-right corner.
        const auto e = katest::pathElements (laf.getBracketPath());
        ASSERT_EQ (e.size(), 12u);
        EXPECT_EQ (e[0].points[0], juce::Point<float> (0.0f, c.arm)) << label;
        EXPECT_EQ (e[2].points[0], juce::Point<float> (c.arm, 0.0f)) << label << " horizontal arms also follow the height";
        EXPECT_EQ (e[11].points[0], juce::Point<float> (80.0f - c.arm, (float) c.height)) << label;
    }
}

TEST_F (NumbBoxFixture, SmoothBoxIsBlackWithAnOutlineOnlyWhileHovered)
{
    // Smth draws a black box with no brackets at rest, and hover adds frame fills in the text
    // colour at alpha 0x73.
    const auto rest = show ("Smth", 0.5);
    EXPECT_EQ (rest.allText(), "Smth 50%");
    ASSERT_EQ (rest.fills.size(), 1u) << "no frame";
    EXPECT_EQ (rest.fills[0].colour(), juce::Colours::black);

    const auto hover = show ("Smth", 0.5, WidgetState::hover);
    ASSERT_GE (hover.fills.size(), 2u);
    for (size_t i = 1; i < hover.fills.size(); ++i)
        EXPECT_EQ (hover.fills[i].colour(), text.withAlpha ((juce::uint8) 0x73));
    juce::Rectangle<float> frame;
    for (size_t i = 1; i < hover.fills.size(); ++i)
        frame = frame.isEmpty() ? hover.fills[i].bounds : frame.getUnion (hover.fills[i].bounds);
    EXPECT_EQ (frame, juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 20.0f)) << "one pixel inside the bounds";
}

TEST_F (NumbBoxFixture, DisabledBoxLooksTheSame)
{
    const auto enabled = show ("Reso", 0.3);
    const auto disabled = show ("Reso", 0.3, WidgetState::disabled);
    EXPECT_EQ (enabled.fillColours(), disabled.fillColours());
    EXPECT_EQ (enabled.allText(), disabled.allText());
}

TEST_F (NumbBoxFixture, BracketsAreBuiltOncePerSize)
{
    juce::Slider other ("Percent");
    other.setLookAndFeel (&laf);
    other.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    other.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    other.setSize (60, 10);

    show ("Percent", 0.5);
    show ("Percent", 0.7);
    // Two draws at the same size, differing only in value, build the geometry once.
    EXPECT_EQ (laf.getNumGeometryBuilds(), 1);
    // Alternating between the two sizes makes each of the four draws rebuild, so 1 + 4 = 5. The
    // last draw was the 80 by 20 box, hence the 1.8 stroke.
    for (int i = 0; i < 2; ++i)
    {
        (void) katest::recordComponent (other);
        show ("Percent", 0.5);
    }
    EXPECT_EQ (laf.getNumGeometryBuilds(), 5) << "every alternation rebuilds";
    EXPECT_FLOAT_EQ (laf.getBracketThickness(), 1.8f);
    other.setLookAndFeel (nullptr);
}
