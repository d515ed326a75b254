/*
 * Checks KaCLAF_MenuButton: the embedded undo and redo icon data, the mirror symmetry between the
 * two icons, the geometry and font, the arrow triangles for "<" and ">", icon scaling, the colours
 * per state, the horizontal squeeze of long names, and one instance shared between buttons.
 * iconFromFormulas rebuilds each icon from its point lists and half-circle formula. pathData
 * serialises it with juce::Path::writePathToStream, so the embedded bytes can be compared with it.
 * MenuRig colours one button from KaTrivex_CommonColor's first two theme colours and two fixed
 * colours. The look-and-feel caches sizes and areas while it paints, so getters are read after a
 * paint.
 */
#include "gui/lookandfeel/KaCLAF_MenuButton.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

#include <cmath>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// A menu bar button as the bar colours it from the default theme.
struct MenuRig : katest::LookAndFeelRig<KaCLAF_MenuButton>
{
    const juce::Colour textOff = KaTrivex_CommonColor().themeColour[1]; // 0xff616161

    MenuRig (const juce::String& text, int w, int h)
        : LookAndFeelRig (text, w, h)
    {
        setButtonColours (KaTrivex_CommonColor().themeColour[0], juce::Colour (0xddffffff), textOff, juce::Colour (0xff121212));
    }
};

// The icons written out from their point lists and formulas, as JUCE path data.
juce::Path iconFromFormulas (bool redo)
{
    const auto pi = juce::MathConstants<double>::pi;
    const auto shift = redo ? -3.0 : 0.0; // the inner half circle's centre moves from x 5.5 to 2.5
    juce::Path p;
    p.setUsingNonZeroWinding (true);

    // Adds 63 points on a half circle of radius 2.5 centred at (5.5 + shift, 3.5). The angle runs
    // from π down in steps of 0.05, ending at about 0.04 rad. The edge then closes at angle 0, x =
    // 8 + shift. That end point is added twice, and the serialised bytes include both.
    const auto innerEdge = [&]
    {
        for (int k = 0; k < 63; ++k)
        {
            const auto a = pi - k * 0.05;
            p.lineTo ((float) (5.5 + shift + 2.5 * std::cos (a)), (float) (3.5 - 2.5 * std::sin (a)));
        }
        p.lineTo ((float) (8.0 + shift), 3.5f);
        p.lineTo ((float) (8.0 + shift), 3.5f);
    };

    if (!redo)
    {
        // Undo: an outer curve from the top left down to (1, 3.5), then the arrowhead, then the
        // inner half circle starting at x 3, which meets the arrowhead's last point (3, 3.5), and
        // a curve back to the start.
        p.startNewSubPath (4.5f, 0.0f);
        p.cubicTo (2.57f, 0.0f, 1.0f, 1.57f, 1.0f, 3.5f);
        for (auto pt : { juce::Point<float> (1, 4), { 0, 4 }, { 2, 6 }, { 4, 4 }, { 3, 4 }, { 3, 3.5f } })
            p.lineTo (pt);
        innerEdge();
        p.cubicTo (8.0f, 1.57f, 6.43f, 0.0f, 4.5f, 0.0f);
    }
    else
    {
        // Redo: the inner half circle starts at x 0, meeting the outer curve's end (0, 3.5), and
        // the arrowhead comes after it on the right.
        p.startNewSubPath (3.5f, 0.0f);
        p.cubicTo (1.57f, 0.0f, 0.0f, 1.57f, 0.0f, 3.5f);
        innerEdge();
        for (auto pt : { juce::Point<float> (5, 4), { 4, 4 }, { 6, 6 }, { 8, 4 }, { 7, 4 }, { 7, 3.5f } })
            p.lineTo (pt);
        p.cubicTo (7.0f, 1.57f, 5.43f, 0.0f, 3.5f, 0.0f);
    }
    p.closeSubPath();
    return p;
}

// Serialises a path in JUCE's own stream format, the form the embedded icon data is compared in.
juce::MemoryBlock pathData (const juce::Path& p)
{
    juce::MemoryOutputStream out;
    p.writePathToStream (out);
    return out.getMemoryBlock();
}
} // namespace

