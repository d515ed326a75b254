/*
 * Checks the mod-knob look and feel on a 40 by 40 rotary slider named 1, coloured by
 * colourAsPanel. record() paints the whole slider under a widget state. drawInto calls
 * drawRotarySlider directly at any size with the position fixed at 0.5, so geometry can change
 * without resizing the slider. The ring is split at top and bottom, the value arc grows from 12
 * o'clock toward either side, and the static valueArcAngles gives its angles relative to the top.
 * The geometry getters hold what the last draw cached.
 */
#include "gui/lookandfeel/KaTrivex_CLAF_ModKnob.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour base (0xff59bed2);

// Colours as the depth-knob panel sets them from the default base colour (after a colour update).
void colourAsPanel (juce::Slider& s)
{
    // The expected colours follow from these. The ring is the base at alpha 0x4c, and the arc and
    // hovered name are the base brightened by 0.1 (the arc at alpha 0xc5). The marks are the
    // alpha-0x4c base brightened by 0.3.
    s.setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x4c));
    s.setColour (juce::Slider::trackColourId, katest::designBrighter (base, 0.1f));
    s.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff969696));
    s.setColour (juce::Slider::textBoxHighlightColourId, base.withAlpha ((juce::uint8) 0x4c));
    s.setColour (juce::Slider::thumbColourId, katest::designBrighter (base, 0.1f));
    s.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::white);
}

struct ModKnobFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaTrivex_CLAF_ModKnob laf;
    juce::Slider knob{ "1" };

    ModKnobFixture()
    {
        knob.setLookAndFeel (&laf);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // The rotary range is 1.05 pi to 2.95 pi, so the middle value 0.5 points straight up at 2
        // pi.
        knob.setRotaryParameters (1.05f * pi, 2.95f * pi, false);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5, juce::dontSendNotification);
        colourAsPanel (knob);
        knob.setSize (40, 40);
    }
    ~ModKnobFixture() override { knob.setLookAndFeel (nullptr); }

    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (knob, state);
        return katest::recordComponent (knob);
    }

    // The recording is w x h, and the area, angles and position 0.5 are passed straight to
    // drawRotarySlider. The cached geometry therefore follows these sizes rather than the slider's
    // bounds.
    katest::Recording drawInto (int w, int h)
    {
        return katest::recordCall (w, h, [&] (juce::Graphics& g)
                                   { laf.drawRotarySlider (g, 0, 0, w, h, 0.5f, 1.05f * pi, 2.95f * pi, knob); });
    }
};
} // namespace

TEST_F (ModKnobFixture, GeometryOfAFortyByFortyKnob)
{
    const auto rec = record();
    // For 40 x 40 the radius is 40 / 2 - 2 = 18 and the arc box is the circle's square. The label
    // area is the middle 24 x 24, and the mark thickness is 0.07 x 40 = 2.8.
    EXPECT_FLOAT_EQ (laf.getRadius(), 18.0f);
    EXPECT_EQ (laf.getCentre(), juce::Point<float> (20.0f, 20.0f));
    EXPECT_EQ (laf.getArcBox(), juce::Rectangle<float> (2.0f, 2.0f, 36.0f, 36.0f));
    EXPECT_EQ (laf.getLabelArea(), juce::Rectangle<int> (8, 8, 24, 24));
    EXPECT_FLOAT_EQ (laf.getMarkThickness(), 2.8f);
    // The marks form four corners of three points each, with arms 7 pixels long.
    const auto marks = katest::pathElements (laf.getCornerMarks());
    ASSERT_EQ (marks.size(), 12u);
    EXPECT_EQ (marks[0].points[0], juce::Point<float> (0.0f, 7.0f));
    EXPECT_EQ (marks[2].points[0], juce::Point<float> (7.0f, 0.0f));
    EXPECT_EQ (marks[11].points[0], juce::Point<float> (33.0f, 40.0f));

    // The ring lies between 0.74 r (13.32) and r, split at the top and the bottom.
    ASSERT_FALSE (rec.fills.empty());
    // At rest the ring is the first fill; its outer radius of 18 puts its bounds at x 2 to 38.
    const auto& ring = rec.fills[0];
    // JUCE draws arcs as chords every 0.05 rad: the extremes can fall short by r (1 - cos 0.025).
    EXPECT_NEAR (ring.bounds.getX(), 2.0f, 0.01f);
    EXPECT_NEAR (ring.bounds.getRight(), 38.0f, 0.01f);
    // Samples at 15.5 fall between the inner edge at 13.32 and the outer edge at 18.
    EXPECT_TRUE (ring.path.contains (20.0f - 15.5f, 20.0f)) << "9 o'clock";
    EXPECT_FALSE (ring.path.contains (20.0f - 13.0f, 20.0f)) << "inside 0.74 r";
    EXPECT_FALSE (ring.path.contains (20.0f, 20.0f - 15.5f)) << "top gap";
    EXPECT_FALSE (ring.path.contains (20.0f, 20.0f + 15.5f)) << "bottom gap";

    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "1");
    // At this size the label is bold at 21.12 points.
    EXPECT_NEAR (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 21.12f), 1.0e-4f);
    EXPECT_TRUE (rec.texts[0].font.isBold());
}

