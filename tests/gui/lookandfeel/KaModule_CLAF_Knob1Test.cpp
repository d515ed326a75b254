/*
 * Tests KaModule_CLAF_Knob1 on rotary sliders set up by setUpKnob, with the same sweep, range and
 * colours for every knob. Knob1Fixture holds one 60 x 80 "Rate" knob at 0.5. Its record() paints
 * the knob in a given widget state, and firstFillIn returns the first solid fill of a colour,
 * which is how the tests pick out brackets, cap, pointer and track. The checks cover which parts
 * light up on hover or press, the hot knob's geometry, a track whose span ignores the rotary
 * angles while the value arc follows them, and the bold caption. A last test checks that one
 * instance painting two sizes draws each as a fresh instance would.
 */
#include "gui/lookandfeel/KaModule_CLAF_Knob1.h"
#include "support/GuiRender.h"
#include "support/LookAndFeelRig.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour base (0xff59bed2);
const juce::Colour background (0xff0b0d0e), outline = base.withAlpha ((juce::uint8) 0x3f), track = base.brighter (0.2f),
                                            text = base.withAlpha ((juce::uint8) 0xbf), highlight = base.withAlpha ((juce::uint8) 0xb3);

// A knob set up as the LFO editor sets its own.
void setUpKnob (juce::Slider& knob, juce::LookAndFeel& laf, const juce::String& name, int w, int h)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // No text box, so the whole component is knob, caption and strip.
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // 1.3 pi .. 2.7 pi leaves a gap at the bottom; false lets dragging pass the ends.
    knob.setRotaryParameters (1.3f * pi, 2.7f * pi, false);
    knob.setRange (0.0, 1.0);
    knob.setName (name);
    knob.setColour (juce::Slider::backgroundColourId, background);
    knob.setColour (juce::Slider::textBoxOutlineColourId, outline);
    knob.setColour (juce::Slider::trackColourId, track);
    knob.setColour (juce::Slider::textBoxTextColourId, text);
    knob.setColour (juce::Slider::textBoxHighlightColourId, highlight);
    knob.setLookAndFeel (&laf);
    knob.setSize (w, h);
}

struct Knob1Fixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaModule_CLAF_Knob1 laf;
    juce::Slider knob;

    Knob1Fixture()
    {
        setUpKnob (knob, laf, "Rate", 60, 80);
        knob.setValue (0.5, juce::dontSendNotification);
    }
    ~Knob1Fixture() override { knob.setLookAndFeel (nullptr); }

    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (knob, state);
        return katest::recordComponent (knob);
    }

    // The pointer points into rec.fills and is valid only while rec lives.
    static const katest::RecordedFill* firstFillIn (const katest::Recording& rec, juce::Colour colour)
    {
        for (const auto& f : rec.fills)
            if (f.fill.isColour() && f.colour() == colour)
                return &f;
        return nullptr;
    }
};

// Bounds of the drawn outline itself: a path's own bounds hold its curves' control points.
juce::Rectangle<float> curveBounds (const juce::Path& path)
{
    juce::PathFlatteningIterator it (path, {}, 0.01f);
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

void expectBounds (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance, const juce::String& what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getRight(), expected.getRight(), tolerance) << what;
    EXPECT_NEAR (actual.getBottom(), expected.getBottom(), tolerance) << what;
}
} // namespace

TEST_F (Knob1Fixture, HotOnlyWhenEnabledUnderThePointer)
{
    // Order: background, [brackets], track, cap, pointer, value arc.
    const std::vector<juce::Colour> cold{ background, outline, track.withAlpha ((juce::uint8) 0x33), track.withAlpha ((juce::uint8) 0x33), track };
    const std::vector<juce::Colour> hot{ background, highlight, outline, track.withAlpha ((juce::uint8) 0xb3), juce::Colour (0xff111111), track };

    // Pressed looks hot like hover; disabled looks cold like rest.
    const std::pair<WidgetState, const std::vector<juce::Colour>*> cases[]{
        { WidgetState::rest, &cold },
        { WidgetState::hover, &hot },
        { WidgetState::pressed, &hot },
        { WidgetState::disabled, &cold },
    };
    for (const auto& [state, colours] : cases)
        EXPECT_EQ (record (state).fillColours(), *colours) << katest::toString (state);

    juce::Component parent;
    parent.addAndMakeVisible (knob);
    parent.setEnabled (false);
    // A disabled parent makes hover look cold although the knob's own flag is untouched.
    EXPECT_EQ (record (WidgetState::hover).fillColours(), cold) << "inside a disabled parent";
    parent.removeChildComponent (&knob);
}

