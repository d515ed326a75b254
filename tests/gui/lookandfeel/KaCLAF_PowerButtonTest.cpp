/*
 * Tests two button look-and-feels through katest's LookAndFeelRig, which draws a named button at a
 * given size in a chosen widget state and records its fills, texts and image. KaCLAF_PowerButton
 * draws a ring open at the top and a stem, both in the on or off colour chosen by the toggle
 * state, plus a frame on hover or press. Its ring and stem geometry is also checked through the
 * static helpers. KaCLAF_ModExpButton draws a face, two frames and a bold label, with colours set
 * by toggle and hover.
 */
#include "gui/lookandfeel/KaCLAF_PowerButton.h"
#include "gui/lookandfeel/KaCLAF_ModExpButton.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// The effect slot's power switch as its panel colours it from the default base colour.
struct PowerRig : katest::LookAndFeelRig<KaCLAF_PowerButton>
{
    // Both symbol colours are derived from the shared base colour, so the expectations follow it.
    // The two red colours appear in none of the fills checked below.
    const juce::Colour base = KaTrivex_CommonColor().getBaseColour();
    const juce::Colour on = katest::designBrighter (base, 0.3f).withAlpha ((juce::uint8) 0x99);
    const juce::Colour off = base.withAlpha ((juce::uint8) 0x38);

    PowerRig (int w = 20, int h = 20)
        : LookAndFeelRig ("power", w, h)
    {
        setButtonColours (off, on, juce::Colours::red, juce::Colours::red);
    }
};
} // namespace

//==============================================================================
TEST (KaCLAF_PowerButton, RingIsAnOpenBandBetweenTheTwoRadii)
{
    // 20 x 20: r = 9, inner radius 6.21, centre (10, 10).
    const auto ring = KaCLAF_PowerButton::makeRingPath (20, 20);
    const auto elements = katest::pathElements (ring);
    ASSERT_FALSE (elements.empty());
    EXPECT_EQ (katest::countSubPaths (ring), 1);
    // The ring is a single closed sub-path that starts on the outer radius at the right end of the
    // opening.
    EXPECT_NEAR (elements.front().points[0].x, 10.0f + 0.587785f * 9.0f, 1.0e-4f);
    EXPECT_NEAR (elements.front().points[0].y, 10.0f - 0.809017f * 9.0f, 1.0e-4f);
    EXPECT_EQ (elements.back().type, katest::PathElement::Type::close);

    struct Probe
    {
        float x, y;
        bool inside;
        const char* where;
    };
    const Probe probes[]{
        { 10.0f, 17.6f, true, "6 o'clock in the band" },
        { 1.6f, 10.0f, true, "9 o'clock in the band" },
        { 18.4f, 10.0f, true, "3 o'clock in the band" },
        { 10.0f, 15.0f, false, "inside the inner radius" },
        { 10.0f, 1.6f, false, "12 o'clock is open" },
        { 7.4f, 3.0f, false, "in the opening at 340 degrees" },
        { 12.6f, 3.0f, false, "in the opening at 20 degrees" },
        { 4.2f, 5.1f, true, "310 degrees, below the opening" },
        { 15.8f, 5.1f, true, "50 degrees, below the opening" },
    };
    for (auto p : probes)
        EXPECT_EQ (ring.contains (p.x, p.y), p.inside) << p.where;

    // The opening spans the top of the outer edge from about x = 4.7 to x = 15.3.
    const auto b = ring.getBounds();
    // Because the top is open, the bounds' top is the start point's y rather than 10 - 9 = 1,
    // while the left, right and bottom reach the outer radius.
    EXPECT_NEAR (b.getX(), 1.0f, 0.02f);
    EXPECT_NEAR (b.getRight(), 19.0f, 0.02f);
    EXPECT_NEAR (b.getBottom(), 19.0f, 0.02f);
    EXPECT_NEAR (b.getY(), 10.0f - 0.809017f * 9.0f, 1.0e-3f);

    // A zero width yields an empty path.
    EXPECT_TRUE (KaCLAF_PowerButton::makeRingPath (0, 20).isEmpty());
}

