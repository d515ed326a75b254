/*
 * Checks two flat-button look-and-feels by painting a juce::TextButton into a recording context
 * and inspecting the recorded fills, texts, fonts and pixels. ButtonFixture owns one look-and-feel
 * and one button. It installs the look-and-feel with four fixed colours and detaches it in its
 * destructor. record() applies a WidgetState only for the length of one paint and returns what
 * that paint drew. Table-driven tests build a fresh fixture for each case, so nothing cached
 * inside a look-and-feel carries from one case to the next.
 */
#include "gui/lookandfeel/KaCLAF_FlatButton.h"
#include "gui/lookandfeel/KaCLAF_FlatButton2.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
// The four colours are all different, so every expectation can tell which of the button's colour
// ids the look-and-feel actually read.
const juce::Colour buttonOff (0xff202830), buttonOn (0xff306080), textOff (0xff8899aa), textOn (0xff59bed2);

// A template, so the same setup and recording drive both KaCLAF_FlatButton and KaCLAF_FlatButton2.
template <typename LookAndFeel>
struct ButtonFixture
{
    // Declared before the button, so it is destroyed after it. The destructor body also runs first
    // and detaches it while both still exist.
    LookAndFeel laf;
    juce::TextButton button;

    ButtonFixture (const juce::String& text, int w, int h)
    {
        button.setButtonText (text);
        button.setSize (w, h);
        button.setLookAndFeel (&laf);
        // The colours are set on the button itself, so they win over any defaults the
        // look-and-feel or the default look-and-feel would supply.
        button.setColour (juce::TextButton::buttonColourId, buttonOff);
        button.setColour (juce::TextButton::buttonOnColourId, buttonOn);
        button.setColour (juce::TextButton::textColourOffId, textOff);
        button.setColour (juce::TextButton::textColourOnId, textOn);
    }
    // Clears the button's pointer before the look-and-feel member is destroyed.
    ~ButtonFixture() { button.setLookAndFeel (nullptr); }

    // The scoped state is still alive while recordComponent paints. It is undone when the function
    // returns, so the next record() starts from the button's real state.
    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (button, state);
        return katest::recordComponent (button);
    }
};
} // namespace

//==============================================================================
TEST (KaCLAF_FlatButton2, MarginAndTextHeightFollowTheButtonHeight)
{
    // marginFor is a static function of the button height. At 40 the margin is 3.6, which is 0.09
    // of the height. At 10 the same ratio would give 0.9, yet 1.0 is expected, so short buttons do
    // not follow the ratio.
    EXPECT_FLOAT_EQ (KaCLAF_FlatButton2::marginFor (10.0f), 1.0f);
    EXPECT_FLOAT_EQ (KaCLAF_FlatButton2::marginFor (40.0f), 3.6f);

    // Kept alive for the whole test, so the paint below happens under it. The tests that check
    // font names and heights set it up.
    const katest::ScopedDefaultLookAndFeel embedded;
    ButtonFixture<KaCLAF_FlatButton2> f ("FX1", 100, 40);
    const auto rec = f.record();
    // Read after record() because the look-and-feel stores the inner area while it paints. It is
    // the bounds inset by the 3.6 margin on every side: 100 − 7.2 = 92.8 and 40 − 7.2 = 32.8.
    const auto inner = f.laf.getInnerArea();
    EXPECT_FLOAT_EQ (inner.getX(), 3.6f);
    EXPECT_FLOAT_EQ (inner.getY(), 3.6f);
    EXPECT_FLOAT_EQ (inner.getWidth(), 92.8f);
    EXPECT_FLOAT_EQ (inner.getHeight(), 32.8f);
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "FX1");
    EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Bold");
    // The text height is 0.52 of the inner height, so it scales with the button and not with the
    // text.
    EXPECT_NEAR (rec.texts[0].font.getHeight(), 0.52f * (40.0f - 7.2f), 1.0e-4f); // 17.056
    // The toggle is off by default, so the off text colour is expected.
    EXPECT_EQ (rec.texts[0].colour, textOff);
}

