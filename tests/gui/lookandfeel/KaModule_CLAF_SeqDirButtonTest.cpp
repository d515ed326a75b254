/*
 * Tests the sequencer-direction look and feel, which draws each button as a segment of a joined
 * row: a filled path, then an outline path, then text. DirRig builds a 30 x 18 button with given
 * text, connected edges and toggle state. The checks cover the fill, outline and text colours for
 * each state, rounding only on corners whose side is not connected, and painting nothing when a
 * side is one pixel.
 */
#include "gui/lookandfeel/KaModule_CLAF_SeqDirButton.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// The direction selector's colours: the off colour is fully transparent.
const juce::Colour buttonOff (0x00dddddd), buttonOn (0xffdddddd), textOff (0xffdddddd), textOn (0xff080808);

struct DirRig : katest::LookAndFeelRig<KaModule_CLAF_SeqDirButton>
{
    // connected is a bitmask of juce::Button connected-edge flags, passed straight to
    // setConnectedEdges.
    DirRig (const juce::String& text, int connected, bool on = false)
        : LookAndFeelRig (text, 30, 18)
    {
        setButtonColours (buttonOff, buttonOn, textOff, textOn);
        widget.setConnectedEdges (connected);
        widget.setToggleState (on, juce::dontSendNotification);
    }
};

// Connected on both sides means a middle segment with all four corners square.
constexpr int both = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
} // namespace

TEST (KaModule_CLAF_SeqDirButton, SegmentFillOutlineAndTextByState)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // The outline depends only on the mouse state, never on the toggle: alpha 0x54 at rest and
    // 0xb3 on hover or press.
    const auto outlineRest = buttonOn.withAlpha ((juce::uint8) 0x54), outlineLit = buttonOn.withAlpha ((juce::uint8) 0xb3);
    struct Case
    {
        bool on;
        WidgetState state;
        juce::Colour fill, outline, text;
    };
    // Hover and press leave the off fill's colour unchanged but contrast it by 0.1 and 0.2;
    // disabled halves the on fill's alpha.
    const Case cases[]{
        { false, WidgetState::rest, buttonOff, outlineRest, textOff },
        { false, WidgetState::hover, buttonOff.contrasting (0.1f), outlineLit, textOff },
        { false, WidgetState::pressed, buttonOff.contrasting (0.2f), outlineLit, textOff },
        { true, WidgetState::rest, buttonOn, outlineRest, textOn },
        { true, WidgetState::disabled, buttonOn.withAlpha ((juce::uint8) 0x80), outlineRest, textOn }, // 127.5 rounds to 128
    };
    for (auto c : cases)
    {
        DirRig rig ("><1", both, c.on);
        const auto rec = rig.record (c.state);
        const auto what = juce::String ("on ") + (c.on ? "1 " : "0 ") + katest::toString (c.state);
        // Only path fills are checked. There must be exactly two, the segment fill first and the
        // outline second.
        const auto paths = rec.fillsOfKind (RecordedFill::Kind::path);
        ASSERT_EQ (paths.size(), 2u) << what;
        EXPECT_EQ (paths[0].colour(), c.fill) << what;
        EXPECT_EQ (paths[1].colour(), c.outline) << what;
        ASSERT_EQ (rec.texts.size(), 1u) << what;
        EXPECT_EQ (rec.texts[0].text, "><1");
        EXPECT_EQ (rec.texts[0].colour, c.text) << what;
        // At 18 high the expected text size is 11 points.
        EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 11.0f)) << "int (0.7 x 16)";
    }
}

TEST (KaModule_CLAF_SeqDirButton, OnlyOuterCornersRoundNothingWhenTooSmall)
{
    struct Case
    {
        int connected;
        bool leftRound, rightRound;
    };
    // ConnectedOnRight leaves only the left end rounded, both flags round nothing, and
    // ConnectedOnLeft leaves only the right end rounded.
    for (auto c : { Case{ juce::Button::ConnectedOnRight, true, false }, Case{ both, false, false }, Case{ juce::Button::ConnectedOnLeft, false, true } })
    {
        DirRig rig (">", c.connected, true);
        const auto image = rig.record().image;
        // A corner pixel with alpha below 0x20 counts as rounded away, while a square corner stays
        // close to opaque because the button is on.
        EXPECT_EQ (katest::pixelAt (image, 0, 0).getAlpha() < 0x20, c.leftRound) << c.connected;
        EXPECT_EQ (katest::pixelAt (image, 0, 17).getAlpha() < 0x20, c.leftRound) << c.connected;
        EXPECT_EQ (katest::pixelAt (image, 29, 0).getAlpha() < 0x20, c.rightRound) << c.connected;
        EXPECT_EQ (katest::pixelAt (image, 29, 17).getAlpha() < 0x20, c.rightRound) << c.connected;
    }

    // A width or height of one pixel must record no fills at all, even though the button is on.
    for (auto size : { juce::Point<int> (1, 18), juce::Point<int> (30, 1) })
    {
        DirRig rig (">", both, true);
        rig.widget.setSize (size.x, size.y);
        EXPECT_TRUE (rig.record().fills.empty()) << size.toString();
    }
}
