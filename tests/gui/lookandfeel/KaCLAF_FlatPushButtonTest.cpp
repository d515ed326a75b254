/*
 * Checks KaCLAF_FlatPushButton's fills, outlines, text font and text colours for each state, and
 * its bounds cache, which follows whichever button it painted last. Also checks
 * KaCLAF_ColorButton's radial swatch, and the push button under a real mouse pointer. PushRig
 * builds on LookAndFeelRig and colours the button from KaTrivex_CommonColor's base colour and
 * third theme colour. The state table compares the kinds, bounds and colours of the recorded fills
 * in paint order. The cache test paints two buttons through one look-and-feel and compares images
 * before and after. The real-pointer test skips itself when PointerDriver reports no display.
 */
#include "gui/lookandfeel/KaCLAF_FlatPushButton.h"
#include "gui/lookandfeel/KaCLAF_ColorButton.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/LookAndFeelRig.h"
#include "support/PointerDriver.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// The randomiser's "R" / "C" pair as its owner colours it from the default theme.
struct PushRig : katest::LookAndFeelRig<KaCLAF_FlatPushButton>
{
    // Members are initialised after the LookAndFeelRig base and before the constructor body, so
    // every colour exists when setButtonColours reads them.
    const juce::Colour base = KaTrivex_CommonColor().getBaseColour();
    const juce::Colour panel = KaTrivex_CommonColor().themeColour[2];
    const juce::Colour on = katest::designBrighter (base, 0.2f);
    // The off face and off text colours are the base colour with lowered alpha. The on colours are
    // brightened or darkened in full.
    const juce::Colour off = base.withAlpha ((juce::uint8) 0x66);
    const juce::Colour textOn = katest::designDarker (panel, 0.1f);
    const juce::Colour textOff = base.withAlpha ((juce::uint8) 0xb3);

    // The defaults, "R" at 20 × 16, are the size the state table's bounds and font height assume.
    PushRig (const juce::String& text = "R", int w = 20, int h = 16)
        : LookAndFeelRig (text, w, h)
    {
        setButtonColours (off, on, textOff, textOn);
    }
};

// Builds float rectangles for comparison with recorded bounds, which are floats.
juce::Rectangle<float> floatRect (float x, float y, float w, float h) { return { x, y, w, h }; }
} // namespace

//==============================================================================
TEST (KaCLAF_FlatPushButton, StatesDrawTheDesignsFillsOutlinesAndTextColours)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        WidgetState state;
        std::vector<RecordedFill::Kind> kinds;
        bool secondIsOn; // the second element is the on-colour outline
        int textColour;  // 0 off, 1 off brightened, 2 on
    };
    // At rest only an outline is drawn. Hover adds a second outline in the on colour. Pressed
    // replaces the first outline with a solid rectangle in the on colour. Every shape spans the
    // whole 20 × 16 button.
    const Case cases[]{
        { WidgetState::rest, { RecordedFill::Kind::rectList }, false, 0 },
        { WidgetState::hover, { RecordedFill::Kind::rectList, RecordedFill::Kind::rectList }, true, 1 },
        { WidgetState::pressed, { RecordedFill::Kind::rect, RecordedFill::Kind::rectList }, true, 2 },
    };
    for (const auto& c : cases)
    {
        PushRig rig;
        const auto rec = rig.record (c.state);
        const auto name = katest::toString (c.state);

        const auto& shapes = rec.fills;
        ASSERT_EQ (shapes.size(), c.kinds.size()) << name;
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            EXPECT_EQ (shapes[i].kind, c.kinds[i]) << name << " " << i;
            EXPECT_EQ (shapes[i].bounds, floatRect (0, 0, 20, 16)) << name << " " << i;
        }
        // The first shape is in the on colour only when pressed. Otherwise it is the off outline.
        EXPECT_EQ (shapes[0].colour(), c.state == WidgetState::pressed ? rig.on : rig.off) << name;
        if (c.secondIsOn)
        {
            EXPECT_EQ (shapes[1].colour(), rig.on) << name;
        }

        ASSERT_EQ (rec.texts.size(), 1u) << name;
        const auto& t = rec.texts[0];
        EXPECT_EQ (t.text, "R");
        EXPECT_EQ (t.font.getTypefaceName(), "Bold");
        EXPECT_TRUE (t.font.isBold());
        EXPECT_NEAR (t.font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 10.4f), 1.0e-4f) << "0.65 x 16 points on the em";
        // Indexed by textColour: the off colour, the off colour brightened for hover, and the on
        // colour for a press.
        const juce::Colour expected[]{ rig.textOff, katest::designBrighter (rig.textOff, 0.3f), rig.textOn };
        EXPECT_EQ (t.colour, expected[c.textColour]) << name;
        // The brightened off text keeps textOff's 0xb3 alpha. Only the pressed text is opaque.
        EXPECT_EQ (t.colour.getAlpha(), c.textColour == 2 ? 0xff : 0xb3) << name;
    }
}

