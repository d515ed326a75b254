/*
 * Checks how KaCLAF_Trivex_Main and KaCLAF_Trivex_FlatMenu draw and size popup menu items,
 * separators, menu backgrounds and combo boxes. Each look-and-feel gets the same four menu
 * colours. Drawing calls run through katest's recorders, and the captured text runs and fills are
 * compared with exact fonts, colours and bounds. The typed suite runs each shared test once per
 * class and reads the values that differ from Expected<TypeParam>. Plain TESTs cover behaviour of
 * a single class, and the last test also brings in KaModule_CLAF_FlatMenu.
 */
#include "gui/lookandfeel/KaCLAF_Trivex_FlatMenu.h"
#include "gui/lookandfeel/KaCLAF_Trivex_Main.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
// The fixture and the Main background test apply these menu colours, and the expected text, fill
// and highlight colours below are derived from them, so changing one moves those expectations with
// it.
const juce::Colour menuText (0xffbbbbbb), menuBackground (0xbb000000), highlightBg (0xffb3b3b3), highlightText (0xff121212);

template <typename LookAndFeel>
void setMenuColours (LookAndFeel& laf)
{
    laf.setColour (juce::PopupMenu::textColourId, menuText);
    laf.setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlightBg);
    laf.setColour (juce::PopupMenu::highlightedTextColourId, highlightText);
}

// Draws one item labelled "Item" that is not ticked and has no submenu or icon, on a canvas with a
// 2-pixel margin past the area's right and bottom edges. A null textColour leaves the choice of
// colour to the look-and-feel, and an empty shortcut adds no second text run.
katest::Recording recordItem (juce::LookAndFeel& laf, juce::Rectangle<int> area, bool separator, bool active, bool highlighted, const juce::Colour* textColour = nullptr, const juce::String& shortcut = {})
{
    return katest::recordCall (area.getRight() + 2, area.getBottom() + 2, [&] (juce::Graphics& g)
                               { laf.drawPopupMenuItem (g, area, separator, active, highlighted, false, false, "Item", shortcut, nullptr, textColour); });
}

// Because laf is declared before embedded, it is built first and destroyed last, so the scoped
// default look-and-feel is in place for the whole test body. The constructor applies the shared
// menu colours.
template <typename T>
struct MenuLookAndFeelTest : ::testing::Test
{
    T laf;
    const katest::ScopedDefaultLookAndFeel embedded;
    MenuLookAndFeelTest() { setMenuColours (laf); }
};

// Constants that differ between the two classes.
template <typename T>
struct Expected;
// For Main, the arrow spans 0.3 to 0.7 of the 39-wide button area that starts at 161, which is
// 172.7 to 188.3.
template <>
struct Expected<KaCLAF_Trivex_Main>
{
    static constexpr const char* typeface = "Medium";
    static constexpr float fontAt22 = 12.0f;    // (int) (22 * 0.55), below the cap 20 / 1.3
    static constexpr int comboLabelWidth = 160; // 200 - roundToInt (0.2 * 200)
    static constexpr float comboFont = 15.0f;   // roundToInt (0.63 * 24)
    static constexpr float arrowLeft = 161.0f + 0.3f * 39.0f, arrowRight = 161.0f + 0.7f * 39.0f;
};
// FlatMenu's label is 150 wide from x = 1, so its button area starts at 151 and is 49 wide. The
// arrow spans 0.33 to 0.67 of it, which is 167.17 to 183.83.
template <>
struct Expected<KaCLAF_Trivex_FlatMenu>
{
    static constexpr const char* typeface = "Bold";
    static constexpr float fontAt22 = 16.0f; // (int) (22 * 0.75), below the cap 20 / 1.2
    static constexpr int comboLabelWidth = 150;
    static constexpr float comboFont = 14.0f; // roundToInt (0.6 * 24)
    static constexpr float arrowLeft = 151.0f + 0.33f * 49.0f, arrowRight = 151.0f + 0.67f * 49.0f;
};
} // namespace

using MenuClasses = ::testing::Types<KaCLAF_Trivex_Main, KaCLAF_Trivex_FlatMenu>;
TYPED_TEST_SUITE (MenuLookAndFeelTest, MenuClasses);

