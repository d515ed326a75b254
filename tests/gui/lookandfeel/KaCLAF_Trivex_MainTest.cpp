/*
 * Checks the Trivex look-and-feel's text buttons, alert windows and tooltips. Text button tests
 * cover the text area geometry and the fill and text colours per state. Alert window tests cover
 * button return values, keyboard shortcuts, fonts and constants. The painted layers of
 * drawAlertBox are checked through a recording graphics context, and its pixels are checked where
 * windows cannot be translucent. Tooltip tests check where tooltips are placed beside the mouse
 * and how they are drawn.
 */
#include "gui/lookandfeel/KaCLAF_Trivex_Main.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
// Collects only direct TextButton children, in child order, which is the order the alert window
// added its buttons.
std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& window)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (b);
    return buttons;
}

// A 14-point, top-left layout at the given width, passed to drawAlertBox as its message text.
juce::TextLayout plainLayout (const juce::String& text, float width)
{
    juce::AttributedString s (text);
    s.setFont (juce::Font (14.0f));
    s.setJustification (juce::Justification::topLeft);
    juce::TextLayout layout;
    layout.createLayout (s, width);
    return layout;
}

// Each test gets its own look-and-feel, so colours set in one test don't leak into the next.
struct MainFixture : ::testing::Test
{
    KaCLAF_Trivex_Main laf;
};
} // namespace

TEST_F (MainFixture, TextButtonTextAreaTable)
{
    struct Case
    {
        int w, h;
        int edges;
        juce::Rectangle<int> area;
    };
    // With no connected edges, a 100 by 20 button insets its text by 7 on each side (100 - 14 = 86
    // wide) and by 4 top and bottom (20 - 8 = 12 high). A connected edge cuts its side's inset to
    // 4, so the left-connected case is 89 wide and the both-connected case is 92 wide.
    const Case cases[]{
        { 100, 20, 0, { 7, 4, 86, 12 } },
        { 100, 20, juce::Button::ConnectedOnLeft, { 4, 4, 89, 12 } }, // min (8, 2 + 10 / 4)
        { 100, 20, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, { 4, 4, 92, 12 } },
        { 10, 40, 0, { 4, 4, 2, 32 } }, // cornerSize 5: min (17, 4)
        { 6, 40, 0, { 3, 4, 0, 32 } },  // no room: no text
    };
    for (auto c : cases)
    {
        juce::TextButton button ("Text");
        button.setSize (c.w, c.h);
        button.setConnectedEdges (c.edges);
        // textAreaFor is static and reads only the button, so no look-and-feel needs to be
        // attached here.
        EXPECT_EQ (KaCLAF_Trivex_Main::textAreaFor (button), c.area) << c.w << "x" << c.h << " edges " << c.edges;
    }
}

TEST_F (MainFixture, TextButtonsFillTheirColourAndUseTheOwnTextColours)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    // The on text colour has zero alpha, so the toggled-on case below can be told apart from the
    // off colour.
    laf.setColour (juce::TextButton::textColourOffId, juce::Colour (0xbbffffff));
    laf.setColour (juce::TextButton::textColourOnId, juce::Colour (0x00e9fcf8));

    juce::TextButton button ("OK");
    button.setLookAndFeel (&laf);
    button.setSize (100, 20);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff112233));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff445566));
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::red); // not read

    // The off state draws exactly one fill over the whole bounds and one text run.
    const auto off = katest::recordComponent (button);
    ASSERT_EQ (off.fills.size(), 1u);
    EXPECT_EQ (off.fills[0].colour(), juce::Colour (0xff112233));
    EXPECT_EQ (off.fills[0].bounds, juce::Rectangle<float> (0, 0, 100, 20));
    ASSERT_EQ (off.texts.size(), 1u);
    EXPECT_EQ (off.texts[0].colour, juce::Colour (0xbbffffff));
    // The text uses a typeface named "Medium" at height 14, not the button's own font.
    EXPECT_EQ (off.texts[0].font.getTypefaceName(), "Medium");
    EXPECT_FLOAT_EQ (off.texts[0].font.getHeight(), 14.0f);

    // Hover, pressed and disabled states change neither the fill colours nor the text colour, so
    // the button keeps its off look in all three.
    for (auto state : { WidgetState::hover, WidgetState::pressed, WidgetState::disabled })
    {
        const katest::ScopedWidgetState scoped (button, state);
        const auto rec = katest::recordComponent (button);
        EXPECT_EQ (rec.fillColours(), off.fillColours()) << katest::toString (state);
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, juce::Colour (0xbbffffff)) << katest::toString (state);
    }

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = katest::recordComponent (button);
    // Toggled on, the fill switches to the button's buttonOnColourId, while the text colour still
    // comes from the look-and-feel.
    EXPECT_EQ (on.fills[0].colour(), juce::Colour (0xff445566));
    ASSERT_EQ (on.texts.size(), 1u);
    EXPECT_EQ (on.texts[0].colour.getAlpha(), 0) << "the default instance's on text is invisible";
    button.setLookAndFeel (nullptr);
}