TEST_F (ModKnobFixture, RadiusFromWholeHalvesAndMarkMinimum)
{
    // For 40 x 30, half of 30 minus 2 gives radius 13 and centre (20, 15). For 41 x 41 the halving
    // is whole, so the radius is 20 - 2.
    drawInto (40, 30);
    EXPECT_FLOAT_EQ (laf.getRadius(), 13.0f);
    EXPECT_EQ (laf.getCentre(), juce::Point<float> (20.0f, 15.0f));

    drawInto (41, 41);
    EXPECT_FLOAT_EQ (laf.getRadius(), 18.0f) << "41 / 2 is 20";

    drawInto (12, 40);
    EXPECT_FLOAT_EQ (laf.getMarkThickness(), 1.0f) << "0.07 x 12 is below the minimum";
}

TEST_F (ModKnobFixture, AHeightOnlyChangeRebuildsTheRing)
{
    drawInto (40, 40);
    EXPECT_FLOAT_EQ (laf.getRadius(), 18.0f);
    // Only the height differs from the previous draw, yet the radius, the cached height and the
    // drawn ring all follow it.
    const auto rec = drawInto (40, 30);
    EXPECT_EQ (laf.getCachedHeight(), 30);
    EXPECT_FLOAT_EQ (laf.getRadius(), 13.0f);
    ASSERT_FALSE (rec.fills.empty());
    EXPECT_NEAR (rec.fills[0].bounds.getX(), 20.0f - 13.0f, 0.01f) << "the drawn ring follows the new height";
    EXPECT_NEAR (rec.fills[0].bounds.getCentreY(), 15.0f, 0.01f);
}

TEST_F (ModKnobFixture, ValueArcAngles)
{
    struct Case
    {
        float pos, from, to;
    };
    // Angles are relative to 12 o'clock, with 0.1 rad kept clear either side. At 0.495 the value
    // angle is 1.05 pi + 0.495 x 1.9 pi - 2 pi, about -0.0298. That lies inside the clear zone, so
    // the arc runs from -0.1 to -0.0298.
    const Case cases[]{
        { 0.0f, -0.1f, -0.95f * pi },
        { 0.495f, -0.1f, -0.0298451f },
        { 0.5f, 0.0f, 0.0f },
        { 1.0f, 0.1f, 0.95f * pi },
    };
    for (auto c : cases)
    {
        const auto a = KaTrivex_CLAF_ModKnob::valueArcAngles (c.pos, 1.05f * pi, 2.95f * pi);
        EXPECT_NEAR (a.from, c.from, 1.0e-5f) << c.pos;
        EXPECT_NEAR (a.to, c.to, 1.0e-5f) << c.pos;
    }
}