TEST (KaCLAF_FlatButton2, FaceAndOutlinesByToggleAndHover)
{
    // fills lists, in paint order, the solid colours expected for one toggle state and
    // WidgetState.
    struct Case
    {
        bool on;
        WidgetState state;
        std::vector<juce::Colour> fills;
    };
    // The on outline is derived from the on text colour, not from the on face colour.
    const auto onOutline = katest::designBrighter (textOn, 0.18f).withAlpha ((juce::uint8) 0x61);
    const auto hoverOutline = katest::designBrighter (textOn, 0.2f).withAlpha ((juce::uint8) 0x99);
    const juce::Colour frame (0xff050505), frameOutline (0x11ffffff), offOutline (0x19ffffff);
    // Fill order is the frame, its outline, the face, and the toggle's outline. Hover and pressed
    // add a fifth outline, and disabled draws the same as rest.
    const Case cases[]{
        { false, WidgetState::rest, { frame, frameOutline, buttonOff, offOutline } },
        { true, WidgetState::rest, { frame, frameOutline, buttonOn, onOutline } },
        { false, WidgetState::hover, { frame, frameOutline, buttonOff, offOutline, hoverOutline } },
        { true, WidgetState::pressed, { frame, frameOutline, buttonOn, onOutline, hoverOutline } },
        { false, WidgetState::disabled, { frame, frameOutline, buttonOff, offOutline } },
    };
    for (const auto& c : cases)
    {
        ButtonFixture<KaCLAF_FlatButton2> f ("MOD1", 80, 24);
        f.button.setToggleState (c.on, juce::dontSendNotification);
        const auto rec = f.record (c.state);
        const auto colours = rec.fillColours();
        // ASSERT_GE comes before indexing, so missing fills stop the case without reading past the
        // end. The exact count is checked after the loop, so extra fills are reported on their
        // own.
        ASSERT_GE (colours.size(), c.fills.size()) << katest::toString (c.state) << " on " << c.on;
        for (size_t i = 0; i < c.fills.size(); ++i)
            EXPECT_EQ (colours[i], c.fills[i]) << katest::toString (c.state) << " on " << c.on << " fill " << i;
        EXPECT_EQ (colours.size(), c.fills.size()) << "nothing more (text is drawn as glyphs)";
    }
}

//==============================================================================
TEST (KaCLAF_FlatButton, FontHeightDependsOnTheExactText)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        const char* text;
        float height;
    };
    // Button 32 high: (int) (k * 30).
    const Case cases[]{
        { "Mode 2", 19.0f }, // 0.65 * 30 = 19.5
        { "mode 2", 18.0f },
        { "FX1 > FX2", 20.0f }, // 0.67 * 30 = 20.1
        { "FX2", 20.0f },
        { "Mod Depth", 18.0f }, // 0.63 * 30 = 18.9
        { "FX Type", 18.0f },
        { "SVF", 18.0f },
    };
    // Each case uses a fresh 200-wide fixture, so a long text is never limited by the width and
    // only the text picks the factor.
    for (auto c : cases)
    {
        ButtonFixture<KaCLAF_FlatButton> f (c.text, 200, 32);
        const auto rec = f.record();
        ASSERT_EQ (rec.texts.size(), 1u) << c.text;
        EXPECT_EQ (rec.texts[0].text, c.text);
        EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Bold");
        EXPECT_TRUE (rec.texts[0].font.isBold());
        // EXPECT_FLOAT_EQ is exact enough here because the heights are truncated to whole numbers.
        EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), c.height) << c.text;
    }
}