TEST_F (MainFixture, AlertButtonsReturnValuesAndShortcuts)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);
    const auto key = [] (char c)
    { return juce::KeyPress ((int) c, 0, 0); };

    {
        // The arguments are title, message, up to three button texts, icon, number of buttons and
        // associated component. One button of three texts is used here.
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("T", "M", "Close", {}, {}, juce::MessageBoxIconType::InfoIcon, 1, nullptr));
        const auto b = buttonsOf (*w);
        ASSERT_EQ (b.size(), 1u);
        // A single button returns 0 and answers both escape and return.
        EXPECT_EQ (b[0]->getCommandID(), 0);
        EXPECT_TRUE (b[0]->isRegisteredForShortcut (escape));
        EXPECT_TRUE (b[0]->isRegisteredForShortcut (enter));
        // The window's button colours are fully transparent.
        EXPECT_EQ (w->findColour (juce::TextButton::buttonColourId), juce::Colour (0x00000000));
        EXPECT_EQ (w->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0x00000000));
    }
    {
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("T", "M", "Save", "Cancel", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        const auto b = buttonsOf (*w);
        ASSERT_EQ (b.size(), 2u);
        // With two buttons, the first returns 1 and takes return plus its lowercased first letter;
        // the second returns 0 and takes escape plus its own letter.
        EXPECT_EQ (b[0]->getCommandID(), 1);
        EXPECT_TRUE (b[0]->isRegisteredForShortcut (enter));
        EXPECT_TRUE (b[0]->isRegisteredForShortcut (key ('s')));
        EXPECT_EQ (b[1]->getCommandID(), 0);
        EXPECT_TRUE (b[1]->isRegisteredForShortcut (escape));
        EXPECT_TRUE (b[1]->isRegisteredForShortcut (key ('c')));
    }
    {
        // Both texts start with the letter o, in either case: the second loses its letter.
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("T", "M", "OK", "overwrite", {}, juce::MessageBoxIconType::WarningIcon, 2, nullptr));
        const auto b = buttonsOf (*w);
        ASSERT_EQ (b.size(), 2u);
        // Letters are compared without case, so the 'O' of "OK" claims 'o' first, and "overwrite"
        // keeps only escape.
        EXPECT_TRUE (b[0]->isRegisteredForShortcut (key ('o')));
        EXPECT_FALSE (b[1]->isRegisteredForShortcut (key ('o')));
        EXPECT_TRUE (b[1]->isRegisteredForShortcut (escape));
    }
    {
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("T", "M", "Yes", "No", "Later", juce::MessageBoxIconType::QuestionIcon, 3, nullptr));
        const auto b = buttonsOf (*w);
        ASSERT_EQ (b.size(), 3u);
        // Three buttons return 1, 2 and 0 in order. Only the last answers escape, and it does not
        // also answer return as a lone button does.
        EXPECT_EQ (b[0]->getCommandID(), 1);
        EXPECT_TRUE (b[0]->isRegisteredForShortcut (key ('y')));
        EXPECT_EQ (b[1]->getCommandID(), 2);
        EXPECT_TRUE (b[1]->isRegisteredForShortcut (key ('n')));
        EXPECT_EQ (b[2]->getCommandID(), 0);
        EXPECT_TRUE (b[2]->isRegisteredForShortcut (escape));
        EXPECT_FALSE (b[2]->isRegisteredForShortcut (enter));
    }
    {
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("T", "M", "A", "B", "C", juce::MessageBoxIconType::NoIcon, 4, nullptr));
        // Asking for four buttons creates none at all.
        EXPECT_TRUE (buttonsOf (*w).empty());
    }
}

