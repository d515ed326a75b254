/*
 * Checks the flat knob look and feel on a 60 by 70 rotary slider named Time. Its colours come from
 * the slider's colour ids, which the fixture sets from one base colour. record() paints once under
 * a widget state, and the geometry getters then return what that paint cached. Tests compare the
 * ordered fill colours to see which layers each state draws. They check the value arc, the pointer
 * and the corner marks by bounds and path points.
 */
#include "gui/lookandfeel/KaTrivex_CLAF_FlatKnob.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour base (0xff59bed2);
// Each colour is the base with its own alpha; the value colour is first brightened by 0.4. Because
// the layers are drawn in these colours, tests can identify them by colour.
const juce::Colour marks = base.withAlpha ((juce::uint8) 0xb3);
const juce::Colour track = base.withAlpha ((juce::uint8) 0x38);
const juce::Colour value = katest::designBrighter (base, 0.4f).withAlpha ((juce::uint8) 0x8c);
const juce::Colour caption = base.withAlpha ((juce::uint8) 0x94);

struct FlatFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaTrivex_CLAF_FlatKnob laf;
    juce::Slider knob{ "Time" };

    FlatFixture()
    {
        knob.setLookAndFeel (&laf);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // The rotary range is 1.3 pi to 2.7 pi, so the middle value 0.5 points straight up at 2
        // pi.
        knob.setRotaryParameters (1.3f * pi, 2.7f * pi, false);
        knob.setRange (0.0, 1.0, 0.01);
        knob.setValue (0.5, juce::dontSendNotification);
        knob.setColour (juce::Slider::textBoxHighlightColourId, marks);
        knob.setColour (juce::Slider::textBoxOutlineColourId, track);
        knob.setColour (juce::Slider::trackColourId, value);
        knob.setColour (juce::Slider::textBoxTextColourId, caption);
        knob.setColour (juce::Slider::thumbColourId, katest::designBrighter (base, 0.35f));
        knob.setSize (60, 70);
    }
    ~FlatFixture() override { knob.setLookAndFeel (nullptr); }

    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (knob, state);
        return katest::recordComponent (knob);
    }
};
} // namespace

TEST_F (FlatFixture, GeometryOfASixtyBySeventyKnob)
{
    const auto rec = record();
    // The radius is 0.37 x 70 = 25.9. The pointer's length and thickness are 0.65 and 0.24 of it.
    // The caption strip is the top 14 pixels.
    EXPECT_FLOAT_EQ (laf.getKnobRadius(), 25.9f);
    EXPECT_EQ (laf.getKnobCentre(), juce::Point<float> (30.0f, 43.4f));
    EXPECT_FLOAT_EQ (laf.getPointerLength(), 0.65f * 25.9f);
    EXPECT_FLOAT_EQ (laf.getPointerThickness(), 0.24f * 25.9f);
    EXPECT_EQ (laf.getCaptionStrip(), juce::Rectangle<int> (0, 0, 60, 14));

    // Track radius 23.31, stroke 6.48: its top lies at 43.4 - 23.31 - 3.24.
    const auto trackBounds = laf.getTrackOutline().getBounds();
    // Here 23.31 is 0.9 x 25.9 and 6.48 is 0.108 x the 60-pixel width. The stroke reaches half its
    // width, 3.24, beyond the radius.
    EXPECT_NEAR (trackBounds.getY(), 43.4f - 23.31f - 3.24f, 1.0e-2f);
    EXPECT_NEAR (trackBounds.getCentreX(), 30.0f, 1.0e-2f);

    // Thumb: margin int (12.0) = 12 on each side of the track's width.
    EXPECT_NEAR (laf.getThumbArea().getWidth(), trackBounds.getWidth() - 24.0f, 1.0e-3f);
    // The thumb area shares its centre with the knob, whatever its size.
    EXPECT_EQ (laf.getThumbArea().getCentre(), laf.getKnobCentre());

    // There are twelve elements, three per corner. The bottom corners sit at y 69, and the
    // right-hand arms reach back from 60 to 60 - 8 = 52.
    const auto e = katest::pathElements (laf.getCornerMarks());
    ASSERT_EQ (e.size(), 12u);
    EXPECT_EQ (e[0].points[0], juce::Point<float> (0.0f, 22.0f)) << "arms of 8 from y 14";
    EXPECT_EQ (e[1].points[0], juce::Point<float> (0.0f, 14.0f));
    EXPECT_EQ (e[2].points[0], juce::Point<float> (8.0f, 14.0f));
    EXPECT_EQ (e[4].points[0], juce::Point<float> (0.0f, 69.0f));
    EXPECT_EQ (e[11].points[0], juce::Point<float> (52.0f, 69.0f));

    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Time");
    // The caption is bold at 11.62 points, drawn in the base colour at alpha 0xb3.
    EXPECT_NEAR (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 11.62f), 1.0e-4f);
    EXPECT_TRUE (rec.texts[0].font.isBold());
    EXPECT_EQ (rec.texts[0].colour, base.withAlpha ((juce::uint8) 0xb3));
}

