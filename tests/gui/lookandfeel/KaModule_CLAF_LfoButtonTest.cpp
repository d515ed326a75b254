/*
 * Tests KaModule_CLAF_LfoButton, which draws an icon named by the button text, or the word "Lock",
 * over a button face. It also tests KaModule_CLAF_FlatButton, which draws its text over the same
 * face. Rig wraps katest::LookAndFeelRig for either class and sets one shared set of button
 * colours. The LfoButton tests cover icon square and stroke width by button size, face colours by
 * toggle and widget state, keyboard focus in a real desktop window, connected-edge corners, which
 * texts draw, and an instance left unaffected by the "Rnd" icon it drew earlier. The FlatButton
 * tests check its Roboto Bold text and a background that matches the wave buttons pixel for pixel.
 */
#include "gui/lookandfeel/KaModule_CLAF_LfoButton.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatButton.h"
#include "support/GuiRender.h"
#include "support/LookAndFeelRig.h"
#include "support/PointerDriver.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
const juce::Colour base (0xff59bed2);
// Every colour comes from one base, so fillColours can be compared exactly against derived values.
const juce::Colour buttonOff = base.withAlpha ((juce::uint8) 0x1e), buttonOn = base.brighter (0.15f), textOff = base.withAlpha ((juce::uint8) 0xb3),
                   textOn (0xff000000);

template <typename LookAndFeel>
struct Rig : katest::LookAndFeelRig<LookAndFeel>
{
    Rig (const juce::String& text, int w, int h)
        : katest::LookAndFeelRig<LookAndFeel> (text, w, h)
    {
        this->setButtonColours (buttonOff, buttonOn, textOff, textOn);
    }
};
} // namespace

TEST (KaModule_CLAF_LfoButton, IconSquareAndStrokeWidthFollowTheButtonSize)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> area;
        float stroke;
    };
    // The square is 0.85 of the shorter side, centred: 17 in a 40 x 20 button at (11.5, 1.5); the
    // stroke is 0.09 of the square, 1.53, raised to at least 1.
    const Case cases[]{
        { 40, 20, { 11.5f, 1.5f, 17.0f, 17.0f }, 1.53f },
        { 10, 10, { 0.75f, 0.75f, 8.5f, 8.5f }, 1.0f }, // 0.765 raised to 1
        { 20, 40, { 1.5f, 11.5f, 17.0f, 17.0f }, 1.53f },
    };
    // One rig is resized for every case, so values kept from a previous size must not linger.
    Rig<KaModule_CLAF_LfoButton> rig ("Bias", 1, 1);
    for (const auto& c : cases)
    {
        rig.widget.setSize (c.w, c.h);
        const auto rec = rig.record();
        const auto label = juce::String (c.w) + "x" + juce::String (c.h);
        EXPECT_EQ (rig.laf.getIconArea(), c.area) << label;
        EXPECT_NEAR (rig.laf.getStrokeWidth(), c.stroke, 1.0e-5f) << label;

        // "Bias" is a flat-ended line across the square at half its height.
        const auto icon = rec.fills.back();
        EXPECT_EQ (icon.colour(), textOff) << label;
        EXPECT_NEAR (icon.bounds.getX(), c.area.getX(), 1.0e-4f) << label;
        EXPECT_NEAR (icon.bounds.getRight(), c.area.getRight(), 1.0e-4f) << label;
        EXPECT_NEAR (icon.bounds.getCentreY(), c.area.getCentreY(), 1.0e-4f) << label;
        // A height equal to the stroke width shows the line has flat ends rather than round caps.
        EXPECT_NEAR (icon.bounds.getHeight(), c.stroke, 1.0e-4f) << label;
    }
}

