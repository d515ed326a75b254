/*
 * Tests three small step-sequencer button looks that share StepRig, which gives each one the same
 * four colours and a toggle state. The flat push button turns "<" or ">" into a drawn chevron path
 * and draws other text as Bold text. The lock button draws only its text, coloured by the toggle.
 * The step on/off button draws one rounded fill chosen by the toggle alone and ignores both text
 * and mouse state. Each test records one paint of a built button, or calls a draw method directly,
 * and checks the fills, texts, fonts or pixels.
 */
#include "gui/lookandfeel/KaModule_CLAF_FlatPushButton.h"
#include "gui/lookandfeel/KaModule_CLAF_LockButton.h"
#include "gui/lookandfeel/KaModule_CLAF_StepOnOffButton.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// The shift arrows' and randomise/clear buttons' colours.
const juce::Colour light (0xffdddddd), dark (0xff080808);

// The base class depends on the template parameter, so its members must be reached through this->.
template <typename LookAndFeel>
struct StepRig : katest::LookAndFeelRig<LookAndFeel>
{
    StepRig (const juce::String& text, int w, int h, bool on = false)
        : katest::LookAndFeelRig<LookAndFeel> (text, w, h)
    {
        // The colours follow the same order as the other rigs: button off, button on, text off,
        // text on. Here that makes 0xff707070 the text-off colour and dark the text-on colour.
        this->setButtonColours (juce::Colour (0xff303030), light, juce::Colour (0xff707070), dark);
        this->widget.setToggleState (on, juce::dontSendNotification);
    }
};
} // namespace

//==============================================================================
TEST (KaModule_CLAF_FlatPushButton, ShiftArrowPressedThenReleasedUnderTheMouse)
{
    struct Case
    {
        WidgetState state;
        std::vector<juce::Colour> fills; // background fill, outline, chevron
    };
    // Rest and disabled expect the same two fills, hover only makes the first one opaque, and
    // pressing adds a third. In every state the last fill must be the chevron path: the text-off
    // colour when not pressed, dark when pressed.
    const Case cases[]{
        { WidgetState::rest, { light.withAlpha (0.35f), juce::Colour (0xff707070) } },
        { WidgetState::hover, { light, juce::Colour (0xff707070) } },
        { WidgetState::pressed, { light, light, dark } },
        { WidgetState::disabled, { light.withAlpha (0.35f), juce::Colour (0xff707070) } },
    };
    for (const auto& c : cases)
    {
        StepRig<KaModule_CLAF_FlatPushButton> rig (">", 30, 20);
        const auto rec = rig.record (c.state);
        EXPECT_EQ (rec.fillColours(), c.fills) << katest::toString (c.state);
        const auto& chevron = rec.fills.back();
        ASSERT_EQ (chevron.kind, RecordedFill::Kind::path);
        // d = int (0.15 x 18) = 2: fitted into (2, 3, 26, 14), 14 high and centred.
        EXPECT_NEAR (chevron.bounds.getY(), 3.0f, 1.0e-3f);
        // The chevron's bottom is 3 + 14 = 17, and its centre is the middle of the 30-wide button.
        EXPECT_NEAR (chevron.bounds.getBottom(), 17.0f, 1.0e-3f);
        EXPECT_NEAR (chevron.bounds.getCentreX(), 15.0f, 1.0e-3f);
        // A point right of the centre at 15 lies inside the shape, so ">" draws a right-pointing
        // chevron.
        EXPECT_TRUE (chevron.path.contains (18.5f, 10.0f)) << "'>' points right";
    }
}

// The sizes cover no width (4 x 20), no height (30 x 2), and neither (2 x 1).
TEST (KaModule_CLAF_FlatPushButton, ArrowWithAnEmptyFitAreaDrawsNoChevron)
{
    // Fit area (2, d + 1, w - 4, h2 - 2d): no width at w <= 4, no height at h <= 2.
    for (auto size : { juce::Point<int> (4, 20), juce::Point<int> (30, 2), juce::Point<int> (2, 1) })
        for (auto* text : { "<", ">" })
        {
            StepRig<KaModule_CLAF_FlatPushButton> rig (text, size.x, size.y);
            const auto rec = rig.record (WidgetState::pressed);
            EXPECT_TRUE (rec.fillsOfKind (RecordedFill::Kind::path).empty()) << text << " " << size.toString();
            // No fill may use the dark pressed chevron colour either, so the chevron is not drawn
            // in any other form.
            for (const auto& f : rec.fills)
                EXPECT_NE (f.colour(), dark) << text << " " << size.toString();
        }
}

