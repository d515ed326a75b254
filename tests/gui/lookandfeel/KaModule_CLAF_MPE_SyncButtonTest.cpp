/*
 * Tests that the sync button look and feel draws a "Sync" toggle as a coloured outline with
 * centred text and no fill. SyncRig builds a button through katest::LookAndFeelRig, and each
 * record call paints it in one widget state and returns the fills, texts and image it captured.
 * The checks cover four things: the outline and text colours for each toggle and mouse state, the
 * font, squared corners on connected edges, and the rule that a one-pixel button painted after a
 * normal one draws nothing.
 */
#include "gui/lookandfeel/KaModule_CLAF_MPE_SyncButton.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// The envelope editor's Sync colours.
const juce::Colour buttonOff (0xff505050), buttonOn (0xffdddddd), textOff (0xff575757), textOn (0xffdddddd);

/** Equal within float noise (strokes come back a few ulps off the pixel grid). */
bool nearRect (juce::Rectangle<float> a, juce::Rectangle<float> b, float tolerance = 1.0e-3f)
{
    // All four edges are compared separately, so one edge being off by more than the tolerance
    // fails the match even if the size agrees.
    return std::abs (a.getX() - b.getX()) < tolerance && std::abs (a.getY() - b.getY()) < tolerance
           && std::abs (a.getRight() - b.getRight()) < tolerance && std::abs (a.getBottom() - b.getBottom()) < tolerance;
}

// The button always shows "Sync", and the toggle is set after the colours so every case starts
// from the same palette.
struct SyncRig : katest::LookAndFeelRig<KaModule_CLAF_MPE_SyncButton>
{
    SyncRig (int w, int h, bool on = false)
        : LookAndFeelRig ("Sync", w, h)
    {
        setButtonColours (buttonOff, buttonOn, textOff, textOn);
        widget.setToggleState (on, juce::dontSendNotification);
    }
};
} // namespace

TEST (KaModule_CLAF_MPE_SyncButton, OffAtRestOutlineAndTextInTheContextTypeface)
{
    // This stays in scope for the whole test, so the juce::Font() used in the typeface check below
    // is made under the same default look and feel.
    const katest::ScopedDefaultLookAndFeel embedded;
    SyncRig rig (50, 20);
    const auto rec = rig.record();
    ASSERT_EQ (rec.fills.size(), 1u) << "an outline, no fill";
    EXPECT_EQ (rec.fills[0].colour(), buttonOff);
    // A 1-pixel stroke centred on the half-pixel path reaches 0.5 beyond it on every side, so the
    // fill bounds come out as exactly 0..50 by 0..20.
    EXPECT_TRUE (nearRect (rec.fills[0].bounds, { 0, 0, 50, 20 })) << "1-pixel stroke around (0.5, 0.5) .. (49.5, 19.5)";
    // A point inside the outline stays transparent, which shows no background was filled.
    EXPECT_TRUE (katest::pixelAt (rec.image, 25, 3).isTransparent());
    EXPECT_LT (katest::pixelAt (rec.image, 0, 0).getAlpha(), 0x0c) << "rounded corner";

    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Sync");
    EXPECT_EQ (rec.texts[0].colour, textOff);
    EXPECT_EQ (rec.texts[0].font.getTypefaceName(), juce::Font().getTypefaceName()) << "no typeface of its own";
    // Here the button is 20 high, and the expected size is 11 points.
    EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Medium", 11.0f)) << "trunc (0.65 x 18)";
    // The 50-pixel button's centre is 25; 0.75 allows for glyph-width rounding.
    EXPECT_NEAR (rec.texts[0].bounds.getCentreX(), 25.0f, 0.75f);
}

TEST (KaModule_CLAF_MPE_SyncButton, HoverChangesOnlyTheOutlineOnUsesBothOnColours)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        bool on;
        WidgetState state;
        juce::Colour outline, text;
    };
    // When off, hover lights only the outline and pressing also lights the text. When on, both on
    // colours are used in every state, disabled included.
    const Case cases[]{
        { false, WidgetState::rest, buttonOff, textOff },
        { false, WidgetState::hover, buttonOn, textOff },
        { false, WidgetState::pressed, buttonOn, textOn },
        { true, WidgetState::rest, buttonOn, textOn },
        { true, WidgetState::hover, buttonOn, textOn },
        { true, WidgetState::disabled, buttonOn, textOn },
    };
    // Each case builds a new rig, so toggle and state from the last case cannot leak in.
    for (auto c : cases)
    {
        SyncRig rig (50, 20, c.on);
        const auto rec = rig.record (c.state);
        ASSERT_EQ (rec.fills.size(), 1u);
        EXPECT_EQ (rec.fills[0].colour(), c.outline) << "on " << c.on << " " << katest::toString (c.state);
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, c.text) << "on " << c.on << " " << katest::toString (c.state);
    }
}

TEST (KaModule_CLAF_MPE_SyncButton, ConnectedLeftSquaresTheLeftCornersTooSmallDrawsNothing)
{
    SyncRig rig (50, 20);
    rig.widget.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto image = rig.record().image;
    // The left edge is connected, so both left corners are square and nearly opaque, while the
    // unconnected top-right corner stays rounded and almost clear.
    EXPECT_GT (katest::pixelAt (image, 0, 0).getAlpha(), 0x20);
    EXPECT_GT (katest::pixelAt (image, 0, 19).getAlpha(), 0x20);
    EXPECT_LT (katest::pixelAt (image, 49, 0).getAlpha(), 0x0c);

    // After painting the 50 x 20 button, a button of a pixel or less must not reuse its outline.
    for (auto size : { juce::Point<int> (1, 20), juce::Point<int> (50, 1) })
    {
        // This is a plain TextButton on the rig's look and feel. It is detached again before it
        // goes out of scope so the look and feel never points at a dead component.
        juce::TextButton b ("Sync");
        b.setSize (size.x, size.y);
        b.setLookAndFeel (&rig.laf);
        EXPECT_TRUE (katest::recordComponent (b).fills.empty()) << size.toString();
        b.setLookAndFeel (nullptr);
    }
}