TEST_F (Knob1Fixture, HotGeometryOfASixtyByEightyKnob)
{
    const auto rec = record (WidgetState::hover);

    // Arms int (0.14 x 60) = 8 from the top row int (0.21 x 80) = 16 to the last row 79; mitred
    // 1-pixel strokes reach half a pixel beyond.
    const auto* brackets = firstFillIn (rec, highlight);
    ASSERT_NE (brackets, nullptr);
    expectBounds (brackets->bounds, { -0.5f, 15.5f, 61.0f, 64.0f }, 1.0e-3f, "brackets");

    // r = 29.6 about (30, 49.6); track outer width 2 x (0.9 r + 0.054 x 60) = 59.76, cap 24 narrower.
    const auto* cap = firstFillIn (rec, track.withAlpha ((juce::uint8) 0xb3));
    ASSERT_NE (cap, nullptr);
    // 0.9 x 29.6 + 0.054 x 60 = 29.88, doubled to 59.76, minus 24 gives 35.76.
    expectBounds (curveBounds (cap->path), juce::Rectangle<float> (35.76f, 35.76f).withCentre ({ 30.0f, 49.6f }), 0.05f, "cap");
    // The cap area the look-and-feel reports matches the drawn cap.
    EXPECT_NEAR (laf.getCapArea().getWidth(), 35.76f, 0.05f);

    // Upright at 0.5: 0.24 r wide, from 0.33 r above the centre to 0.32 r below it.
    const auto* pointer = firstFillIn (rec, juce::Colour (0xff111111));
    ASSERT_NE (pointer, nullptr);
    // With r = 29.6: width 0.24 r = 7.104, top 0.33 r = 9.768 above centre, height 0.65 r = 19.24.
    expectBounds (pointer->bounds, { 30.0f - 3.552f, 49.6f - 9.768f, 7.104f, 19.24f }, 0.01f, "pointer");
}

TEST_F (Knob1Fixture, TrackKeepsItsSpanWhateverTheRotaryAngles)
{
    knob.setSize (100, 100);
    knob.setValue (1.0, juce::dontSendNotification);

    // Ring of radius 33.3 about (50, 62), 10.8 thick, ending at 1.3 pi and 2.7 pi (lower left and right).
    const auto ringEndY = 62.0f - 33.3f * std::cos (1.3f * pi) + 5.4f;
    const juce::Rectangle<float> expectedTrack (11.3f, 23.3f, 77.4f, ringEndY - 23.3f);

    const auto standard = record();
    // A sweep from 3 to 9 o'clock through the bottom, unlike the standard one.
    knob.setRotaryParameters (0.5f * pi, 1.5f * pi, false);
    const auto turned = record();

    // The track bounds must match for both sweeps.
    for (const auto* rec : { &standard, &turned })
    {
        const auto* trackFill = firstFillIn (*rec, outline);
        ASSERT_NE (trackFill, nullptr);
        expectBounds (curveBounds (trackFill->path), expectedTrack, 0.1f, "track");
    }

    // The value arc follows the angles: 3 to 9 o'clock through 6 reaches below the ring's ends.
    ASSERT_FALSE (turned.fills.empty());
    const auto& arc = turned.fills.back();
    EXPECT_EQ (arc.colour(), track);
    // At value 1 the arc reaches the bottom of the ring: 62 + 33.3 + 5.4 = 100.7.
    EXPECT_NEAR (curveBounds (arc.path).getBottom(), 62.0f + 33.3f + 5.4f, 0.1f);
    // With the standard sweep the value arc ends at the ring's lower end instead.
    EXPECT_NEAR (curveBounds (standard.fills.back().path).getBottom(), ringEndY, 0.1f);
}

TEST_F (Knob1Fixture, CaptionIsTheNameInBoldAboveTheKnob)
{
    knob.setName ("Phase");
    knob.setSize (100, 100);
    const auto rec = record();
    ASSERT_EQ (rec.texts.size(), 1u);
    const auto& t = rec.texts[0];
    EXPECT_EQ (t.text, "Phase");
    EXPECT_EQ (t.colour, text);
    EXPECT_EQ (t.font.getTypefaceName(), "Bold");
    EXPECT_TRUE (t.font.isBold());
    EXPECT_FLOAT_EQ (t.font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 16.0f)) << "0.8 x the 20-pixel strip";
    EXPECT_NEAR (t.bounds.getCentreX(), 50.0f, 1.0f);
    EXPECT_GE (t.bounds.getY(), 0.0f);
    // The caption stays inside the 20-pixel strip, with half a pixel of slack.
    EXPECT_LE (t.bounds.getBottom(), 20.5f);

    knob.setName ({});
    // An empty name draws no caption.
    EXPECT_TRUE (record().texts.empty());
}

TEST (KaModule_CLAF_Knob1, TwoSizesThroughOneInstanceDrawAsFreshInstances)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaModule_CLAF_Knob1 shared, freshSmall, freshLarge;
    juce::Slider small, large, smallAlone, largeAlone;
    setUpKnob (small, shared, "Rate", 50, 60);
    setUpKnob (large, shared, "Phase", 90, 110);
    setUpKnob (smallAlone, freshSmall, "Rate", 50, 60);
    setUpKnob (largeAlone, freshLarge, "Phase", 90, 110);
    for (auto* s : { &small, &large, &smallAlone, &largeAlone })
        s->setValue (0.3, juce::dontSendNotification);

    // Reference images from instances that only ever draw one size.
    const auto expectedSmall = katest::renderInState (smallAlone, WidgetState::hover);
    const auto expectedLarge = katest::renderInState (largeAlone, WidgetState::hover);
    // Two rounds, so drawing the large knob and then the small one again through the same instance
    // must still match.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_TRUE (katest::imagesEqual (katest::renderInState (small, WidgetState::hover), expectedSmall)) << round;
        EXPECT_TRUE (katest::imagesEqual (katest::renderInState (large, WidgetState::hover), expectedLarge)) << round;
    }

    // Detached before the look-and-feel instances go out of scope.
    for (auto* s : { &small, &large, &smallAlone, &largeAlone })
        s->setLookAndFeel (nullptr);
}
