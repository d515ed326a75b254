/*
 * Checks the rotary knob look-and-feel by recording what a slider draws through it and comparing
 * fills, texts and cached geometry with expected values. A fixture wires a 60 by 70 slider to the
 * look-and-feel through the panel's setupKnob, record captures one paint pass under a chosen
 * widget state, and fillsIn picks out the flat fills of one colour. The cached sizes follow the
 * last size drawn, so each test draws before it reads them. The free tests at the end call
 * drawRotarySlider, makeCornerBracketPath and paintKnobCap directly, with no panel involved.
 */
#include "gui/lookandfeel/KaCLAF_OutlinePaths.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NormalKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour pointerColour (0xffcfcfcf), accent (0xff59bed2);

// Panel only gives access to setupKnob from KaTrivex_GuiCommon and adds nothing of its own.
struct Panel : KaTrivex_GuiCommon
{
};

struct KnobFixture : ::testing::Test
{
    // Declared first, so it is constructed before the look-and-feel and the slider and destroyed
    // after them.
    const katest::ScopedDefaultLookAndFeel embedded;
    Panel panel;
    KaTrivex_CLAF_NormalKnob laf;
    juce::Slider knob;

    KnobFixture()
    {
        panel.setupKnob (knob, &laf, "Cutoff", {});
        knob.setColour (juce::Slider::thumbColourId, accent);
        knob.setSize (60, 70);
    }
    // The destructor body runs before any member is destroyed, so the knob lets go of laf while
    // both still exist.
    ~KnobFixture() override { knob.setLookAndFeel (nullptr); }

    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        // The state object lives only until this function returns, so it covers just this one
        // recording.
        const katest::ScopedWidgetState scoped (knob, state);
        return katest::recordComponent (knob);
    }

    static std::vector<katest::RecordedFill> fillsIn (const katest::Recording& rec, juce::Colour colour)
    {
        std::vector<katest::RecordedFill> out;
        // The isColour test skips gradient fills, so only flat fills of exactly this colour, alpha
        // included, are returned.
        for (const auto& f : rec.fills)
            if (f.fill.isColour() && f.colour() == colour)
                out.push_back (f);
        return out;
    }
};
} // namespace

TEST_F (KnobFixture, GeometryOfASixtyBySeventyKnob)
{
    record();
    EXPECT_EQ (laf.getCachedWidth(), 60);
    EXPECT_EQ (laf.getCachedHeight(), 70);
    EXPECT_EQ (laf.getCaptionArea(), juce::Rectangle<int> (0, 0, 60, 13));
    EXPECT_EQ (laf.getKnobCentre(), juce::Point<float> (30.0f, 42.0f));
    EXPECT_FLOAT_EQ (laf.getKnobRadius(), 25.9f);
    EXPECT_FLOAT_EQ (laf.getBracketThickness(), 1.0f); // 0.015 * 58 is below 1
}

TEST_F (KnobFixture, CaptionFontIsTenPointFourHigh)
{
    const auto rec = record();
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Cutoff");
    EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Bold");
    EXPECT_TRUE (rec.texts[0].font.isBold());
    EXPECT_NEAR (rec.texts[0].font.getHeight(), 10.4f, 1.0e-4f) << "a plain height, 0.8 x 13, not 10.4 points on the em";
    EXPECT_EQ (rec.texts[0].colour, juce::Colour (0xffcccccc));
}