TEST_F (MainFixture, AlertConstants)
{
    EXPECT_EQ (laf.getAlertBoxWindowFlags(), 0x101);
    EXPECT_EQ (laf.getAlertWindowButtonHeight(), 28);
    for (auto [font, height] : { std::pair{ laf.getAlertWindowTitleFont(), 16.24f }, std::pair{ laf.getAlertWindowMessageFont(), 15.96f }, std::pair{ laf.getAlertWindowFont(), 11.2f } })
    {
        // All three alert fonts use the "Bold" typeface with the bold style, at different heights.
        EXPECT_EQ (font.getTypefaceName(), "Bold");
        EXPECT_TRUE (font.isBold());
        EXPECT_NEAR (font.getHeight(), height, 1.0e-4f);
    }
}

TEST_F (MainFixture, AlertBoxLayersAndIconSizes)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        int height;
        int buttons;
        int textHeight;
        juce::MessageBoxIconType icon;
        juce::Rectangle<float> iconRect;
        juce::Colour iconColour;
    };
    const Case cases[]{
        // 120 by the height rule, then what fits inside the box: 100 - 2 x 4.
        { 100, 2, 40, juce::MessageBoxIconType::InfoIcon, { 4, 4, 92, 92 }, juce::Colour (0x605555ff) },
        { 150, 3, 30, juce::MessageBoxIconType::QuestionIcon, { 4, 4, 80, 80 }, juce::Colour (0x40b69900) },
        { 200, 2, 40, juce::MessageBoxIconType::InfoIcon, { 4, 4, 130, 130 }, juce::Colour (0x605555ff) },
    };
    // Where windows cannot be translucent (no compositor, or no display) the editor's background
    // goes first.
    const size_t first = juce::Desktop::canUseSemiTransparentWindows() ? 0 : 1;
    for (const auto& c : cases)
    {
        // Three button texts are passed whatever the case's button count, so only the count
        // decides how many buttons are made.
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("Title", "Message", "A", "B", "C", c.icon, c.buttons, nullptr));
        w->setLookAndFeel (&laf);
        w->setColour (juce::AlertWindow::textColourId, juce::Colour (0xbbffffff));
        w->setColour (juce::AlertWindow::outlineColourId, juce::Colour (0x80ffffff));
        w->setSize (300, c.height);
        auto layout = plainLayout ("Message", 200.0f);
        const juce::Rectangle<int> textArea (20, 20, 260, c.textHeight);

        const auto rec = katest::recordCall (300, c.height, [&] (juce::Graphics& g)
                                             { laf.drawAlertBox (g, *w, textArea, layout); });
        // Beyond the optional editor background, at least four fills are recorded: background,
        // icon, outline and sheen.
        ASSERT_GE (rec.fills.size(), 4u + first);
        if (first == 1)
        {
            EXPECT_EQ (rec.fills.front().colour(), juce::Colour (0xff000000));
        }
        EXPECT_EQ (rec.fills[first].colour(), juce::Colour (0xaa000000)) << "background, whatever the window sets";
        EXPECT_EQ (rec.fills[first + 1].colour(), c.iconColour);
        // Filled even-odd, so the character's shape is cut out of the icon.
        EXPECT_TRUE (rec.fills[first + 1].evenOdd) << "the character is cut out";
        EXPECT_EQ (rec.fills[first + 1].bounds, c.iconRect) << c.height;

        // The outline is the second-last fill and the sheen the last, whatever the icon added in
        // between.
        const auto& outline = rec.fills[rec.fills.size() - 2];
        EXPECT_EQ (outline.colour(), juce::Colour (0x80ffffff));
        EXPECT_EQ (outline.bounds, juce::Rectangle<float> (0.0f, 0.0f, 300.0f, (float) c.height));
        const auto& sheen = rec.fills.back();
        EXPECT_EQ (sheen.colour(), juce::Colour (0x17ffffff));
        // The sheen covers 165 of the 300 pixels of width, starting at the left edge.
        EXPECT_EQ (sheen.bounds, juce::Rectangle<float> (0.0f, 0.0f, 165.0f, (float) c.height));

        ASSERT_FALSE (rec.texts.empty());
        // The text area starts at x = 20, so a first glyph at 100 or beyond shows the text shifted
        // right past the icon.
        EXPECT_GE (rec.texts[0].firstGlyph.x, 100.0f) << "text starts after the 80-pixel icon space";
        w->setLookAndFeel (nullptr);
    }
}

