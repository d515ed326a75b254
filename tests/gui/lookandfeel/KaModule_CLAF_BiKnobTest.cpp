/*
 * Tests KaModule_CLAF_BiKnob on a 60 x 70 "Gain" rotary slider configured by BiKnobFixture.
 * record() sets the value and a widget state before recording one paint. fillsIn picks recorded
 * solid fills by exact colour, which is how the tests find the background, value arc, marker and
 * highlight. scaled and curveBounds compute expected colours and the true extent of drawn arcs.
 * The checks cover the black background and hover highlight, an arc growing from either side of
 * the top gap, side labels chosen by exact name, and a zero-width cap on tiny sizes.
 */
#include "gui/lookandfeel/KaModule_CLAF_BiKnob.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour base (0xff59bed2);
// All derived from one base so fillsIn can tell the parts apart by exact colour; text and
// highlight differ from the outline only in alpha.
const juce::Colour outline = base.withAlpha ((juce::uint8) 0x3f), track = base.brighter (0.2f), text = base.withAlpha ((juce::uint8) 0xbf),
                   highlight = base.withAlpha ((juce::uint8) 0xb3);

// The design's x f: red, green and blue scaled and truncated, alpha kept.
juce::Colour scaled (juce::Colour c, float f)
{
    // The (int) cast truncates each product, so a channel of 100 scaled by 0.625 gives 62; alpha
    // passes through unchanged, which lets the result compare exactly with a drawn colour.
    return juce::Colour ((juce::uint8) (int) (c.getRed() * f), (juce::uint8) (int) (c.getGreen() * f), (juce::uint8) (int) (c.getBlue() * f), c.getAlpha());
}

// Bounds of the drawn outline itself: a path's own bounds hold its curves' control points.
juce::Rectangle<float> curveBounds (const juce::Path& path)
{
    // Flattening with 0.01 tolerance keeps the segments within that distance of the curve, well
    // inside the 0.05 and 0.1 tolerances the tests use.
    juce::PathFlatteningIterator it (path, {}, 0.01f);
    // Starts at the float extremes so the first point sets all four limits; with no segment they
    // keep these starting values.
    auto left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
    while (it.next())
        for (auto p : { juce::Point<float> (it.x1, it.y1), juce::Point<float> (it.x2, it.y2) })
        {
            left = juce::jmin (left, p.x);
            right = juce::jmax (right, p.x);
            top = juce::jmin (top, p.y);
            bottom = juce::jmax (bottom, p.y);
        }
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

struct BiKnobFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaModule_CLAF_BiKnob laf;
    juce::Slider knob{ juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

    // As the envelope-follower editor sets its "Gain" knob, 60 x 70.
    BiKnobFixture()
    {
        // Same 1.3 pi .. 2.7 pi sweep as the editor; false lets the knob pass its ends when
        // dragged.
        knob.setRotaryParameters (1.3f * pi, 2.7f * pi, false);
        knob.setRange (0.0, 1.0);
        knob.setName ("Gain");
        // Red background colour, so the first test can show it is never used.
        knob.setColour (juce::Slider::backgroundColourId, juce::Colours::red);
        knob.setColour (juce::Slider::textBoxOutlineColourId, outline);
        knob.setColour (juce::Slider::trackColourId, track);
        knob.setColour (juce::Slider::textBoxTextColourId, text);
        knob.setColour (juce::Slider::textBoxHighlightColourId, highlight);
        knob.setLookAndFeel (&laf);
        knob.setSize (60, 70);
    }
    ~BiKnobFixture() override { knob.setLookAndFeel (nullptr); }

    katest::Recording record (double value, WidgetState state = WidgetState::rest)
    {
        knob.setValue (value, juce::dontSendNotification);
        // The state is held only until the recording returns, and each call sets the value anew,
        // so calls do not depend on each other.
        const katest::ScopedWidgetState scoped (knob, state);
        return katest::recordComponent (knob);
    }

    // Gradient fills are skipped through isColour, so only solid fills are matched.
    static std::vector<katest::RecordedFill> fillsIn (const katest::Recording& rec, juce::Colour colour)
    {
        std::vector<katest::RecordedFill> out;
        for (const auto& f : rec.fills)
            if (f.fill.isColour() && f.colour() == colour)
                out.push_back (f);
        return out;
    }
};
} // namespace

TEST_F (BiKnobFixture, BlackAreaWhateverTheBackgroundColourAndHotOnlyWhenEnabled)
{
    const auto rest = record (0.5);
    ASSERT_FALSE (rest.fills.empty());
    EXPECT_EQ (rest.fills[0].kind, katest::RecordedFill::Kind::all);
    EXPECT_EQ (rest.fills[0].colour(), juce::Colour (0xff000000));
    EXPECT_TRUE (fillsIn (rest, juce::Colours::red).empty());

    EXPECT_TRUE (fillsIn (rest, highlight).empty());
    EXPECT_EQ (fillsIn (record (0.5, WidgetState::hover), highlight).size(), 1u);
    EXPECT_EQ (fillsIn (record (0.5, WidgetState::hover), juce::Colour (0xff111111)).size(), 1u) << "filled pointer";

    juce::Component parent;
    // A disabled parent makes the knob count as disabled although its own flag is untouched, so
    // hover must not light the highlight.
    parent.addAndMakeVisible (knob);
    parent.setEnabled (false);
    EXPECT_TRUE (fillsIn (record (0.5, WidgetState::hover), highlight).empty()) << "inside a disabled parent";
    parent.removeChildComponent (&knob);
}

