/*
 * Checks the bipolar knob look and feel on a 60 by 70 centre-snapping slider set up through
 * setupKnob. It covers the cached geometry, the track split at the top, the layer order, the
 * pointer, the end labels chosen from the name, and the hover brackets. record() paints once under
 * a chosen widget state. fillsIn picks recorded solid fills by exact colour, which is how the
 * track, the pointer and the brackets are found among the layers. The geometry getters report what
 * the last paint cached, so tests record before reading them.
 */
#include "gui/lookandfeel/KaTrivex_CLAF_BipolarKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour pointerColour (0xffcfcfcf), accent (0xff59bed2), caption (0xffcccccc);

// Gives the fixture an object of KaTrivex_GuiCommon to call setupKnob on.
struct Panel : KaTrivex_GuiCommon
{
};

struct BipolarFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    Panel panel;
    KaTrivex_CLAF_BipolarKnob laf;
    KaTrivex_GuiCommon::SnapSlider_Center knob;

    BipolarFixture()
    {
        // setupKnob attaches laf and names the knob Gain. The accent set next is the thumb colour
        // that the centre mark and the brackets are derived from.
        panel.setupKnob (knob, &laf, "Gain", {});
        knob.setColour (juce::Slider::thumbColourId, accent);
        knob.setSize (60, 70);
    }
    ~BipolarFixture() override { knob.setLookAndFeel (nullptr); }

    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (knob, state);
        return katest::recordComponent (knob);
    }

    // Keeps only solid fills of exactly this colour; gradient fills are never matched, even if one
    // contains the colour.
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

TEST_F (BipolarFixture, GeometryOfASixtyBySeventyKnob)
{
    const auto rec = record();
    // For 60 x 70 the radius is 0.37 x 70 = 25.9, under a 13-pixel caption strip. The label area
    // under the knob spans x 3 to 57 and y 58 to 65.
    EXPECT_EQ (laf.getCaptionArea(), juce::Rectangle<int> (0, 0, 60, 13));
    EXPECT_EQ (laf.getKnobCentre(), juce::Point<float> (30.0f, 42.0f));
    EXPECT_FLOAT_EQ (laf.getKnobRadius(), 25.9f);
    EXPECT_EQ (KaTrivex_CLAF_BipolarKnob::labelAreaFor (60, 70), juce::Rectangle<int> (3, 58, 54, 7));

    // Centre mark from (26, 13) and (33, 13) down to (30, 19).
    const auto mark = katest::pathElements (laf.getCentreMarkPath());
    ASSERT_GE (mark.size(), 3u);
    const std::vector<juce::Point<float>> corners{ { 26, 13 }, { 33, 13 }, { 30, 19 } };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (mark[i].points[0], corners[i]) << i;

    // The first solid black fill is taken as the track.
    const auto track = fillsIn (rec, juce::Colours::black);
    ASSERT_FALSE (track.empty());
    // The gap edges lie 0.05 pi either side of vertical, at 42 - 25.9 x cos (0.05 pi), about
    // 16.42, just below the full circle's top.
    EXPECT_FLOAT_EQ (laf.getKnobCentre().y - laf.getKnobRadius(), 16.1f) << "ring top";
    EXPECT_NEAR (track[0].bounds.getY(), 42.0f - 25.9f * std::cos (0.05f * pi), 0.01f) << "the gap's edges are the highest points";
}

TEST_F (BipolarFixture, TrackIsSplitAtTwelveOClock)
{
    const auto track = fillsIn (record(), juce::Colours::black);
    ASSERT_FALSE (track.empty());
    // Sample points lie inside the ring's band, so contains() tests the band itself rather than
    // its edges.
    const auto r = 25.9f * 0.965f; // mid-ring
    // Angles are measured clockwise from 12 o'clock, so 2 pi is straight up and 1.3 pi to 2.7 pi
    // covers the rotary range.
    const auto at = [&] (float angle)
    { return juce::Point<float> (30.0f + r * std::sin (angle), 42.0f - r * std::cos (angle)); };
    EXPECT_FALSE (track[0].path.contains (at (2.0f * pi))) << "gap at 12 o'clock";
    // Points at 1.9 pi and 2.1 pi lie just past the gap's edges, and 1.32 pi lies just after the
    // ring's start.
    EXPECT_TRUE (track[0].path.contains (at (1.9f * pi)));
    EXPECT_TRUE (track[0].path.contains (at (2.1f * pi)));
    EXPECT_TRUE (track[0].path.contains (at (1.32f * pi)));
    EXPECT_FALSE (track[0].path.contains (at (1.27f * pi))) << "ring starts at 1.3 pi";
    EXPECT_FALSE (track[0].path.contains (at (2.73f * pi))) << "ring ends at 2.7 pi";
}

