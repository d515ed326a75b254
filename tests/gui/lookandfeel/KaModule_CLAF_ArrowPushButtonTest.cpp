/*
 * Runs the same typed tests against KaModule_CLAF_MPE_PresetButton and KaModule_CLAF_PushButton;
 * the two differ only in the values held by Expected, which are the outline alpha and the
 * chevron's top and height. Each test builds a Rig, a LookAndFeelRig with the button colours and
 * connected edges already set. It records one paint and compares the recorded fills, texts or
 * corner pixels with values worked out from the button size. A text of exactly "<" or ">" must
 * draw a fitted chevron, and other texts must draw bold text. The last test checks that tiny
 * buttons drawn after a larger one on the same instance draw nothing of it.
 */
#include "gui/lookandfeel/KaModule_CLAF_MPE_PresetButton.h"
#include "gui/lookandfeel/KaModule_CLAF_PushButton.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// The editor's colours, except a darker button colour so that the two outline colours differ.
const juce::Colour buttonOff (0xff909090), buttonOn (0xffdddddd), textOff (0xffdddddd), textOn (0xff080808);

/** Equal within float noise (strokes come back a few ulps off the pixel grid). */
bool nearRect (juce::Rectangle<float> a, juce::Rectangle<float> b, float tolerance = 1.0e-3f)
{
    // Compares all four edges rather than position and size, so a stroke whose half-pixel spread
    // lands on both sides is still checked edge by edge; the default 0.001 only absorbs rounding.
    return std::abs (a.getX() - b.getX()) < tolerance && std::abs (a.getY() - b.getY()) < tolerance
           && std::abs (a.getRight() - b.getRight()) < tolerance && std::abs (a.getBottom() - b.getBottom()) < tolerance;
}

// Left undefined except for its specialisations, so a class added to ArrowPushClasses without its
// own Expected fails to compile rather than testing against wrong numbers.
template <typename T>
struct Expected;
template <>
struct Expected<KaModule_CLAF_MPE_PresetButton>
{
    // Both classes' numbers fit a fit area 18 high starting at y = 1, inset by s: the top is 1 + s
    // and the height 18 - 2s, giving 3 and 14 here and 5 and 10 for the push button.
    static constexpr juce::uint8 alpha = 0x3f;
    static constexpr float iconTop = 3.0f, iconHeight = 14.0f; // s = int (0.15 x 18) = 2
};
template <>
struct Expected<KaModule_CLAF_PushButton>
{
    static constexpr juce::uint8 alpha = 0x59;
    static constexpr float iconTop = 5.0f, iconHeight = 10.0f; // s = int (0.25 x 18) = 4
};

template <typename T>
struct ArrowPushButtonTest : ::testing::Test
{
    struct Rig : katest::LookAndFeelRig<T>
    {
        // connected defaults to 0, so no edge is joined and all four corners are expected round.
        Rig (const juce::String& text, int w, int h, int connected = 0)
            : katest::LookAndFeelRig<T> (text, w, h)
        {
            this->setButtonColours (buttonOff, buttonOn, textOff, textOn);
            this->widget.setConnectedEdges (connected);
        }
    };

    // The resting outline is the off colour at the class's alpha; hover and press expect the
    // opaque on colour instead (see LookByState).
    const juce::Colour restOutline = buttonOff.withAlpha (Expected<T>::alpha);
};
} // namespace

using ArrowPushClasses = ::testing::Types<KaModule_CLAF_MPE_PresetButton, KaModule_CLAF_PushButton>;
// Registers every TYPED_TEST below once for each of the two classes.
TYPED_TEST_SUITE (ArrowPushButtonTest, ArrowPushClasses);

TYPED_TEST (ArrowPushButtonTest, LeftArrowAtRestOutlineAndFittedChevron)
{
    typename TestFixture::Rig rig ("<", 30, 20, juce::Button::ConnectedOnRight);
    const auto rec = rig.record();
    ASSERT_EQ (rec.fills.size(), 2u) << "outline and chevron, no fill";
    EXPECT_EQ (rec.fills[0].colour(), this->restOutline);
    EXPECT_TRUE (nearRect (rec.fills[0].bounds, { 0, 0, 30, 20 })) << "1-pixel stroke around (0.5, 0.5) .. (29.5, 19.5)";

    const auto& chevron = rec.fills[1];
    EXPECT_EQ (chevron.colour(), textOff);
    // The chevron keeps a 582 : 998 width-to-height ratio, centred on x = 15: 14 x 582 / 998 =
    // 8.16 wide for the preset button, so 10.92 .. 19.08, and 5.83 wide for the push button, so
    // 12.08 .. 17.92.
    const auto width = Expected<TypeParam>::iconHeight * 582.0f / 998.0f;
    EXPECT_NEAR (chevron.bounds.getX(), 15.0f - 0.5f * width, 1.0e-3f); // 10.92 or 12.08
    EXPECT_NEAR (chevron.bounds.getRight(), 15.0f + 0.5f * width, 1.0e-3f);
    EXPECT_NEAR (chevron.bounds.getY(), Expected<TypeParam>::iconTop, 1.0e-3f);
    EXPECT_NEAR (chevron.bounds.getHeight(), Expected<TypeParam>::iconHeight, 1.0e-3f);
    // A point half a pixel inside the chevron's left edge at mid-height lies inside the path only
    // if the tip is on the left.
    EXPECT_TRUE (chevron.path.contains (chevron.bounds.getX() + 0.5f, 10.0f)) << "'<' points left";

    // Left corners round, right corners square (connected on the right).
    EXPECT_LT (katest::pixelAt (rec.image, 0, 0).getAlpha(), 0x0c);
    // A round corner leaves the corner pixel nearly transparent, while a square corner is covered
    // by the stroke; both left corners must be round.
    EXPECT_LT (katest::pixelAt (rec.image, 0, 19).getAlpha(), 0x0c);
    // Connected on the right, so the right-hand corners must be square and carry the outline.
    EXPECT_GT (katest::pixelAt (rec.image, 29, 0).getAlpha(), 0x20);
    EXPECT_GT (katest::pixelAt (rec.image, 29, 19).getAlpha(), 0x20);
}