// The item is active and not highlighted, so both classes must draw it bold in the plain menu text
// colour, with a height derived from the 22-pixel item.
TYPED_TEST (MenuLookAndFeelTest, ItemFontFromTheItemHeight)
{
    const auto rec = recordItem (this->laf, { 0, 0, 200, 22 }, false, true, false);
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_EQ (rec.texts[0].text, "Item");
    EXPECT_EQ (rec.texts[0].font.getTypefaceName(), Expected<TypeParam>::typeface);
    EXPECT_TRUE (rec.texts[0].font.isBold());
    EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), Expected<TypeParam>::fontAt22);
    EXPECT_EQ (rec.texts[0].colour, menuText);
}

// Traced from the table: a separator is 50 wide, and it is 3 high with standard 30 or 10 high with
// standard 0. A normal item with standard 0 is 22 high, and otherwise it takes the standard
// height. Its width is the ceiling of the text width plus twice the height. The font is 17, or
// standard / 1.2 when that is smaller, so 19 gives about 15.83 while 40 keeps 17.
TYPED_TEST (MenuLookAndFeelTest, IdealSizesOfItemsAndSeparators)
{
    struct Case
    {
        bool separator;
        int standard;
        int width, height;
    };
    const auto font = this->laf.getPopupMenuFont();
    // The popup menu font is the same for both classes and, unlike the item text, is not bold.
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FALSE (font.isBold());

    auto at = [] (float h)
    { return juce::Font (17.0f).withHeight (h); };
    const Case cases[]{
        { true, 30, 50, 3 },
        { true, 0, 50, 10 },
        { false, 0, (int) std::ceil (at (17.0f).getStringWidthFloat ("Preset")) + 2 * 22, 22 }, // roundToInt (22.1)
        { false, 19, (int) std::ceil (at (19.0f / 1.2f).getStringWidthFloat ("Preset")) + 2 * 19, 19 },
        { false, 40, (int) std::ceil (at (17.0f).getStringWidthFloat ("Preset")) + 2 * 40, 40 },
    };
    for (auto c : cases)
    {
        int w = -1, h = -1;
        this->laf.getIdealPopupMenuItemSize ("Preset", c.separator, c.standard, w, h);
        EXPECT_EQ (w, c.width) << "separator " << c.separator << " standard " << c.standard;
        EXPECT_EQ (h, c.height) << "separator " << c.separator << " standard " << c.standard;
    }
}

TYPED_TEST (MenuLookAndFeelTest, SeparatorLineSitsByRoundedHalfHeight)
{
    struct Case
    {
        int height;
        float lineY;
    };
    for (auto c : { Case{ 3, 1.0f }, Case{ 10, 4.0f }, Case{ 12, 6.0f } }) // 4.5 goes to even 4; 5.5 to 6
    {
        const auto rec = recordItem (this->laf, { 0, 0, 100, c.height }, true, true, false);
        ASSERT_EQ (rec.fills.size(), 1u);
        // For heights 3, 10 and 12 the line sits at y = 1, 4 and 6. The 90-wide line leaves 5
        // pixels on each side of the 100-wide item and is drawn in the text colour at alpha 0x4c.
        EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (5.0f, c.lineY, 90.0f, 1.0f)) << c.height;
        EXPECT_EQ (rec.fills[0].colour(), menuText.withAlpha ((juce::uint8) 0x4c));
    }
}

// The highlight fill appears only when an item is both active and highlighted, and then the text
// uses the highlighted text colour even if a colour was given. Otherwise the given colour, or the
// menu text colour, is used, at half alpha when inactive. The fill is the area inset by 1, so 100
// x 22 gives (1, 1, 98, 20).
TYPED_TEST (MenuLookAndFeelTest, HighlightOnlyWhenActiveAndTextColours)
{
    const juce::Colour own (0xff00ff00);
    struct Case
    {
        bool active, highlighted;
        const juce::Colour* given;
        bool fill;
        juce::Colour text;
    };
    const Case cases[]{
        { true, true, nullptr, true, highlightText },
        { false, true, nullptr, false, menuText.withAlpha ((juce::uint8) 0x80) }, // 0.5 * 255 = 127.5 -> 128
        { true, false, &own, false, own },
        { true, true, &own, true, highlightText },
        { false, false, &own, false, own.withAlpha ((juce::uint8) 0x80) },
    };
    for (auto c : cases)
    {
        const auto rec = recordItem (this->laf, { 0, 0, 100, 22 }, false, c.active, c.highlighted, c.given);
        EXPECT_EQ (rec.fills.size(), c.fill ? 1u : 0u) << c.active << c.highlighted;
        if (c.fill)
        {
            EXPECT_EQ (rec.fills[0].colour(), highlightBg);
            EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (1, 1, 98, 20));
        }
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_EQ (rec.texts[0].colour, c.text) << c.active << c.highlighted;
    }
}