//==============================================================================
TEST (KaCLAF_MenuButton, IconDataIsThePointListsAsJucePathData)
{
    for (auto redo : { false, true })
    {
        const auto name = redo ? "redo" : "undo";
        const auto icon = redo ? KaCLAF_MenuButton::redoIconData() : KaCLAF_MenuButton::undoIconData();
        ASSERT_EQ (icon.numBytes, 703u) << name;
        const auto* bytes = static_cast<const juce::uint8*> (icon.data);
        EXPECT_EQ (bytes[700], 'e') << name;
        EXPECT_EQ (bytes[701], 0) << name;
        EXPECT_EQ (bytes[702], 0) << name;

        const auto expected = pathData (iconFromFormulas (redo));
        ASSERT_EQ (expected.getSize(), 701u) << name;
        // Only the first 701 bytes come from the path. The three bytes checked above follow them.
        EXPECT_EQ (std::memcmp (expected.getData(), icon.data, 701), 0) << name;

        const auto loaded = KaCLAF_MenuButton::loadIcon (redo);
        EXPECT_TRUE (loaded.isUsingNonZeroWinding());
        // Both icons load into an 8 × 6 box as a single closed subpath.
        EXPECT_EQ (loaded.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 8.0f, 6.0f)) << name;
        EXPECT_EQ (katest::countSubPaths (loaded), 1) << name;
    }
}

TEST (KaCLAF_MenuButton, RedoIsTheMirrorImageOfUndo)
{
    const auto undo = KaCLAF_MenuButton::loadIcon (false), redo = KaCLAF_MenuButton::loadIcon (true);
    int inside = 0;
    // The start offsets keep the sample points off the whole and half coordinates the icon's
    // straight edges lie on, so no sample lands exactly on a boundary.
    for (float y = 0.037f; y < 6.0f; y += 0.1f)
        for (float x = 0.041f; x < 8.0f; x += 0.1f)
        {
            EXPECT_EQ (undo.contains (x, y), redo.contains (8.0f - x, y)) << x << ", " << y;
            inside += undo.contains (x, y) ? 1 : 0;
        }
    EXPECT_GT (inside, 300) << "a filled band, not a line";
    EXPECT_TRUE (undo.contains (2.0f, 5.5f)) << "undo's arrowhead on the left";
    EXPECT_TRUE (redo.contains (6.0f, 5.5f)) << "redo's arrowhead on the right";
}

TEST (KaCLAF_MenuButton, GeometryAndFontFromTheButtonSize)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    MenuRig rig ("Menu", 80, 24);
    const auto rec = rig.record();

    EXPECT_EQ (rig.laf.getCachedWidth(), 80);
    EXPECT_EQ (rig.laf.getCachedHeight(), 24);
    EXPECT_EQ (rig.laf.getFullBounds(), juce::Rectangle<int> (0, 0, 80, 24));
    // The inner bounds are the full bounds inset by 1. The text area is inset by one more pixel on
    // each side only horizontally.
    EXPECT_EQ (rig.laf.getInnerBounds(), juce::Rectangle<int> (1, 1, 78, 22));
    EXPECT_EQ (rig.laf.getTextArea(), juce::Rectangle<int> (2, 1, 76, 22));

    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Menu");
    EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Bold");
    EXPECT_TRUE (rec.texts[0].font.isBold());
    EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), 16.0f) << "(int) (0.75 x 22)";
    EXPECT_NEAR (rec.texts[0].bounds.getCentreX(), 40.0f, 0.6f);

    // Too small for a text area: no text.
    MenuRig tiny ("Menu", 4, 24);
    EXPECT_TRUE (tiny.record().texts.empty());
    // A 4-pixel button leaves a text area of width 0, and then no text is drawn at all.
    EXPECT_EQ (tiny.laf.getTextArea(), juce::Rectangle<int> (2, 1, 0, 22));
}