TEST_F (BipolarFixture, LayersAndColours)
{
    // Only the leading entries are compared, so any fills after the pointer do not affect the
    // result.
    const auto colours = record().fillColours();
    // track, centre mark, outer disc, inner disc, cap (shadow, rim, gradients, black ring, centre), pointer; then text
    const std::vector<juce::Colour> expected{ juce::Colours::black, juce::Colour (0xff68c3d6), juce::Colour (0xff070707), juce::Colour (0xff3a3a3a), juce::Colour (0x73000000), juce::Colour (0xff2a2a2a), juce::Colours::black, juce::Colour (0xff4ea8b9), pointerColour };
    ASSERT_GE (colours.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (colours[i], expected[i]) << "fill " << i;
    // Ties the centre-mark colour to the accent: it is the accent brightened by 0.1 with the
    // design's brightening rule.
    EXPECT_EQ (juce::Colour (0xff68c3d6), katest::designBrighter (accent, 0.1f));
}

TEST_F (BipolarFixture, PointerPointsAtTheRingEndsAndUpAtTheMiddle)
{
    // The bar's middle lies 0.7 r from the centre along the pointer angle.
    const auto r = 25.9f;
    // Values 0, 0.5 and 1 map to 1.3 pi, straight up at 2 pi, and 2.7 pi. The centre of the
    // pointer's bounds is compared with the point 0.7 x 25.9 = 18.13 out along that angle.
    for (auto [value, angle] : { std::pair{ 0.0, 1.3f * pi }, std::pair{ 0.5, 2.0f * pi }, std::pair{ 1.0, 2.7f * pi } })
    {
        knob.setValue (value, juce::dontSendNotification);
        const auto pointer = fillsIn (record(), pointerColour);
        // Exactly one fill uses the pointer colour, so it can be picked out by colour alone.
        ASSERT_EQ (pointer.size(), 1u) << value;
        const auto centre = pointer[0].bounds.getCentre();
        EXPECT_NEAR (centre.x, 30.0f + 0.7f * r * std::sin (angle), 0.05f) << value;
        EXPECT_NEAR (centre.y, 42.0f - 0.7f * r * std::cos (angle), 0.05f) << value;
    }
}

TEST_F (BipolarFixture, EndLabelsByName)
{
    struct Case
    {
        const char* name;
        const char* labels;
        float height; // end-label font height for n = 13
    };
    // Only the exact names Pan and Dry/Wet get letter labels, at 10.4 (0.8 x 13). Every other
    // name, including lower-case pan, gets - and + at 11.7 (0.9 x 13).
    const Case cases[]{
        { "Pan", "L|R", 10.4f },
        { "Dry/Wet", "D|W", 10.4f },
        { "Gain", "-|+", 11.7f },
        { "Freq", "-|+", 11.7f },
        { "Level", "-|+", 11.7f },
        { "Offset", "-|+", 11.7f },
        { "Width", "-|+", 11.7f },
        { "EnvF", "-|+", 11.7f },
        { "pan", "-|+", 11.7f },
    };
    for (const auto& c : cases)
    {
        knob.setName (c.name);
        const auto rec = record();
        ASSERT_EQ (rec.texts.size(), 3u) << c.name;
        EXPECT_EQ (rec.allText(), juce::String (c.name) + "|" + c.labels) << c.name;

        const auto& title = rec.texts[0];
        EXPECT_EQ (title.colour, caption);
        EXPECT_EQ (title.font.getTypefaceName(), "Bold");
        // The title height is 11.05, which is 0.85 x 13, for every name.
        EXPECT_NEAR (title.font.getHeight(), 11.05f, 1.0e-4f) << c.name;

        const auto &left = rec.texts[1], &right = rec.texts[2];
        for (const auto* t : { &left, &right })
        {
            EXPECT_EQ (t->colour, caption.withAlpha ((juce::uint8) 0xd9)) << c.name;
            EXPECT_TRUE (t->font.isBold());
            EXPECT_NEAR (t->font.getHeight(), c.height, 1.0e-4f) << c.name;
            // Both end labels lie below y 58, the top of the label area.
            EXPECT_GT (t->bounds.getCentreY(), 58.0f) << c.name << " in the strip below the knob";
        }
        EXPECT_LT (left.bounds.getX(), 10.0f) << c.name;
        EXPECT_GT (right.bounds.getRight(), 50.0f) << c.name;
    }
}

TEST_F (BipolarFixture, LabelStripVanishesOnAVeryLowKnob)
{
    // At height 5 the label area keeps x 3 and width 54 but has zero height at y 4. No end labels
    // are drawn, only the title.
    EXPECT_EQ (KaTrivex_CLAF_BipolarKnob::labelAreaFor (60, 5), juce::Rectangle<int> (3, 4, 54, 0));
    knob.setSize (60, 5);
    EXPECT_EQ (record().allText(), "Gain");
}

TEST_F (BipolarFixture, BracketsOnlyWhenEnabledAndHoveredOrDragged)
{
    // The brackets are the accent at alpha 0xcc, drawn as one fill only for hover and pressed.
    const auto bracket = accent.withAlpha ((juce::uint8) 0xcc);
    const std::pair<WidgetState, bool> cases[]{ { WidgetState::rest, false }, { WidgetState::hover, true }, { WidgetState::pressed, true }, { WidgetState::disabled, false } };
    for (auto [state, shown] : cases)
        EXPECT_EQ (fillsIn (record (state), bracket).size(), shown ? 1u : 0u) << katest::toString (state);

    // Disabled changes nothing else: the fill colours come in the same order and the text matches
    // the rest state.
    const auto enabled = record(), disabled = record (WidgetState::disabled);
    EXPECT_EQ (enabled.fillColours(), disabled.fillColours()) << "no other difference when disabled";
    EXPECT_EQ (enabled.allText(), disabled.allText());
}

// The cache follows both dimensions. A height change alone gives radius 0.37 x 80 = 29.6, and a
// width change alone moves the centre to x 50 / 2 = 25.
TEST_F (BipolarFixture, CacheFollowsWidthAndHeight)
{
    record();
    knob.setSize (60, 80);
    record();
    EXPECT_EQ (laf.getCachedHeight(), 80);
    EXPECT_FLOAT_EQ (laf.getKnobRadius(), 80.0f * 0.37f);
    knob.setSize (50, 80);
    record();
    EXPECT_EQ (laf.getCachedWidth(), 50);
    EXPECT_FLOAT_EQ (laf.getKnobCentre().x, 25.0f);
}