TEST_F (MainFixture, AlertBoxWithoutIconStartsTextAtTheTextArea)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("Title", "Message", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
    w->setSize (300, 100);
    auto layout = plainLayout ("Message", 200.0f);
    const auto rec = katest::recordCall (300, 100, [&] (juce::Graphics& g)
                                         { laf.drawAlertBox (g, *w, { 20, 20, 260, 40 }, layout); });
    // Without an icon there are only the layers around it: 3 fills, or 4 with the editor
    // background drawn first.
    ASSERT_EQ (rec.fills.size(), juce::Desktop::canUseSemiTransparentWindows() ? 3u : 4u) << "(editor background,) background, outline, sheen";
    EXPECT_EQ (rec.fills.back().colour(), juce::Colour (0x17ffffff));
    ASSERT_FALSE (rec.texts.empty());
    // With no icon space the first glyph sits at the text area's left edge, within a pixel.
    EXPECT_NEAR (rec.texts[0].firstGlyph.x, 20.0f, 1.0f);
}

TEST_F (MainFixture, AlertBoxWithoutTranslucentWindowsIsOpaqueWithItsIconInside)
{
    if (juce::Desktop::canUseSemiTransparentWindows())
        GTEST_SKIP() << "a compositor shows the box translucent";

    const katest::ScopedDefaultLookAndFeel embedded;
    // A 40-pixel margin around the box lets any pixel drawn outside it show up in the render.
    const int W = 350, H = 110, margin = 40;
    juce::TextLayout noText;
    const auto boxWith = [&] (juce::MessageBoxIconType icon, float scale)
    {
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("T", "M", "OK", {}, {}, icon, 1, nullptr));
        w->setSize (W, H);
        // The image grows with the scale, and the transform is applied before the origin and clip,
        // so margin, origin and clip are all in unscaled units. An empty text layout keeps glyphs
        // out of the comparison.
        return katest::renderCall ((int) ((float) (W + 2 * margin) * scale), (int) ((float) (H + 2 * margin) * scale), [&] (juce::Graphics& g)
                                   {
                                       g.addTransform (juce::AffineTransform::scale (scale));
                                       g.setOrigin (margin, margin);
                                       g.reduceClipRegion (-margin, -margin, W + 2 * margin, H + 2 * margin);
                                       laf.drawAlertBox (g, *w, { 10, 10, W - 20, H - 10 }, noText); });
    };

    const auto plain = boxWith (juce::MessageBoxIconType::NoIcon, 1.0f);
    // The 0xaa black background over the black editor background gives opaque black.
    EXPECT_EQ (katest::pixelAt (plain, margin + W - 10, margin + H / 2), juce::Colour (0xff000000)) << "0xaa000000 over the editor's black";
    EXPECT_EQ (katest::pixelAt (plain, margin + 5, margin + H - 5), juce::Colour (0xff171717)) << "the sheen, 0x17ffffff over black";
    // Every pixel of the box has alpha of at least 254.
    EXPECT_EQ (katest::countOpaquePixels (plain, { margin, margin, W, H }, 254), W * H) << "no pixel of the box is translucent";

    for (const auto icon : { juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::InfoIcon, juce::MessageBoxIconType::QuestionIcon })
        for (const float scale : { 0.5f, 1.0f, 2.0f })
        {
            // The pixels that differ between the renders with and without the icon are the icon's
            // own, and their bounding box grows pixel by pixel through getUnion.
            const auto withIcon = boxWith (icon, scale), without = boxWith (juce::MessageBoxIconType::NoIcon, scale);
            juce::Rectangle<int> drawn;
            for (int y = 0; y < withIcon.getHeight(); ++y)
                for (int x = 0; x < withIcon.getWidth(); ++x)
                    if (withIcon.getPixelAt (x, y) != without.getPixelAt (x, y))
                        drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });

            // The box shrunk by 2 on each side and scaled is the area inside the outline. The
            // icon's pixels must stay within it at every scale.
            const auto inside = (juce::Rectangle<float> ((float) margin + 2.0f, (float) margin + 2.0f, (float) W - 4.0f, (float) H - 4.0f) * scale).getSmallestIntegerContainer();
            EXPECT_FALSE (drawn.isEmpty()) << (int) icon << " at " << scale;
            EXPECT_TRUE (inside.contains (drawn)) << "icon " << (int) icon << " at scale " << scale << " covers " << drawn.toString() << ", the box inside its outline is " << inside.toString();
        }
}