TEST_F (ModKnobFixture, ValueArcIsDrawnFromTheTop)
{
    const auto arcColour = juce::Colour (0xc568c3d6);
    // Picks the arc by exact colour and falls back to an empty RecordedFill when no fill matches.
    const auto arcAt = [&] (double value)
    {
        knob.setValue (value, juce::dontSendNotification);
        const auto rec = record();
        for (const auto& f : rec.fills)
            if (f.fill.isColour() && f.colour() == arcColour)
                return f;
        return katest::RecordedFill{};
    };
    const auto point = [] (float angle, float radius)
    { return juce::Point<float> (20.0f + radius * std::sin (angle), 20.0f - radius * std::cos (angle)); };

    const auto full = arcAt (1.0);
    EXPECT_TRUE (full.path.contains (point (0.5f * pi, 15.5f))) << "3 o'clock";
    EXPECT_TRUE (full.path.contains (point (0.94f * pi, 15.5f)));
    EXPECT_FALSE (full.path.contains (point (0.97f * pi, 15.5f))) << "ends at 0.95 pi";
    // Both ends are probed: 0.08 rad is inside the clear zone at the top, and -0.5 pi is on the
    // other side.
    EXPECT_FALSE (full.path.contains (point (0.08f, 15.5f))) << "starts 0.1 rad right of 12";
    EXPECT_FALSE (full.path.contains (point (-0.5f * pi, 15.5f)));

    const auto empty = arcAt (0.0);
    EXPECT_TRUE (empty.path.contains (point (-0.5f * pi, 15.5f))) << "9 o'clock";
    EXPECT_FALSE (empty.path.contains (point (0.5f * pi, 15.5f)));

    const auto nudge = arcAt (0.495);
    // The short mark lies between -0.1 and -0.0298 rad, so probes at -0.12 and -0.02 fall outside
    // it.
    EXPECT_TRUE (nudge.path.contains (point (-0.065f, 15.5f))) << "a short mark left of 12, inside the gap";
    EXPECT_FALSE (nudge.path.contains (point (-0.12f, 15.5f)));
    EXPECT_FALSE (nudge.path.contains (point (-0.02f, 15.5f)));

    const auto none = arcAt (0.5);
    // Only the area is checked, so a zero-sweep arc or the empty fallback both pass.
    EXPECT_LT (none.bounds.getWidth() * none.bounds.getHeight(), 1.0e-3f) << "no area at 0.5";
}

TEST_F (ModKnobFixture, DefaultColoursByState)
{
    const auto ring = juce::Colour (0x4c59bed2), arc = juce::Colour (0xc568c3d6), marks = juce::Colour (0x4c7fcddc);
    EXPECT_EQ (marks, katest::designBrighter (base.withAlpha ((juce::uint8) 0x4c), 0.3f));
    knob.setValue (0.8, juce::dontSendNotification);

    struct Case
    {
        WidgetState state;
        std::vector<juce::Colour> fills;
        juce::Colour name;
    };
    // Marks are an extra first layer only under hover and press, and the name turns from grey to
    // the brightened base at the same time.
    const Case cases[]{
        { WidgetState::rest, { ring, arc }, juce::Colour (0xff5d5d5d) },
        { WidgetState::hover, { marks, ring, arc }, juce::Colour (0xff68c3d6) },
        { WidgetState::pressed, { marks, ring, arc }, juce::Colour (0xff68c3d6) },
        { WidgetState::disabled, { ring, arc }, juce::Colour (0xff5d5d5d) },
    };
    for (const auto& c : cases)
    {
        const auto rec = record (c.state);
        EXPECT_EQ (rec.fillColours(), c.fills) << katest::toString (c.state);
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, c.name) << katest::toString (c.state);
    }

    // Disabled under the mouse: still no marks and the dim name.
    knob.setEnabled (false);
    const auto rec = record (WidgetState::hover);
    EXPECT_EQ (rec.fillColours(), (std::vector<juce::Colour>{ ring, arc }));
    EXPECT_EQ (rec.texts[0].colour, juce::Colour (0xff5d5d5d));
    knob.setEnabled (true);
}

TEST_F (ModKnobFixture, MarksStrokeAtTheMarkThickness)
{
    const auto rec = record (WidgetState::hover);
    ASSERT_FALSE (rec.fills.empty());
    // The marks' stroke is centred on their path, so at thickness 2.8 they reach 1.4 pixels
    // outside the 40 x 40 bounds on each side.
    EXPECT_NEAR (rec.fills[0].bounds.getX(), -1.4f, 1.0e-3f);
    EXPECT_NEAR (rec.fills[0].bounds.getRight(), 41.4f, 1.0e-3f);
}

TEST_F (ModKnobFixture, LongNamesAreSqueezedOnOneLine)
{
    // Depth is too wide for the label area, so it stays on one line with a horizontal scale
    // between 0.3 and 1.
    knob.setName ("Depth");
    const auto rec = record();
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_GE (rec.texts[0].font.getHorizontalScale(), 0.3f);
    EXPECT_LT (rec.texts[0].font.getHorizontalScale(), 1.0f);
}