TEST (KaCLAF_MenuButton, ArrowsAreTrianglesAndTheTextOperationAddsNothing)
{
    MenuRig rig ("<", 24, 24);
    const auto rec = rig.record();
    // The triangles are built from the button size: x at 0.3 and 0.7 of the width (7.2 and 16.8
    // for 24), and y at 0.25, 0.5 and 0.75 of the height (6, 12, 18).
    const auto elements = katest::pathElements (rig.laf.getLeftArrowPath());
    ASSERT_EQ (elements.size(), 4u);
    EXPECT_LT (elements[0].points[0].getDistanceFrom (juce::Point<float> (7.2f, 12.0f)), 1.0e-5f);
    EXPECT_LT (elements[1].points[0].getDistanceFrom (juce::Point<float> (16.8f, 6.0f)), 1.0e-5f);
    EXPECT_LT (elements[2].points[0].getDistanceFrom (juce::Point<float> (16.8f, 18.0f)), 1.0e-5f);
    EXPECT_EQ (elements[3].type, katest::PathElement::Type::close);

    const auto right = katest::pathElements (rig.laf.getRightArrowPath());
    ASSERT_EQ (right.size(), 4u);
    EXPECT_LT (right[0].points[0].getDistanceFrom (juce::Point<float> (16.8f, 12.0f)), 1.0e-5f);
    EXPECT_LT (right[1].points[0].getDistanceFrom (juce::Point<float> (7.2f, 6.0f)), 1.0e-5f);
    EXPECT_LT (right[2].points[0].getDistanceFrom (juce::Point<float> (7.2f, 18.0f)), 1.0e-5f);

    ASSERT_EQ (rec.fills.size(), 4u) << "background, two frames, the triangle";
    EXPECT_EQ (rec.fills[3].kind, RecordedFill::Kind::path);
    EXPECT_NEAR (rec.fills[3].bounds.getX(), 7.2f, 1.0e-4f);
    EXPECT_NEAR (rec.fills[3].bounds.getRight(), 16.8f, 1.0e-4f);
    EXPECT_TRUE (rec.texts.empty());
}

TEST (KaCLAF_MenuButton, UndoIconIsScaledIntoTheIconArea)
{
    struct Case
    {
        const char* text;
        int w, h;
        juce::Rectangle<float> icon;
    };
    const Case cases[]{
        { "Undo", 80, 24, { 28.0f, 3.0f, 24.0f, 18.0f } }, // margin 2, area (4, 3, 72, 18), scale 3
        { "Redo", 80, 24, { 28.0f, 3.0f, 24.0f, 18.0f } },
        { "Redo", 24, 40, { 5.0f, 14.75f, 14.0f, 10.5f } }, // margin 3, area (5, 4, 14, 32): width-bound
        { "Undo", 80, 2, { 0.0f, 0.0f, 8.0f, 6.0f } },      // no icon area: the icon keeps its own size
    };
    for (auto c : cases)
    {
        MenuRig rig (c.text, c.w, c.h);
        const auto rec = rig.record();
        const auto paths = rec.fillsOfKind (RecordedFill::Kind::path);
        ASSERT_EQ (paths.size(), 1u) << c.text << " " << c.w << "x" << c.h;
        const auto b = paths[0].bounds;
        EXPECT_NEAR (b.getX(), c.icon.getX(), 1.0e-3f) << c.text << " " << c.w << "x" << c.h;
        EXPECT_NEAR (b.getY(), c.icon.getY(), 1.0e-3f) << c.text << " " << c.w << "x" << c.h;
        EXPECT_NEAR (b.getWidth(), c.icon.getWidth(), 1.0e-3f) << c.text << " " << c.w << "x" << c.h;
        EXPECT_NEAR (b.getHeight(), c.icon.getHeight(), 1.0e-3f) << c.text << " " << c.w << "x" << c.h;
        EXPECT_EQ (paths[0].colour(), rig.textOff);
        EXPECT_TRUE (rec.texts.empty()) << "an icon, not the word";
    }
}