TEST (KaCLAF_PowerButton, StemGeometryTable)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> stem;
    };
    const Case cases[]{
        { 20, 20, { 8, 0, 4, 11 } },  // (int) 8.94 = 8 columns each side, (int) 9 rows off the bottom
        { 30, 20, { 13, 0, 4, 11 } }, // (int) 13.41 = 13
        { 0, 20, { 0, 0, 0, 11 } },
    };
    // In both sizes the stem is 4 wide and 11 high from the top, with equal column counts beside
    // it: 8 + 4 + 8 = 20 and 13 + 4 + 13 = 30.
    for (auto c : cases)
        EXPECT_EQ (KaCLAF_PowerButton::stemArea (c.w, c.h), c.stem) << c.w << " x " << c.h;
}

TEST (KaCLAF_PowerButton, SymbolColourByToggleAndHoverFrameInTheOnColour)
{
    struct Case
    {
        bool on;
        WidgetState state;
        bool frame;
    };
    const Case cases[]{
        { false, WidgetState::rest, false },
        { true, WidgetState::rest, false },
        { true, WidgetState::hover, true },
        { false, WidgetState::hover, true },
        { true, WidgetState::pressed, true }, // pressing looks like hovering
        { true, WidgetState::disabled, false },
    };
    for (const auto& c : cases)
    {
        PowerRig rig;
        rig.widget.setToggleState (c.on, juce::dontSendNotification);
        const auto rec = rig.record (c.state);
        const auto name = juce::String (katest::toString (c.state)) + (c.on ? " on" : " off");
        const auto symbol = c.on ? rig.on : rig.off;

        // The fills come in a fixed order: ring, stem, then a frame only on hover or press.
        // Disabled draws no frame even when on. The symbol colour follows the toggle alone, the
        // frame always uses the on colour at alpha 0xb3 over the whole button, and no text is
        // drawn.
        ASSERT_EQ (rec.fills.size(), c.frame ? 3u : 2u) << name;
        EXPECT_EQ (rec.fills[0].kind, RecordedFill::Kind::path) << name;
        EXPECT_EQ (rec.fills[0].colour(), symbol) << name << ": ring";
        EXPECT_EQ (rec.fills[1].colour(), symbol) << name << ": stem";
        EXPECT_EQ (rec.fills[1].bounds, juce::Rectangle<float> (8.0f, 0.0f, 4.0f, 11.0f)) << name;
        if (c.frame)
        {
            EXPECT_EQ (rec.fills[2].kind, RecordedFill::Kind::rectList) << name;
            EXPECT_EQ (rec.fills[2].colour(), rig.on.withAlpha ((juce::uint8) 0xb3)) << name;
            EXPECT_EQ (rec.fills[2].bounds, juce::Rectangle<float> (0.0f, 0.0f, 20.0f, 20.0f)) << name;
        }
        EXPECT_TRUE (rec.texts.empty()) << name;
    }
}

TEST (KaCLAF_PowerButton, WideButtonClipsTheRingAtTopAndBottom)
{
    // At 30 x 20 the ring's 13.5 radius exceeds half the height, so the ring runs past both the
    // top and the bottom (10 + 13.5 = 23.5). The pixel checks show which parts still land on the
    // canvas.
    PowerRig rig (30, 20);
    rig.widget.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    const auto rec = rig.record();
    ASSERT_EQ (rec.fills.size(), 2u);
    EXPECT_NEAR (rec.fills[0].bounds.getY(), 10.0f - 0.809017f * 13.5f, 1.0e-3f); // above the top edge
    EXPECT_NEAR (rec.fills[0].bounds.getBottom(), 23.5f, 0.02f);
    EXPECT_EQ (rec.fills[1].bounds, juce::Rectangle<float> (13.0f, 0.0f, 4.0f, 11.0f));
    EXPECT_GT (katest::pixelAt (rec.image, 15, 19).getAlpha(), 0x80) << "the band crosses the bottom edge";
    EXPECT_GT (katest::pixelAt (rec.image, 15, 0).getAlpha(), 0x80) << "the stem starts at the top";
    EXPECT_EQ (katest::pixelAt (rec.image, 15, 15).getAlpha(), 0) << "the ring's hole";
}