TYPED_TEST (ArrowPushButtonTest, LookByState)
{
    struct Case
    {
        bool on;
        WidgetState state;
        bool filled;
        bool opaqueOutline;
        juce::Colour chevron;
    };
    // The face fill appears when the button is toggled on or pressed, the outline turns opaque
    // only on hover and press, and the chevron takes textOn whenever the face is filled; disabled
    // keeps the rest look of its toggle state.
    const Case cases[]{
        { false, WidgetState::rest, false, false, textOff },
        { false, WidgetState::hover, false, true, textOff },
        { false, WidgetState::pressed, true, true, textOn },
        { true, WidgetState::rest, true, false, textOn },
        { true, WidgetState::hover, true, true, textOn },
        { false, WidgetState::disabled, false, false, textOff },
        { true, WidgetState::disabled, true, false, textOn },
    };
    // A fresh Rig per case, so one case's toggle state or recorded geometry cannot carry into the
    // next.
    for (auto c : cases)
    {
        typename TestFixture::Rig rig (">", 30, 20);
        rig.widget.setToggleState (c.on, juce::dontSendNotification);
        std::vector<juce::Colour> expected;
        if (c.filled)
            expected.push_back (buttonOn);
        // Expected order is face fill (if any), outline, chevron.
        expected.push_back (c.opaqueOutline ? buttonOn : this->restOutline);
        expected.push_back (c.chevron);
        EXPECT_EQ (rig.record (c.state).fillColours(), expected) << "on " << c.on << " " << katest::toString (c.state);
    }
}

TYPED_TEST (ArrowPushButtonTest, OtherTextsAreBoldText)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // "<<" and "< " are not chevrons; "< " also shows that the trailing space is trimmed from the
    // drawn text yet still keeps the text from counting as "<".
    for (auto* text : { "Preset", "<<", "< " })
    {
        typename TestFixture::Rig rig (text, 80, 20, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        const auto rec = rig.record();
        ASSERT_EQ (rec.texts.size(), 1u) << text;
        EXPECT_EQ (rec.texts[0].text, juce::String (text).trimEnd()) << text;
        EXPECT_EQ (rec.texts[0].font.getTypefaceName(), "Bold");
        EXPECT_TRUE (rec.texts[0].font.isBold());
        EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 11.7f)) << "0.65 x 18";
        EXPECT_EQ (rec.texts[0].colour, textOff);
        // Only one path fill, the outline: a text button gets no chevron path.
        EXPECT_EQ (rec.fillsOfKind (RecordedFill::Kind::path).size(), 1u) << text << ": the outline, no chevron";
    }

    // Joined on both sides: four square corners.
    typename TestFixture::Rig rig ("C", 30, 20, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    const auto image = rig.record().image;
    // Each corner pixel must carry the outline, which rounding would leave nearly clear.
    for (auto corner : { juce::Point<int> (0, 0), { 29, 0 }, { 0, 19 }, { 29, 19 } })
        EXPECT_GT (katest::pixelAt (image, corner.x, corner.y).getAlpha(), 0x20) << corner.toString();
}

TYPED_TEST (ArrowPushButtonTest, TooSmallButtonsDrawNothingOfAnotherButton)
{
    // One instance serves the 30 x 20 toggled-on button and then every small one, so geometry kept
    // from the earlier paint would show up in the later recordings.
    TypeParam laf;
    juce::TextButton previous ("<");
    previous.setSize (30, 20);
    previous.setLookAndFeel (&laf);
    previous.setToggleState (true, juce::dontSendNotification);
    previous.setColour (juce::TextButton::buttonOnColourId, buttonOn);
    (void) katest::recordComponent (previous);

    // 1 pixel or less: no outline of its own; an empty fit area: no chevron.
    for (auto size : { juce::Point<int> (1, 20), juce::Point<int> (30, 1), juce::Point<int> (4, 20), juce::Point<int> (30, 2) })
    {
        juce::TextButton b ("<");
        b.setSize (size.x, size.y);
        b.setLookAndFeel (&laf);
        b.setToggleState (true, juce::dontSendNotification);
        const auto rec = katest::recordComponent (b);
        // 1 x 20 and 30 x 1 are too small for an outline and expect no path fill at all; 4 x 20
        // and 30 x 2 expect the face fill and outline but no chevron, because their fit area is
        // empty.
        const auto tiny = size.x <= 1 || size.y <= 1;
        EXPECT_EQ (rec.fillsOfKind (RecordedFill::Kind::path).size(), tiny ? 0u : 2u) << size.toString() << ": fill and outline only";
        // Detached before laf goes out of scope, so no component still refers to it.
        b.setLookAndFeel (nullptr);
    }
    previous.setLookAndFeel (nullptr);
}