TEST (KaCLAF_FlatPushButton, DownWithoutTheMouseFillsButKeepsTheOffText)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    PushRig rig ("C");
    // Setting buttonDown from code gives the solid on fill but keeps the off text. The
    // look-and-feel tells this apart from the mouse press in the table above, which gives the on
    // text.
    rig.widget.setState (juce::Button::buttonDown); // a click from the keyboard or the program
    const auto rec = katest::recordComponent (rig.widget);
    ASSERT_FALSE (rec.fills.empty());
    EXPECT_EQ (rec.fills[0].kind, RecordedFill::Kind::rect);
    EXPECT_EQ (rec.fills[0].colour(), rig.on);
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].colour, rig.textOff);
    // Pixel (2, 2) lies inside the face, and a tolerance of 1 absorbs rounding in the blend.
    EXPECT_TRUE (katest::coloursNear (katest::pixelAt (rec.image, 2, 2), rig.on, 1)) << "solid fill";
}

TEST (KaCLAF_FlatPushButton, TextFollowsTheBoundsOfTheButtonPaintedLast)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    PushRig rig ("R", 20, 16);
    // No bounds are cached before the first paint.
    EXPECT_EQ (rig.laf.getCachedBounds(), juce::Rectangle<int>());

    juce::TextButton tall ("C");
    tall.setSize (30, 40);
    tall.setLookAndFeel (&rig.laf);

    // Painting rig, then tall, then rig again swaps the cached bounds each time. The text for tall
    // is sized from its own 40-pixel height: 0.65 × 40 = 26 points.
    const auto first = rig.record();
    const auto second = katest::recordComponent (tall);
    EXPECT_EQ (rig.laf.getCachedBounds(), juce::Rectangle<int> (0, 0, 30, 40));
    const auto third = rig.record();
    EXPECT_EQ (rig.laf.getCachedBounds(), juce::Rectangle<int> (0, 0, 20, 16));

    ASSERT_EQ (second.texts.size(), 1u);
    EXPECT_NEAR (second.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 26.0f), 1.0e-4f);
    // Identical first and third images show that the cache is rebuilt for the smaller button and
    // no stale geometry from tall survives.
    EXPECT_TRUE (katest::imagesEqual (first.image, third.image));

    PushRig fresh;
    // A look-and-feel that never painted tall draws the same image, so painting another button
    // first leaves no trace.
    EXPECT_TRUE (katest::imagesEqual (fresh.record().image, third.image));
    // Detaches tall before the test ends, so it no longer refers to rig's look-and-feel.
    tall.setLookAndFeel (nullptr);
}

TEST (KaCLAF_FlatPushButton, ZeroHeightDrawsNothingVisible)
{
    PushRig rig ("R", 20, 0);
    // A zero-height button has nothing to paint through recordComponent. The draw calls are
    // therefore made directly on a 20 × 4 canvas, and neither may leave an opaque pixel or any
    // text.
    const auto rec = katest::recordCall (20, 4, [&] (juce::Graphics& g)
                                         {
        rig.laf.drawButtonBackground (g, rig.widget, {}, false, false);
        rig.laf.drawButtonText (g, rig.widget, false, false); });
    EXPECT_EQ (katest::countOpaquePixels (rec.image, rec.image.getBounds()), 0);
    EXPECT_TRUE (rec.texts.empty());
}