//==============================================================================
namespace
{
// The menu bar's depth-curve button as its panel sets it.
struct ModExpRig : katest::LookAndFeelRig<KaCLAF_ModExpButton>
{
    // The default 90 x 22 size is what the face bounds and the 0.6 x 22 font height below rely on.
    ModExpRig (int w = 90, int h = 22)
        : LookAndFeelRig ("Mod Dep Exp", w, h)
    {
        setButtonColours (KaTrivex_CommonColor().themeColour[0], juce::Colour (0xffcccccc), juce::Colour (0xff585858), juce::Colour (0xff121212));
    }
};
} // namespace

TEST (KaCLAF_ModExpButton, ColourSetsByToggleAndHover)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        bool on;
        WidgetState state;
        RecordedFill::Kind faceKind;
        juce::Colour face, innerFrame, text;
    };
    // When off, the face is recorded as a fill of kind all in black, and when on as a rect in the
    // on colour. Both states then draw a 0xff313131 frame and a tint over the same bounds, at
    // alpha 0x4a at rest and 0xd4 on hover or press. The text colour follows the toggle only.
    const Case cases[]{
        { false, WidgetState::rest, RecordedFill::Kind::all, juce::Colour (0xff000000), juce::Colour (0x4acccccc), juce::Colour (0xff585858) },
        { false, WidgetState::hover, RecordedFill::Kind::all, juce::Colour (0xff000000), juce::Colour (0xd4cccccc), juce::Colour (0xff585858) },
        { true, WidgetState::rest, RecordedFill::Kind::rect, juce::Colour (0xffcccccc), juce::Colour (0x4acccccc), juce::Colour (0xff121212) },
        { true, WidgetState::hover, RecordedFill::Kind::rect, juce::Colour (0xffcccccc), juce::Colour (0xd4cccccc), juce::Colour (0xff121212) },
        { true, WidgetState::pressed, RecordedFill::Kind::rect, juce::Colour (0xffcccccc), juce::Colour (0xd4cccccc), juce::Colour (0xff121212) },
    };
    for (const auto& c : cases)
    {
        ModExpRig rig;
        rig.widget.setToggleState (c.on, juce::dontSendNotification);
        const auto rec = rig.record (c.state);
        const auto name = juce::String (katest::toString (c.state)) + (c.on ? " on" : " off");

        ASSERT_EQ (rec.fills.size(), 3u) << name;
        EXPECT_EQ (rec.fills[0].kind, c.faceKind) << name;
        EXPECT_EQ (rec.fills[0].colour(), c.face) << name;
        EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 90.0f, 22.0f)) << name;
        EXPECT_EQ (rec.fills[1].colour(), juce::Colour (0xff313131)) << name;
        EXPECT_EQ (rec.fills[2].colour(), c.innerFrame) << name;
        EXPECT_EQ (rec.fills[2].bounds, rec.fills[1].bounds) << name << ": the tint lies over the frame";

        ASSERT_EQ (rec.texts.size(), 1u) << name;
        EXPECT_EQ (rec.texts[0].text, "Mod Dep Exp");
        EXPECT_EQ (rec.texts[0].colour, c.text) << name;
        EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Bold");
        EXPECT_TRUE (rec.texts[0].font.isBold());
        EXPECT_NEAR (rec.texts[0].font.getHeight(), 13.2f, 1.0e-4f) << "0.6 x 22, a font height, not points";
    }
}

TEST (KaCLAF_ModExpButton, TransparentOffColourFillsNothingAndLongTextIsSqueezed)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // A transparent button colour removes the face fill, leaving only the two frames, the first
    // recorded as a rect list. At 40 wide the label keeps its full text with a horizontal scale
    // from 0.3 up to just under 1, and it ends by 40.5.
    ModExpRig rig (40, 22);
    rig.widget.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    const auto rec = rig.record();
    ASSERT_EQ (rec.fills.size(), 2u) << "only the two frames";
    EXPECT_EQ (rec.fills[0].kind, RecordedFill::Kind::rectList);

    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Mod Dep Exp") << "squeezed before it is shortened";
    EXPECT_LT (rec.texts[0].font.getHorizontalScale(), 1.0f);
    EXPECT_GE (rec.texts[0].font.getHorizontalScale(), 0.3f);
    EXPECT_LE (rec.texts[0].bounds.getRight(), 40.5f);
}