TEST_F (KnobFixture, PointerStopsInsideTheFixedTrack)
{
    // The bar's middle lies 0.72 r from the centre along the pointer angle.
    const auto r = 25.9f;
    struct Case
    {
        double value;
        float angle;
    };
    // Angles run clockwise from 12 o'clock, and the three cases are the ends and the middle of a
    // 1.4 pi sweep. In the middle case, at 2 pi, sin is 0 and cos is 1, so the bar's centre is
    // expected at (30, 42 - 0.72 x 25.9), which is (30, 23.35).
    for (auto c : { Case{ 0.0, 1.3f * pi }, Case{ 0.5, 2.0f * pi }, Case{ 1.0, 2.7f * pi } })
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto pointer = fillsIn (record(), pointerColour);
        ASSERT_EQ (pointer.size(), 1u) << c.value;
        const auto centre = pointer[0].bounds.getCentre();
        EXPECT_NEAR (centre.x, 30.0f + 0.72f * r * std::sin (c.angle), 0.05f) << c.value;
        EXPECT_NEAR (centre.y, 42.0f - 0.72f * r * std::cos (c.angle), 0.05f) << c.value;
    }

    // The ring runs 1.25 pi .. 2.75 pi whatever the slider's angles: its ends lie 0.707 r below the centre.
    knob.setRotaryParameters (0.0f, 1.0f, true);
    // With the slider's own angles set to 0..1 rad, the track still matches the fixed ring. Its
    // top is at 42 - 25.9 = 16.1 and its left at 4.1. Its bottom is at 42 + 25.9 x 0.7071, about
    // 60.3, because both ends sit 45 degrees below the horizontal.
    const auto track = fillsIn (record(), juce::Colours::black);
    ASSERT_FALSE (track.empty());
    EXPECT_NEAR (track[0].bounds.getY(), 42.0f - r, 0.05f);
    EXPECT_NEAR (track[0].bounds.getBottom(), 42.0f + r * std::sqrt (0.5f), 0.05f);
    EXPECT_NEAR (track[0].bounds.getX(), 30.0f - r, 0.05f);
}

TEST_F (KnobFixture, LayersAndCapColours)
{
    const auto colours = record().fillColours();
    // track, outer disc, inner disc, cap (shadow, rim, gradients, black ring, centre), pointer outline, pointer
    const std::vector<juce::Colour> expected{ juce::Colours::black, juce::Colour (0xff070707), juce::Colour (0xff3a3a3a), juce::Colour (0x73000000), juce::Colour (0xff2a2a2a), juce::Colours::black, juce::Colour (0xff4ea8b9), juce::Colours::black, pointerColour };
    // Comparing the whole ordered list pins both the number of layers and their drawing order, so
    // an added or reordered layer fails here.
    ASSERT_EQ (colours.size(), expected.size());
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ (colours[i], expected[i]) << "fill " << i;
}

TEST_F (KnobFixture, BracketsOnlyWhenEnabledAndHoveredOrDragged)
{
    // The brackets are found by colour, the thumb accent at alpha 0xcc.
    const auto bracket = accent.withAlpha ((juce::uint8) 0xcc);
    struct Case
    {
        WidgetState state;
        bool enabled;
        bool brackets;
    };
    // Brackets are expected only when the slider is enabled and either hovered or pressed;
    // hovering a disabled slider draws none.
    const Case cases[]{
        { WidgetState::rest, true, false },
        { WidgetState::hover, true, true },
        { WidgetState::pressed, true, true },
        { WidgetState::hover, false, false },
        { WidgetState::disabled, false, false },
    };
    for (auto c : cases)
    {
        knob.setEnabled (c.enabled);
        const auto found = fillsIn (record (c.state), bracket);
        EXPECT_EQ (found.size(), c.brackets ? 1u : 0u) << katest::toString (c.state) << " enabled " << c.enabled;
        if (!found.empty())
        {
            // 1 pixel inside the knob area (1, 15, 58, 53), stroked 1.0 wide.
            EXPECT_NEAR (found[0].bounds.getX(), 0.5f, 1.0e-3f);
            EXPECT_NEAR (found[0].bounds.getY(), 15.5f, 1.0e-3f);
            EXPECT_NEAR (found[0].bounds.getRight(), 59.5f, 1.0e-3f);
            EXPECT_NEAR (found[0].bounds.getBottom(), 69.5f, 1.0e-3f);
        }
    }
    // Re-enabled so the pointer-probe check below starts from an enabled slider.
    knob.setEnabled (true);

    // A drag that leaves the knob keeps the brackets.
    laf.setPointerProbe ([this] (const juce::Component& c) -> std::optional<KaCLAF_Base::PointerState>
                         {
        // The probe answers only for this knob, and its two flags describe the drag-outside case
        // named above.
        if (&c == &knob)
            return KaCLAF_Base::PointerState { false, true };
        return std::nullopt; });
    EXPECT_EQ (fillsIn (katest::recordComponent (knob), bracket).size(), 1u);
    laf.setPointerProbe ({});
}