TEST (KaCLAF_FlatButton, OutlineOnlyAndNothingForDegenerateSizes)
{
    // A button one pixel wide or one pixel high draws no path at all, even while hovered.
    for (auto size : { juce::Point<int> (1, 20), juce::Point<int> (40, 1) })
    {
        ButtonFixture<KaCLAF_FlatButton> f ("X", size.x, size.y);
        const auto rec = f.record (WidgetState::hover);
        EXPECT_TRUE (rec.fillsOfKind (katest::RecordedFill::Kind::path).empty()) << size.toString();
    }

    // With no text and the button at rest, only the outline is drawn. It is a 1-pixel stroke in
    // the off face colour, and half of its width lies outside the inset rectangle, so its bounds
    // reach the full 40 × 20.
    ButtonFixture<KaCLAF_FlatButton> f ({}, 40, 20);
    const auto rec = f.record();
    ASSERT_FALSE (rec.fills.empty());
    EXPECT_EQ (rec.fills[0].colour(), buttonOff);
    const auto b = rec.fills[0].bounds; // a 1-pixel stroke around (0.5, 0.5, 39, 19)
    EXPECT_NEAR (b.getX(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (b.getY(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (b.getRight(), 40.0f, 1.0e-4f);
    EXPECT_NEAR (b.getBottom(), 20.0f, 1.0e-4f);
    EXPECT_TRUE (katest::pixelAt (rec.image, 20, 10).isTransparent()) << "the face is not filled";
}

TEST (KaCLAF_FlatButton, ConnectedEdgesHaveSquareCorners)
{
    ButtonFixture<KaCLAF_FlatButton> f ({}, 40, 20);
    // An opaque white face makes the alpha of a corner pixel a direct measure of how much of it
    // the shape covers.
    f.button.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    // Joining on the left squares only the two left corners. The right ones stay rounded, so their
    // corner pixels are barely covered.
    f.button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto image = f.record().image;
    EXPECT_GT (katest::pixelAt (image, 0, 0).getAlpha(), 0xc0) << "top-left square";
    EXPECT_GT (katest::pixelAt (image, 0, 19).getAlpha(), 0xc0) << "bottom-left square";
    EXPECT_LT (katest::pixelAt (image, 39, 0).getAlpha(), 0x40) << "top-right rounded";
    EXPECT_LT (katest::pixelAt (image, 39, 19).getAlpha(), 0x40) << "bottom-right rounded";
}

TEST (KaCLAF_FlatButton, DisabledOutlineAtThirtyPercentAlpha)
{
    ButtonFixture<KaCLAF_FlatButton> f ("X", 40, 20);
    // A disabled paint keeps the off face colour for the outline but lowers its alpha.
    const auto rec = f.record (WidgetState::disabled);
    ASSERT_FALSE (rec.fills.empty());
    EXPECT_EQ (rec.fills[0].colour(), buttonOff.withAlpha ((juce::uint8) 76)); // 0.3 * 255 = 76.5, halves to even
}

TEST (KaCLAF_FlatButton, HoverLightensOffTextAndAddsTheOnColourOutline)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // The extra hover outline is derived from the on face colour. It is counted by this exact
    // colour, so other path fills do not affect the count.
    const auto secondOutline = katest::designBrighter (buttonOn, 0.3f).withAlpha ((juce::uint8) 0xb3);
    struct Case
    {
        bool on;
        WidgetState state;
        juce::Colour text;
        bool secondOutline;
    };
    // Hover brightens only the off text. On text stays the same under hover, while the second
    // outline appears on hover in both toggle states.
    const Case cases[]{
        { false, WidgetState::rest, textOff, false },
        { false, WidgetState::hover, katest::designBrighter (textOff, 0.3f), true },
        { true, WidgetState::rest, textOn, false },
        { true, WidgetState::hover, textOn, true },
    };
    for (auto c : cases)
    {
        ButtonFixture<KaCLAF_FlatButton> f ("Mode 1", 60, 24);
        f.button.setToggleState (c.on, juce::dontSendNotification);
        const auto rec = f.record (c.state);
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, c.text) << "on " << c.on << " " << katest::toString (c.state);
        const auto paths = rec.fillsOfKind (katest::RecordedFill::Kind::path);
        const auto outlines = std::count_if (paths.begin(), paths.end(), [&] (const auto& p)
                                             { return p.colour() == secondOutline; });
        EXPECT_EQ (outlines, c.secondOutline ? 1 : 0) << "on " << c.on << " " << katest::toString (c.state);
    }
}