TEST_F (BiKnobFixture, ValueArcStartsAtTheGapEdgeAndMarkerLightsOnlyAtTheCentre)
{
    // r = 25.9 about (30, 43.4); arc radius 23.31, 0.088 x 60 = 5.28 thick.
    const auto R = 0.9f * 25.9f, half = 2.64f, cx = 30.0f, cy = 43.4f;
    // The dimmed marker colour, 0.625 of the track colour with alpha kept.
    const auto marker = scaled (track, 0.625f);

    struct Case
    {
        double value;
        bool arc;
        juce::Colour markerColour;
    };
    // At exactly 0.5 the marker lights in the track colour and no arc is drawn; at 0.53 and 0.47
    // the marker dims but the arc still does not appear; only 0.0 and 1.0 draw an arc.
    const Case cases[]{ { 0.5, false, track }, { 0.53, false, marker }, { 0.47, false, marker }, { 0.0, true, marker }, { 1.0, true, marker } };
    for (const auto& c : cases)
    {
        const auto rec = record (c.value);
        const auto inTrack = fillsIn (rec, track);
        // One track-coloured fill is expected when there is an arc, or when the lit marker itself
        // takes the track colour at 0.5.
        EXPECT_EQ (inTrack.size(), (c.arc || c.markerColour == track) ? 1u : 0u) << c.value;
        EXPECT_EQ (fillsIn (rec, c.markerColour).size(), 1u) << c.value;
        if (!c.arc || inTrack.empty())
            continue;

        // From just beside twelve o'clock (0.08 pi) to the ring's end (0.7 pi past twelve).
        const auto b = curveBounds (inTrack[0].path);
        // Gap edge 23.31 x sin (0.08 pi) = 5.80 beside centre; ring end 43.4 + 23.31 x 0.588 +
        // 2.64 = 59.74 below the top.
        const auto gapX = R * std::sin (0.08f * pi);
        const auto endY = cy - R * std::cos (0.7f * pi) + half;
        EXPECT_NEAR (b.getBottom(), endY, 0.05f) << c.value;
        // Above 0.5 the arc runs right of the gap, so its left edge is 30 + 5.80 - 2.64 = 33.16;
        // below 0.5 it runs left, so its right edge is 26.84.
        if (c.value > 0.5)
            EXPECT_NEAR (b.getX(), cx + gapX - half, 0.05f);
        else
            EXPECT_NEAR (b.getRight(), cx - gapX + half, 0.05f);
    }
}

TEST_F (BiKnobFixture, SideLabelsByExactName)
{
    // Strip: 3 in from each side, rows 59..68 of 70; "L"/"R" 0.92 x 10, "-"/"+" 1.1 x 10 high.
    struct Case
    {
        const char* name;
        const char* texts;
        float height;
    };
    // Names match exactly and by case: "pan", "Tilt" and the empty name get no side labels, only
    // the caption (none when the name is empty); "Pan" gets L and R at 9 (0.92 x 10 = 9.2 comes
    // out as 9), the rest - and + at 11.
    const Case cases[]{
        { "Pan", "L|R|Pan", 9.0f },
        { "Width", "-|+|Width", 11.0f },
        { "Low", "-|+|Low", 11.0f },
        { "Mid", "-|+|Mid", 11.0f },
        { "High", "-|+|High", 11.0f },
        { "Gain", "-|+|Gain", 11.0f },
        { "Input", "-|+|Input", 11.0f },
        { "Output", "-|+|Output", 11.0f },
        { "Tilt", "Tilt", 0.0f },
        { "pan", "pan", 0.0f },
        { "", "", 0.0f },
    };
    for (const auto& c : cases)
    {
        knob.setName (c.name);
        const auto rec = record (0.5);
        // Texts are expected in order left label, right label, caption.
        EXPECT_EQ (rec.allText(), c.texts) << c.name;
        // The strip does not depend on the name: 3 in from the 60-wide sides gives 54 wide.
        EXPECT_EQ (laf.getLabelStrip(), juce::Rectangle<int> (3, 59, 54, 10));
        if (c.height == 0.0f || rec.texts.size() < 3)
            continue;

        const auto& left = rec.texts[0];
        EXPECT_EQ (left.font.getTypefaceName(), "Roboto Bold") << c.name;
        EXPECT_FLOAT_EQ (left.font.getHeight(), c.height) << c.name << ": a plain height";
        EXPECT_EQ (left.colour, scaled (track, 0.71428573f)) << c.name;
        EXPECT_LT (left.bounds.getCentreX(), 30.0f) << c.name;
        EXPECT_GT (rec.texts[1].bounds.getCentreX(), 30.0f) << c.name;

        const auto& caption = rec.texts[2];
        EXPECT_EQ (caption.font.getTypefaceName(), "Bold");
        // 0.8 x 14 = 11.2 points, converted as an em height for the "Bold" face.
        EXPECT_FLOAT_EQ (caption.font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 0.8f * 14.0f)) << "strip 70 - 56";
        EXPECT_EQ (caption.colour, text);
    }
}

TEST_F (BiKnobFixture, TinySliderGetsACapOfSideZero)
{
    // The track outline is narrower than 2 x max (int (0.2 x width), 1).
    for (auto size : { juce::Point<int> (2, 2), juce::Point<int> (100, 10) })
    {
        knob.setSize (size.x, size.y);
        // Hover at 0.2 so the highlight path is drawn as well, which a cap of side zero must not
        // stop.
        const auto rec = record (0.2, WidgetState::hover);
        EXPECT_FLOAT_EQ (laf.getCapArea().getWidth(), 0.0f) << size.toString();
        EXPECT_FALSE (rec.fills.empty()) << size.toString();
    }
}