TEST_F (KnobFixture, DisabledKnobLooksTheSameApartFromBrackets)
{
    // The fill colours and text must match exactly between the two states, so a disabled knob is
    // not dimmed. At rest there are no brackets either, which is why this comparison holds.
    const auto enabled = record();
    const auto disabled = record (WidgetState::disabled);
    EXPECT_EQ (enabled.fillColours(), disabled.fillColours());
    EXPECT_EQ (enabled.allText(), disabled.allText());
}

TEST_F (KnobFixture, SvfModeShowsTheFilterTypesInsteadOfTheCaption)
{
    // SVF_MODE is the one name in these tests that replaces the caption with three filter labels.
    knob.setName ("SVF_MODE");
    const auto rec = record();
    EXPECT_EQ (rec.allText(), "BP|LP|HP");
    const auto expectedHeight = 0.57f * (70.0f - 56.0f); // plain height; strip H - (int) (0.8 H)
    // For a 70 pixel slider that is 0.57 x 14 = 7.98.
    for (const auto& t : rec.texts)
        EXPECT_NEAR (t.font.getHeight(), expectedHeight, 1.0e-4f) << t.text;
    const auto bp = rec.findText ("BP"), lp = rec.findText ("LP"), hp = rec.findText ("HP");
    ASSERT_TRUE (bp != nullptr && lp != nullptr && hp != nullptr);
    EXPECT_LT (bp->bounds.getCentreY(), 16.0f) << "above the ring";
    EXPECT_LT (lp->bounds.getX(), 10.0f) << "bottom left";
    EXPECT_GT (hp->bounds.getRight(), 50.0f) << "bottom right";
    // The first LP glyph sits below y 56, inside the 14 pixel strip at the bottom.
    EXPECT_GT (lp->firstGlyph.y, 56.0f);

    knob.setName ({});
    EXPECT_TRUE (record().texts.empty()) << "an empty name draws an empty caption";
}

TEST_F (KnobFixture, LongCaptionsAreSqueezedToHalfWidthAtMost)
{
    knob.setName ("A Very Long Caption Indeed");
    const auto rec = record();
    ASSERT_FALSE (rec.texts.empty());
    // The caption is squeezed through its horizontal scale, which the test bounds from 0.5 up to,
    // but not including, 1.
    EXPECT_GE (rec.texts[0].font.getHorizontalScale(), 0.5f);
    EXPECT_LT (rec.texts[0].font.getHorizontalScale(), 1.0f);
}

TEST_F (KnobFixture, CacheFollowsTheLastSizeAndSharingChangesNoPicture)
{
    // other is a second look-and-feel, so alone is drawn with no shared cache, while small shares
    // laf with the fixture's knob.
    KaTrivex_CLAF_NormalKnob other;
    juce::Slider small, alone;
    for (auto* s : { &small, &alone })
    {
        panel.setupKnob (*s, s == &small ? &laf : &other, "Drive", {});
        s->setColour (juce::Slider::thumbColourId, accent);
        s->setSize (40, 50);
    }

    // The draw order is big, small, then big again, so the cache flips from 60 by 70 to 40 by 50
    // and back.
    const auto sharedBig1 = katest::renderComponent (knob);
    const auto sharedSmall = katest::renderComponent (small);
    EXPECT_EQ (laf.getCachedWidth(), 40);
    EXPECT_EQ (laf.getCachedHeight(), 50);
    const auto sharedBig2 = katest::renderComponent (knob);
    EXPECT_EQ (laf.getCachedWidth(), 60);

    const auto separateSmall = katest::renderComponent (alone);
    // A pixel-for-pixel match shows that sharing one cache between two sizes changes neither
    // picture.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (sharedSmall.getPixelAt (x, y), separateSmall.getPixelAt (x, y)) << x << "," << y;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (sharedBig1.getPixelAt (x, y), sharedBig2.getPixelAt (x, y)) << x << "," << y;

    // Detached here, as the fixture does for its own knob.
    small.setLookAndFeel (nullptr);
    alone.setLookAndFeel (nullptr);
}