TEST (KaModule_CLAF_FlatPushButton, TextAndEmptyText)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // At 16 high the expected Bold text is 0.85 x 14 = 11.9 points.
    StepRig<KaModule_CLAF_FlatPushButton> rig ("R", 20, 16);
    const auto rec = rig.record();
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "R");
    EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Bold");
    EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 0.85f * 14.0f));
    EXPECT_EQ (rec.texts[0].colour, juce::Colour (0xff707070));
    // Pressing switches the text to the text-on colour.
    EXPECT_EQ (rig.record (WidgetState::pressed).texts[0].colour, dark);

    // With empty text, exactly one fill covers the full 20 x 16 bounds and no text is recorded.
    rig.setText ({});
    const auto empty = rig.record();
    EXPECT_TRUE (empty.texts.empty());
    EXPECT_EQ (empty.fillColours(), std::vector<juce::Colour>{ light.withAlpha (0.35f) }) << "outline only";
    EXPECT_EQ (empty.fills[0].bounds, juce::Rectangle<float> (0, 0, 20, 16));
}

//==============================================================================
TEST (KaModule_CLAF_LockButton, TextOnlyBrightWhenLocked)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // Both cases are hovered, which adds no fill; only the toggle chooses between dark and the
    // text-off colour.
    for (auto on : { false, true })
    {
        StepRig<KaModule_CLAF_LockButton> rig ("Lock", 30, 12, on);
        const auto rec = rig.record (WidgetState::hover);
        EXPECT_TRUE (rec.fills.empty()) << "no background";
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, on ? dark : juce::Colour (0xff707070));
        EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 13.0f)) << "int (1.3 x 10)";
    }
}

TEST (KaModule_CLAF_LockButton, TwoPixelsHighGetsTheSmallestFont)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaModule_CLAF_LockButton laf;
    juce::TextButton b ("Lock");
    b.setSize (30, 2);
    juce::Font font;
    // drawButtonText is called directly on a 30 x 2 surface. The font is read back from the
    // Graphics context after the call to see the size it chose.
    const auto rec = katest::recordCall (30, 2, [&] (juce::Graphics& g)
                                         {
        laf.drawButtonText (g, b, false, false);
        font = g.getCurrentFont(); });
    // The text gets a 0.1-point font and records no text.
    EXPECT_FLOAT_EQ (font.getHeight(), 0.1f);
    EXPECT_TRUE (rec.texts.empty());
}

//==============================================================================
TEST (KaModule_CLAF_StepOnOffButton, ToggleStateAloneChoosesTheColour)
{
    for (auto on : { false, true })
        for (auto state : { WidgetState::rest, WidgetState::hover, WidgetState::pressed })
        {
            // The button starts with empty text and is then given "ignored", which must never be
            // drawn.
            StepRig<KaModule_CLAF_StepOnOffButton> rig ({}, 16, 24, on);
            rig.setText ("ignored");
            const auto rec = rig.record (state);
            ASSERT_EQ (rec.fills.size(), 1u) << on << katest::toString (state);
            EXPECT_EQ (rec.fills[0].colour(), on ? light : juce::Colour (0xff303030));
            EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (0, 0, 16, 24));
            EXPECT_TRUE (rec.texts.empty());
            // The corner pixel is only partly covered, so the fill is rounded. The centre pixel
            // matches the recorded fill colour exactly.
            EXPECT_TRUE (katest::pixelAt (rec.image, 0, 0).getAlpha() < 0xff) << "rounded corner";
            EXPECT_EQ (katest::pixelAt (rec.image, 8, 12), rec.fills[0].colour());
        }
}