TEST (KaModule_CLAF_LfoButton, BackgroundByState)
{
    // Black square, the face, the hover outline; then the icon.
    const auto hoverOutline = buttonOn.withAlpha ((juce::uint8) 0xb3);
    const juce::Colour black (0xff000000);
    struct Case
    {
        bool on;
        WidgetState state;
        std::vector<juce::Colour> fills;
    };
    // Off and hovered or pressed: the face is contrasted by 0.1 or 0.2, an outline is added and
    // the icon brightens; on and hovered: the icon stays textOn; disabled halves the face alpha
    // and adds no outline.
    const Case cases[]{
        { false, WidgetState::rest, { black, buttonOff, textOff } },
        { false, WidgetState::hover, { black, buttonOff.contrasting (0.1f), hoverOutline, textOff.brighter (0.7f) } },
        { false, WidgetState::pressed, { black, buttonOff.contrasting (0.2f), hoverOutline, textOff.brighter (0.7f) } },
        { false, WidgetState::disabled, { black, buttonOff.withMultipliedAlpha (0.5f), textOff } },
        { true, WidgetState::rest, { black, buttonOn, textOn } },
        { true, WidgetState::hover, { black, buttonOn.contrasting (0.1f), hoverOutline, textOn } },
    };
    for (const auto& c : cases)
    {
        // A fresh rig per case, so a toggle state set in one case cannot leak into the next.
        Rig<KaModule_CLAF_LfoButton> rig ("Tri", 40, 20);
        rig.widget.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_EQ (rig.record (c.state).fillColours(), c.fills) << katest::toString (c.state) << " on " << c.on;
    }
}

// Keyboard focus needs a focused desktop window; run alone like the pointer tests.
TEST (RealPointer, LfoButtonFocusRaisesTheSaturation)
{
    // Without a display the test is skipped, not failed.
    if (!katest::PointerDriver::isAvailable())
        GTEST_SKIP() << "no display";

    Rig<KaModule_CLAF_LfoButton> rig ("Up", 40, 20);
    juce::Component window;
    window.setSize (40, 20);
    window.addAndMakeVisible (rig.widget);
    rig.widget.setWantsKeyboardFocus (true);

    katest::PointerDriver driver;
    driver.showOnDesktop (window);
    // Focus is grabbed again until the window really holds it, since a newly shown window may not
    // take focus at once.
    const auto focused = katest::PointerDriver::waitFor ([&]
                                                         {
        rig.widget.grabKeyboardFocus();
        return rig.widget.hasKeyboardFocus (true); });
    ASSERT_TRUE (focused);

    const auto colours = rig.record().fillColours();
    ASSERT_GE (colours.size(), 2u);
    // The face is the second fill, after the black square; focus raises its saturation by 1.3.
    EXPECT_EQ (colours[1], buttonOff.withMultipliedSaturation (1.3f));
    // Removed so the window does not outlive its link to the rig's widget.
    window.removeChildComponent (&rig.widget);
}

TEST (KaModule_CLAF_LfoButton, ConnectedEdgesSquareTheirCorners)
{
    struct Case
    {
        int edges;
        bool topLeft, topRight, bottomLeft, bottomRight; // square?
    };
    // ConnectedOnTop squares both top corners; ConnectedOnRight squares both right ones.
    const Case cases[]{
        { 0, false, false, false, false },
        { juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true, true, true, true },
        { juce::Button::ConnectedOnRight, false, true, false, true },
        { juce::Button::ConnectedOnTop, true, true, false, false },
    };
    for (const auto& c : cases)
    {
        Rig<KaModule_CLAF_LfoButton> rig ({}, 40, 20);
        // A white face makes a square corner's pixel bright, while a round one shows mostly the
        // dark background.
        rig.widget.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
        rig.widget.setConnectedEdges (c.edges);
        const auto image = rig.render();
        const auto square = [&] (int x, int y)
        { return katest::pixelAt (image, x, y).getBrightness() > 0.6f; };
        // One pixel in from each corner: wholly inside a square corner, mostly outside a round one.
        EXPECT_EQ (square (1, 1), c.topLeft) << c.edges;
        EXPECT_EQ (square (38, 1), c.topRight) << c.edges;
        EXPECT_EQ (square (1, 18), c.bottomLeft) << c.edges;
        EXPECT_EQ (square (38, 18), c.bottomRight) << c.edges;
    }
}

TEST (KaModule_CLAF_LfoButton, OnlyTheExactTextLockIsText)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    Rig<KaModule_CLAF_LfoButton> rig ("Lock", 40, 20);
    const auto rec = rig.record();
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Lock");
    EXPECT_EQ (rec.texts[0].colour, textOff);
    EXPECT_NEAR (rec.texts[0].bounds.getCentreX(), 20.0f, 1.0f);
    // Wider than the 17-pixel icon square, so the word is fitted to the whole button.
    EXPECT_GT (rec.texts[0].bounds.getWidth(), 17.0f) << "fitted to the button, not squeezed into the icon square";
    EXPECT_EQ (rec.texts[0].font.getHorizontalScale(), 1.0f);

    // Any other text that names no icon draws nothing over the background.
    for (auto* text : { "lock", "sin", "Saw", "" })
    {
        rig.setText (text);
        const auto other = rig.record();
        EXPECT_TRUE (other.texts.empty()) << text;
        // Only the black square and the face are drawn.
        EXPECT_EQ (other.fills.size(), 2u) << text << ": black and the face only";
    }
}