TYPED_TEST (MenuLookAndFeelTest, TextStartsAfterTheInsetAndTheIconColumn)
{
    // Inset min (5, width / 20); the icon column is roundToInt (inner height / D) wide.
    const auto column = (float) juce::roundToInt (20.0f / (std::is_same_v<TypeParam, KaCLAF_Trivex_Main> ? 1.3f : 1.2f));
    for (auto [width, inset] : { std::pair{ 100, 5.0f }, std::pair{ 60, 3.0f } })
    {
        const auto rec = recordItem (this->laf, { 0, 0, width, 22 }, false, true, false);
        ASSERT_EQ (rec.texts.size(), 1u);
        EXPECT_NEAR (rec.texts[0].firstGlyph.x, 1.0f + inset + column, 0.01f) << width;
    }
}

TYPED_TEST (MenuLookAndFeelTest, ShortcutTextIsSmallerAndRightAligned)
{
    const auto rec = recordItem (this->laf, { 0, 0, 200, 22 }, false, true, false, nullptr, "Ctrl+S");
    ASSERT_EQ (rec.texts.size(), 2u);
    EXPECT_EQ (rec.texts[1].text, "Ctrl+S");
    EXPECT_FLOAT_EQ (rec.texts[1].font.getHeight(), rec.texts[0].font.getHeight() * 0.75f);
    EXPECT_FLOAT_EQ (rec.texts[1].font.getHorizontalScale(), 0.95f);
    EXPECT_NEAR (rec.texts[1].bounds.getRight(), 200.0f - 1.0f - 5.0f - 3.0f, 1.0f);
}

// Reads back where the look-and-feel placed the box's first child label, then records the painted
// paths with the box enabled and disabled. The look-and-feel is detached before the box goes out
// of scope.
TYPED_TEST (MenuLookAndFeelTest, ComboBoxAt200By24)
{
    juce::ComboBox box;
    box.setLookAndFeel (&this->laf);
    box.setBounds (0, 0, 200, 24);
    box.addItem ("Delay", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xc8ffffff));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));

    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, Expected<TypeParam>::comboLabelWidth, 23)) << "23 high, moved up from 2 to stay inside the box";
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), Expected<TypeParam>::comboFont);
    EXPECT_EQ (label->getFont().getTypefaceName(), "Bold");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 0.1f);

    for (auto enabled : { true, false })
    {
        box.setEnabled (enabled);
        const auto rec = katest::recordComponent (box);
        const auto paths = rec.fillsOfKind (katest::RecordedFill::Kind::path);
        ASSERT_GE (paths.size(), 2u);
        // The first path fill is the box background in its set colour, including its zero alpha,
        // and the last path fill holds both arrows.
        EXPECT_EQ (paths[0].colour(), juce::Colour (0x00202020));
        const auto& arrows = paths.back();
        EXPECT_EQ (arrows.colour(), juce::Colour (0xffffff).withAlpha ((juce::uint8) (enabled ? 120 : 60))) << "0.6 or 0.3 of alpha 200";
        EXPECT_NEAR (arrows.bounds.getX(), Expected<TypeParam>::arrowLeft, 1.0e-3f);
        EXPECT_NEAR (arrows.bounds.getRight(), Expected<TypeParam>::arrowRight, 1.0e-3f);
        EXPECT_NEAR (arrows.bounds.getY(), 6.0f, 1.0e-3f); // apex of the upper triangle
        EXPECT_NEAR (arrows.bounds.getBottom(), 18.0f, 1.0e-3f);
        EXPECT_EQ (rec.findText ("Delay") != nullptr, true) << rec.allText();
    }
    box.setLookAndFeel (nullptr);
}

// Calls drawComboBox directly with Main's button area (161, 0, 39, 24). Path elements 0 to 2 are
// the upper triangle's apex, right corner and left corner. Elements 4 to 6 are the lower
// triangle's, mirrored about y = 12. Elements 3 and 7 are not checked, and the x values match
// Expected's arrowLeft, arrowRight and the area's centre 180.5.
TEST (KaCLAF_Trivex_Main, ComboArrowPointsAt200By24)
{
    KaCLAF_Trivex_Main laf;
    juce::ComboBox box;
    box.setSize (200, 24);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    const auto rec = katest::recordCall (200, 24, [&] (juce::Graphics& g)
                                         { laf.drawComboBox (g, 200, 24, false, 161, 0, 39, 24, box); });
    const auto& arrows = rec.fills.back();
    const auto e = katest::pathElements (arrows.path);
    ASSERT_GE (e.size(), 8u);
    const juce::Point<float> upper[]{ { 180.5f, 6.0f }, { 188.3f, 10.8f }, { 172.7f, 10.8f } };
    const juce::Point<float> lower[]{ { 180.5f, 18.0f }, { 188.3f, 13.2f }, { 172.7f, 13.2f } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (e[(size_t) i].points[0].x, upper[i].x, 1.0e-3f);
        EXPECT_NEAR (e[(size_t) i].points[0].y, upper[i].y, 1.0e-3f);
        EXPECT_NEAR (e[(size_t) (4 + i)].points[0].x, lower[i].x, 1.0e-3f);
        EXPECT_NEAR (e[(size_t) (4 + i)].points[0].y, lower[i].y, 1.0e-3f);
    }
}