//==============================================================================
TEST (KaCLAF_ColorButton, SwatchGradientFromTheDesignsWorkedExample)
{
    // The off face is this colour at alpha 0x7f, and the on colour is this colour opaque.
    const juce::Colour base (0xff59bed2);
    struct Case
    {
        WidgetState state;
        juce::Colour centre;
    };
    // Hover lightens the gradient's centre. Pressed gives exactly the hover colour, and the outer
    // colour is the same in every state.
    const Case cases[]{
        { WidgetState::rest, juce::Colour (0x7f68c3d6) },
        { WidgetState::hover, juce::Colour (0x7facdee8) },
        { WidgetState::pressed, juce::Colour (0x7facdee8) }, // down plays no part beyond the highlight
    };
    for (const auto& c : cases)
    {
        katest::LookAndFeelRig<KaCLAF_ColorButton> rig ("any text", 40, 20);
        rig.widget.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x7f));
        rig.widget.setColour (juce::TextButton::buttonOnColourId, base);
        const auto rec = rig.record (c.state);
        const auto name = katest::toString (c.state);

        ASSERT_EQ (rec.fills.size(), 2u) << name;
        const auto& swatch = rec.fills[0];
        ASSERT_TRUE (swatch.isGradient()) << name;
        const auto& gradient = *swatch.fill.gradient;
        EXPECT_TRUE (gradient.isRadial);
        // The gradient is centred on the middle of the 40 × 20 button, and its second point lies
        // 34 pixels straight below.
        EXPECT_EQ (gradient.point1, juce::Point<float> (20.0f, 10.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (20.0f, 44.0f));
        EXPECT_FLOAT_EQ (gradient.point1.getDistanceFrom (gradient.point2), 34.0f);
        ASSERT_EQ (gradient.getNumColours(), 2);
        EXPECT_EQ (gradient.getColour (0), c.centre) << name;
        EXPECT_EQ (gradient.getColour (1), juce::Colour (0x0868c3d6)) << name;
        EXPECT_EQ (swatch.bounds, floatRect (0, 0, 40, 20));

        // A second fill, in a fixed translucent white, follows the swatch in every state.
        EXPECT_EQ (rec.fills[1].colour(), juce::Colour (0x4cffffff)) << name;
        EXPECT_TRUE (rec.texts.empty()) << name << ": no text, whatever the button says";
        // Corners of size 4: the corner's tip is cut off, the edge below it is straight.
        EXPECT_FALSE (swatch.path.contains (0.5f, 0.5f)) << name;
        EXPECT_TRUE (swatch.path.contains (1.2f, 1.2f)) << name;
        EXPECT_TRUE (swatch.path.contains (0.1f, 4.1f)) << name;
    }
}

//==============================================================================
TEST (RealPointer, FlatPushButtonFollowsTheRealMouse)
{
    // Skips the test rather than failing where no desktop can show the button.
    if (!katest::PointerDriver::isAvailable())
        GTEST_SKIP() << "no display";

    const katest::ScopedDefaultLookAndFeel embedded;
    PushRig rig ("R", 40, 32);
    katest::PointerDriver pointer;
    pointer.showOnDesktop (rig.widget, { 200, 200 });
    ASSERT_TRUE (rig.widget.isShowing());

    // Returns a default Colour when nothing was drawn, so a missing text fails the comparison
    // instead of indexing an empty vector.
    const auto textColour = [&]
    {
        const auto rec = katest::recordComponent (rig.widget);
        return rec.texts.empty() ? juce::Colour() : rec.texts[0].colour;
    };

    // Parks the pointer away from the button, which is placed at (200, 200), and waits until the
    // button no longer sees it.
    pointer.moveTo ({ 20, 20 });
    ASSERT_TRUE (pointer.waitFor ([&]
                                  { return !rig.widget.isMouseOver(); }));
    EXPECT_EQ (textColour(), rig.textOff);

    pointer.moveOver (rig.widget);
    ASSERT_TRUE (pointer.waitFor ([&]
                                  { return rig.widget.isOver(); }));
    EXPECT_EQ (textColour(), katest::designBrighter (rig.textOff, 0.3f));

    // press() may fail on some systems. The pressed checks then run only when the press happened.
    if (pointer.press())
    {
        ASSERT_TRUE (pointer.waitFor ([&]
                                      { return rig.widget.isDown(); }));
        const auto rec = katest::recordComponent (rig.widget);
        ASSERT_FALSE (rec.fills.empty());
        // A real press draws the same solid on fill as a programmatic buttonDown, but unlike that
        // case it also switches the text to the on colour.
        EXPECT_EQ (rec.fills[0].kind, RecordedFill::Kind::rect);
        EXPECT_EQ (rec.fills[0].colour(), rig.on);
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, rig.textOn);
        pointer.release();
        EXPECT_TRUE (pointer.waitFor ([&]
                                      { return !rig.widget.isDown(); }));
    }

    pointer.moveTo ({ 20, 20 });
    EXPECT_TRUE (pointer.waitFor ([&]
                                  { return !rig.widget.isOver(); }));
    // Takes the button off the desktop before the rig and its look-and-feel are destroyed.
    rig.widget.removeFromDesktop();
}