TEST (KaModule_CLAF_LfoButton, RndLeavesLaterIconsOfTheSameInstanceAlone)
{
    Rig<KaModule_CLAF_LfoButton> shared ("Rnd", 40, 20), alone ("Sin", 40, 20);
    juce::TextButton sin ("Sin");
    sin.setSize (40, 20);
    sin.setColour (juce::TextButton::buttonColourId, buttonOff);
    sin.setColour (juce::TextButton::textColourOffId, textOff);
    sin.setLookAndFeel (&shared.laf);

    const auto rnd = shared.record();
    // Drawn with the same instance right after "Rnd".
    const auto afterRnd = katest::renderComponent (sin);
    EXPECT_TRUE (katest::imagesEqual (afterRnd, alone.render())) << "\"Sin\" after \"Rnd\" equals \"Sin\" alone";

    // "Rnd" itself keeps its thicker line: max (0.1 x 17, 1) = 1.7 around a flat top at 0.2 x 17.
    const auto& step = rnd.fills.back();
    // The line is 0.1 x 17 = 1.7 thick, half of it 0.85, so its top edge lies at 3.4 - 0.85 =
    // 2.55.
    EXPECT_NEAR (step.bounds.getY(), 0.2f * 17.0f - 0.85f, 1.0e-3f);
    sin.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (KaModule_CLAF_FlatButton, TextInRobotoBoldAtSeventyPercentOfTheArea)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        bool on;
        WidgetState state;
        juce::Colour colour;
    };
    // Hover brightens the text only when the button is off; on, it keeps textOn.
    const Case cases[]{
        { false, WidgetState::rest, textOff },
        { false, WidgetState::hover, textOff.brighter (0.7f) },
        { true, WidgetState::rest, textOn },
        { true, WidgetState::hover, textOn },
    };
    for (const auto& c : cases)
    {
        Rig<KaModule_CLAF_FlatButton> rig ("Sync", 50, 20);
        rig.widget.setToggleState (c.on, juce::dontSendNotification);
        const auto rec = rig.record (c.state);
        const auto label = juce::String (katest::toString (c.state)) + " on " + juce::String ((int) c.on);
        ASSERT_EQ (rec.texts.size(), 1u) << label;
        const auto& t = rec.texts[0];
        EXPECT_EQ (t.text, "Sync");
        EXPECT_EQ (t.colour, c.colour) << label;
        EXPECT_EQ (t.font.getTypefaceName(), "Roboto Bold");
        EXPECT_TRUE (t.font.isBold());
        // Area (2, 1, 46, 18): point height int (0.7 x 18) = 12, in the "Medium" face it falls back to.
        EXPECT_FLOAT_EQ (t.font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Medium", 12.0f)) << label;
        EXPECT_NEAR (t.bounds.getCentreX(), 25.0f, 1.0f) << label;
    }
}

TEST (KaModule_CLAF_FlatButton, SameBackgroundAsTheWaveButtons)
{
    // Both are connected on the left, so both draw the same corners in every state.
    for (auto state : { WidgetState::rest, WidgetState::hover, WidgetState::pressed, WidgetState::disabled })
    {
        Rig<KaModule_CLAF_FlatButton> flat ({}, 50, 20);
        Rig<KaModule_CLAF_LfoButton> wave ({}, 50, 20);
        flat.widget.setConnectedEdges (juce::Button::ConnectedOnLeft);
        wave.widget.setConnectedEdges (juce::Button::ConnectedOnLeft);
        EXPECT_TRUE (katest::imagesEqual (flat.render (state), wave.render (state))) << katest::toString (state);
    }

    Rig<KaModule_CLAF_FlatButton> tiny ({}, 1, 20);
    // A button 1 pixel wide draws only the black square, even when hovered.
    EXPECT_EQ (tiny.record (WidgetState::hover).fillColours(), std::vector<juce::Colour>{ juce::Colour (0xff000000) });
}