TEST_F (MainFixture, TooltipBoundsSitBesideTheMouseInsideTheParent)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    const juce::String tip ("Mix/DryWet  :  set the mix(dry/wet) value");
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (tip, juce::Font (13.0f, juce::Font::bold), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    // Mirrors the layout the tooltip measures: a 13-point bold, centred layout with balanced
    // lines, at most 400 wide. The bounds add 14 to its width and 6 to its height.
    const auto w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 6.0f);

    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    struct Case
    {
        juce::Point<int> mouse;
        juce::Rectangle<int> bounds;
    };
    // In the right half of the parent the tooltip sits w + 12 left of the mouse, and otherwise 24
    // right of it. In the upper half it sits 6 below the mouse, and in the lower half h + 6 above
    // it.
    const Case cases[]{
        { { 900, 100 }, { 900 - (w + 12), 106, w, h } }, // right half: left of the mouse
        { { 100, 100 }, { 124, 106, w, h } },
        { { 100, 700 }, { 124, 700 - (h + 6), w, h } }, // lower half: above the mouse
        { { 995, 5 }, { 995 - (w + 12), 11, w, h } },
    };
    for (auto c : cases)
        EXPECT_EQ (laf.getTooltipBounds (tip, c.mouse, parent), c.bounds) << c.mouse.toString();

    // Kept inside a small parent area.
    const juce::Rectangle<int> small (0, 0, 150, 100);
    // Near the corner of a parent smaller than the tooltip's usual offset, the bounds are pushed
    // back inside it.
    const auto inside = laf.getTooltipBounds (tip, { 10, 10 }, small);
    EXPECT_TRUE (small.contains (inside)) << inside.toString();
}

TEST_F (MainFixture, LongTooltipsWrapIntoBalancedLines)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    const auto longTip = juce::String::repeatedString ("Cutoff  :  sets it ", 12);
    // Twelve repeats overflow the 400-pixel layout width, so the text must wrap.
    const auto bounds = laf.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 2000, 2000 });
    // 414 is the 400-pixel layout limit plus the 14 of horizontal padding.
    EXPECT_LE (bounds.getWidth(), 414);
    // Taller than two 13-point lines, so the wrapped text spans several lines rather than one long
    // one.
    EXPECT_GT (bounds.getHeight(), 2 * 13);
}

TEST_F (MainFixture, TooltipDrawsItsOwnColoursCentred)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    laf.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff101010));
    laf.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffeeeeee));
    const auto rec = katest::recordCall (200, 30, [&] (juce::Graphics& g)
                                         { laf.drawTooltip (g, "Tip", 200, 30); });
    ASSERT_FALSE (rec.fills.empty());
    // The background colour comes from the look-and-feel and fills the whole tooltip before the
    // text.
    EXPECT_EQ (rec.fills[0].colour(), juce::Colour (0xff101010));
    EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (0, 0, 200, 30));
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Tip");
    EXPECT_EQ (rec.texts[0].colour, juce::Colour (0xffeeeeee));
    EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), 13.0f);
    // The text is centred horizontally in the 200-pixel width, within 2 pixels.
    EXPECT_NEAR (rec.texts[0].bounds.getCentreX(), 100.0f, 2.0f);
}