TEST_F (FlatFixture, LayersByState)
{
    // At rest and when disabled, the disc and the ring use the value colour at two alphas. Under
    // hover or press, marks come first, followed by a solid disc and a dark pointer before the
    // value arc.
    const auto disc = value.withAlpha ((juce::uint8) 0xb3), ring = value.withAlpha ((juce::uint8) 0x33);
    struct Case
    {
        WidgetState state;
        std::vector<juce::Colour> fills;
        const char* text;
        juce::uint8 textAlpha;
    };
    // Disabled drops the value arc, replaces the caption with ---- and lowers its alpha from 0xb3
    // to 0x66.
    const Case cases[]{
        { WidgetState::hover, { marks, track, disc, juce::Colour (0xaf000000), value }, "Time", 0xb3 },
        { WidgetState::pressed, { marks, track, disc, juce::Colour (0xaf000000), value }, "Time", 0xb3 },
        { WidgetState::rest, { track, ring, ring, value }, "Time", 0xb3 },
        { WidgetState::disabled, { track, ring, ring }, "----", 0x66 },
    };
    for (const auto& c : cases)
    {
        const auto rec = record (c.state);
        EXPECT_EQ (rec.fillColours(), c.fills) << katest::toString (c.state);
        EXPECT_EQ (rec.allText(), c.text) << katest::toString (c.state);
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, base.withAlpha (c.textAlpha)) << katest::toString (c.state);
    }

    // The enabled flag gates the hover layers: a disabled knob under the mouse draws like the
    // disabled state.
    knob.setEnabled (false);
    EXPECT_EQ (record (WidgetState::hover).fillColours(), (std::vector<juce::Colour>{ track, ring, ring })) << "no marks under the mouse when disabled";
    knob.setEnabled (true);

    // The slider is still enabled, so its own name of ---- keeps the full caption alpha and the
    // value arc.
    knob.setName ("----");
    const auto named = record();
    EXPECT_EQ (named.texts[0].colour, base.withAlpha ((juce::uint8) 0xb3)) << "a name of ---- is still enabled";
    EXPECT_EQ (named.fillColours().back(), value);
}

TEST_F (FlatFixture, ValueArcRunsFromTheStartAngle)
{
    // Sets the value and returns the last fill, which is the value arc while the knob is enabled.
    const auto arcOf = [&] (double v)
    {
        knob.setValue (v, juce::dontSendNotification);
        return record().fills.back();
    };
    const auto full = arcOf (1.0);
    EXPECT_EQ (full.colour(), value);
    const auto trackBounds = laf.getTrackOutline().getBounds();
    EXPECT_NEAR (full.bounds.getX(), trackBounds.getX(), 1.0e-2f) << "at the end value the arc covers the fixed track";
    EXPECT_NEAR (full.bounds.getY(), trackBounds.getY(), 1.0e-2f);
    EXPECT_NEAR (full.bounds.getBottom(), trackBounds.getBottom(), 1.0e-2f);
    EXPECT_NEAR (full.bounds.getWidth(), laf.getTrackOutline().getBounds().getWidth(), 1.0e-2f);

    const auto empty = arcOf (0.0);
    // At value 0 there is no sweep, so the arc's width is no more than the 6.48 stroke of its
    // round cap.
    EXPECT_LT (empty.bounds.getWidth(), 0.108f * 60.0f + 1.0e-2f) << "no sweep: only the round cap";

    // The pointer points at the value angle: at 0.5 straight up, reaching 0.33 r above the centre.
    knob.setValue (0.5, juce::dontSendNotification);
    const auto hover = record (WidgetState::hover);
    // Under hover the pointer is the fourth fill, after marks, track and disc. Its bar also
    // extends 0.32 r below the centre.
    const auto& pointer = hover.fills[3];
    EXPECT_NEAR (pointer.bounds.getY(), 43.4f - 0.33f * 25.9f, 1.0e-3f);
    EXPECT_NEAR (pointer.bounds.getBottom(), 43.4f + 0.32f * 25.9f, 1.0e-3f);
    EXPECT_NEAR (pointer.bounds.getWidth(), 0.24f * 25.9f, 1.0e-3f);
}

TEST_F (FlatFixture, ThumbAreaCollapsesToTheCentre)
{
    // At 200 x 20 the track's width minus the 24-pixel margin would be negative, so the thumb area
    // becomes zero wide at the knob centre.
    knob.setSize (200, 20);
    const auto rec = record (WidgetState::hover);
    EXPECT_EQ (laf.getThumbArea().getWidth(), 0.0f);
    EXPECT_EQ (laf.getThumbArea().getCentre(), laf.getKnobCentre());
    EXPECT_EQ (rec.fillColours()[3], juce::Colour (0xaf000000)) << "the pointer is still drawn";
}

TEST_F (FlatFixture, EverySizeChangeRebuilds)
{
    record();
    knob.setSize (60, 80);
    record();
    EXPECT_EQ (laf.getCachedHeight(), 80);
    // Shrinking back to 70 restores the first centre, so the cache is rebuilt on every change, not
    // only when growing.
    knob.setSize (60, 70);
    record();
    EXPECT_EQ (laf.getCachedHeight(), 70);
    EXPECT_EQ (laf.getKnobCentre(), juce::Point<float> (30.0f, 43.4f));
}