TEST (KaCLAF_MenuButton, StateTableForFramesTextsIconsAndTriangles)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    const juce::Colour black (0xff000000), on (0xddffffff), textOn (0xff121212);
    struct Case
    {
        WidgetState state;
        juce::Colour innerFrame, content, triangle;
    };
    // The inner frame and content colours brighten under hover. A press switches the content and
    // the triangle to the on text colour. The triangle differs from the text colour only at rest.
    const Case cases[]{
        { WidgetState::rest, juce::Colour (0x4affffff), juce::Colour (0xff616161), juce::Colour (0xe6616161) },
        { WidgetState::hover, juce::Colour (0xd4ffffff), juce::Colour (0xffa7a7a7), juce::Colour (0xff616161) },
        { WidgetState::pressed, juce::Colour (0xd4ffffff), textOn, textOn },
    };
    for (const auto& c : cases)
        for (auto* text : { "Save As", "Undo", ">" })
        {
            MenuRig rig (text, 60, 24);
            const auto rec = rig.record (c.state);
            const auto name = juce::String (katest::toString (c.state)) + " " + text;
            const auto pressed = c.state == WidgetState::pressed;

            size_t i = 0;
            ASSERT_GE (rec.fills.size(), pressed ? 4u : 3u) << name;
            // The first layer always fills the whole context in black. A press then fills the
            // inner area with the on colour before both frames are drawn.
            EXPECT_EQ (rec.fills[i].kind, RecordedFill::Kind::all) << name;
            EXPECT_EQ (rec.fills[i++].colour(), black) << name;
            if (pressed)
            {
                EXPECT_EQ (rec.fills[i].bounds, juce::Rectangle<float> (1.0f, 1.0f, 58.0f, 22.0f)) << name;
                EXPECT_EQ (rec.fills[i++].colour(), on) << name;
            }
            EXPECT_EQ (rec.fills[i].bounds, juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 24.0f)) << name;
            EXPECT_EQ (rec.fills[i++].colour(), black) << name;
            EXPECT_EQ (rec.fills[i].bounds, juce::Rectangle<float> (1.0f, 1.0f, 58.0f, 22.0f)) << name;
            EXPECT_EQ (rec.fills[i++].colour(), c.innerFrame) << name;

            // A plain word adds no fills after the frames. "Undo" adds its icon and ">" adds its
            // triangle, as one path each, and neither is drawn as text.
            if (juce::String (text) == "Save As")
            {
                EXPECT_EQ (rec.fills.size(), i) << name;
                ASSERT_EQ (rec.texts.size(), 1u) << name;
                EXPECT_EQ (rec.texts[0].colour, c.content) << name;
            }
            else
            {
                ASSERT_EQ (rec.fills.size(), i + 1) << name;
                EXPECT_EQ (rec.fills[i].colour(), juce::String (text) == ">" ? c.triangle : c.content) << name;
                EXPECT_TRUE (rec.texts.empty()) << name;
            }
        }
}

TEST (KaCLAF_MenuButton, LongNamesAreSqueezedToThreeTenths)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    const juce::String name ("Deep Resonant Sweep Pad");
    MenuRig wide (name, 600, 24);
    // Measures the name's natural width on a button wide enough not to squeeze it.
    const auto natural = wide.record().texts.at (0).bounds.getWidth();

    // Leaves room for only 0.4 of the natural width. The text is kept whole, and its horizontal
    // scale has to fall below 0.5 without going under 0.3.
    MenuRig squeezed (name, juce::roundToInt (0.4f * natural) + 4, 24);
    const auto rec = squeezed.record();
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, name);
    EXPECT_LT (rec.texts[0].font.getHorizontalScale(), 0.5f);
    EXPECT_GE (rec.texts[0].font.getHorizontalScale(), 0.3f);
}

TEST (KaCLAF_MenuButton, SharedCacheFollowsTheButtonPaintedLast)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaCLAF_MenuButton shared;
    struct Bar
    {
        juce::TextButton button;
        juce::Image alone;
    };
    Bar bars[3];
    const std::tuple<const char*, int, int> specs[]{ { "Save", 70, 22 }, { "<", 24, 24 }, { "Undo", 40, 22 } };
    for (size_t i = 0; i < 3; ++i)
    {
        auto& [text, w, h] = specs[i];
        MenuRig fresh (text, w, h);
        // Each reference image comes from a look-and-feel that painted only that one button.
        bars[i].alone = fresh.render();
        bars[i].button.setButtonText (text);
        bars[i].button.setSize (w, h);
        bars[i].button.setLookAndFeel (&shared);
        bars[i].button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
        bars[i].button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xddffffff));
        bars[i].button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff616161));
        bars[i].button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    }

    // The order alternates between three different sizes and repeats the last two. Every paint
    // must match its reference, and the cached width and height must match the button painted
    // last.
    for (int n : { 0, 1, 0, 2, 1, 2, 0 })
    {
        const auto i = (size_t) n;
        const auto image = katest::renderComponent (bars[i].button);
        EXPECT_TRUE (katest::imagesEqual (image, bars[i].alone)) << "button " << i;
        EXPECT_EQ (shared.getCachedWidth(), bars[i].button.getWidth());
        EXPECT_EQ (shared.getCachedHeight(), bars[i].button.getHeight());
    }
    for (auto& b : bars)
        b.button.setLookAndFeel (nullptr);
}