TEST (KaTrivex_CLAF_NormalKnob, ZeroSizeBuildsNothingAndDrawsNothingVisible)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaTrivex_CLAF_NormalKnob laf;
    juce::Slider knob ("Cutoff");
    // Draws into a 4 by 4 image with a zero-sized area; the cached width must stay 0 and no pixel
    // may become opaque.
    const auto rec = katest::recordCall (4, 4, [&] (juce::Graphics& g)
                                         { laf.drawRotarySlider (g, 0, 0, 0, 0, 0.5f, 1.3f * pi, 2.7f * pi, knob); });
    EXPECT_EQ (laf.getCachedWidth(), 0);
    EXPECT_EQ (katest::countOpaquePixels (rec.image, rec.image.getBounds()), 0);
}

TEST (KaTrivex_CLAF_NormalKnob, CornerBracketsAreFourOpenLs)
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
    makeCornerBracketPath (p, { 10.0f, 20.0f, 100.0f, 50.0f }, 0.093f * 100.0f); // the filter knobs' arm
    const auto e = katest::pathElements (p);
    ASSERT_EQ (e.size(), 12u) << "the old content is replaced";
    const auto a = 9.3f; // 0.093 * width, for the vertical arms too
    // Each corner is one open L of three points, a start then two lines. It runs from the arm's
    // end along the vertical edge to the corner, then along the horizontal edge. The corners come
    // top-left, bottom-left, top-right, bottom-right.
    const std::vector<juce::Point<float>> points{
        { 10, 20 + a },
        { 10, 20 },
        { 10 + a, 20 },
        { 10, 70 - a },
        { 10, 70 },
        { 10 + a, 70 },
        { 110, 20 + a },
        { 110, 20 },
        { 110 - a, 20 },
        { 110, 70 - a },
        { 110, 70 },
        { 110 - a, 70 },
    };
    for (size_t i = 0; i < e.size(); ++i)
    {
        EXPECT_EQ (e[i].type, i % 3 == 0 ? katest::PathElement::Type::start : katest::PathElement::Type::line) << i;
        EXPECT_NEAR (e[i].points[0].x, points[i].x, 1.0e-4f) << i;
        EXPECT_NEAR (e[i].points[0].y, points[i].y, 1.0e-4f) << i;
    }
}

TEST (KaTrivex_CLAF_NormalKnob, KnobCapLayers)
{
    juce::Path cap;
    cap.addEllipse (10.0f, 10.0f, 40.0f, 40.0f);
    // The cap is a 40 pixel circle at (10, 10) inside an 80 by 80 image.
    const auto rec = katest::recordCall (80, 80, [&] (juce::Graphics& g)
                                         { paintKnobCap (g, cap, juce::Colour (0xff59bed2)); });
    ASSERT_EQ (rec.fills.size(), 6u);
    EXPECT_EQ (rec.fills[0].colour(), juce::Colour (0x73000000)) << "drop shadow, through its blurred mask";
    EXPECT_EQ (rec.fills[1].colour(), juce::Colour (0xff2a2a2a));
    ASSERT_TRUE (rec.fills[2].isGradient());
    EXPECT_TRUE (rec.fills[2].fill.gradient->isRadial);
    EXPECT_EQ (rec.fills[2].fill.gradient->point1, juce::Point<float> (20.0f, 20.0f)) << "from the slider's origin, not the cap's corner";
    EXPECT_EQ (rec.fills[2].fill.gradient->point2, juce::Point<float> (20.0f, 40.0f));
    ASSERT_TRUE (rec.fills[3].isGradient());
    EXPECT_FALSE (rec.fills[3].fill.gradient->isRadial);
    EXPECT_EQ (rec.fills[4].colour(), juce::Colours::black);
    // The black ring is 0.86 of the cap's width, 34.4 pixels, and the centre is 0.84 of that,
    // about 28.9.
    EXPECT_NEAR (rec.fills[4].bounds.getWidth(), 40.0f * 0.86f, 1.0e-3f);
    EXPECT_EQ (rec.fills[5].colour(), juce::Colour (0xff4ea8b9)); // 0x59, 0xbe, 0xd2 / 1.13, truncated
    EXPECT_NEAR (rec.fills[5].bounds.getWidth(), 40.0f * 0.86f * 0.84f, 1.0e-3f);
}