// Main draws exactly two fills: the background colour, then an outline over the full 120 x 80 in
// the text colour at alpha 0x99.
TEST (KaCLAF_Trivex_Main, MenuBackgroundFillThenTranslucentTextOutline)
{
    KaCLAF_Trivex_Main laf;
    setMenuColours (laf);
    const auto rec = katest::recordCall (120, 80, [&] (juce::Graphics& g)
                                         { laf.drawPopupMenuBackground (g, 120, 80); });
    ASSERT_EQ (rec.fills.size(), 2u);
    EXPECT_EQ (rec.fills[0].colour(), menuBackground);
    EXPECT_EQ (rec.fills[1].colour(), menuText.withAlpha ((juce::uint8) 0x99));
    EXPECT_EQ (rec.fills[1].bounds, juce::Rectangle<float> (0, 0, 120, 80));
}

// FlatMenu fills translucent black and then the background colour, with no outline. The centre
// pixel shows the opaque background covering the first fill.
TEST (KaCLAF_Trivex_FlatMenu, MenuBackgroundTwoFillsNoOutline)
{
    KaCLAF_Trivex_FlatMenu laf;
    laf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff37778c));
    const auto rec = katest::recordCall (120, 80, [&] (juce::Graphics& g)
                                         { laf.drawPopupMenuBackground (g, 120, 80); });
    ASSERT_EQ (rec.fills.size(), 2u);
    EXPECT_EQ (rec.fills[0].colour(), juce::Colour (0x1e000000));
    EXPECT_EQ (rec.fills[1].colour(), juce::Colour (0xff37778c));
    EXPECT_EQ (katest::pixelAt (rec.image, 60, 40), juce::Colour (0xff37778c)) << "an opaque background hides the first fill";
}

TEST (KaCLAF_Trivex_FlatMenu, DropDownItemsOfATwentyHighComboBox)
{
    // The list's standard height is the label's: 20 - roundToInt (0.6) = 19.
    const katest::ScopedDefaultLookAndFeel embedded;
    KaCLAF_Trivex_FlatMenu laf;
    int w = 0, h = 0;
    laf.getIdealPopupMenuItemSize ("Offset", false, 19, w, h);
    EXPECT_EQ (h, 19);
    const auto rec = recordItem (laf, { 0, 0, 150, 19 }, false, true, false);
    ASSERT_EQ (rec.texts.size(), 1u);
    EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), 14.0f); // (int) (19 * 0.75), below 17 / 1.2
}

// A small box (the step editors' speed box at the smallest window) cut the bottom of its text
// when the label reached past it.
TEST (MenuLookAndFeels, ComboBoxLabelStaysInsideTheBoxAtEveryHeight)
{
    KaCLAF_Trivex_Main main;
    KaCLAF_Trivex_FlatMenu flat;
    KaModule_CLAF_FlatMenu module;
    for (auto* laf : std::initializer_list<juce::LookAndFeel*>{ &main, &flat, &module })
    {
        juce::ComboBox box;
        box.setLookAndFeel (laf);
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        // For every height from 4 to 80 on a 60-wide box, the label must lie inside the box and be
        // h - roundToInt (0.03 h) high. For example, 24 gives 23 and 20 gives 19, which match the
        // label and item heights tested above.
        for (int h = 4; h <= 80; ++h)
        {
            box.setBounds (0, 0, 60, h);
            EXPECT_TRUE (box.getLocalBounds().contains (label->getBounds())) << typeid (*laf).name() << ": a box " << h << " high has its label at " << label->getBounds().toString();
            EXPECT_EQ (label->getHeight(), h - juce::roundToInt (0.03f * (float) h)) << "the drop-down's item height stays";
        }
        box.setLookAndFeel (nullptr);
    }
}
