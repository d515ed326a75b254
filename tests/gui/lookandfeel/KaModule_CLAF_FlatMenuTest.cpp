/*
 * Runs the same popup-menu and combo-box tests against KaModule_CLAF_FlatMenu and
 * KaModule_CLAF_UnitPanel, with each class's typeface, font heights and frame alpha held in
 * Expected. ModuleMenuTest sets the four popup-menu colours on its look-and-feel. recordItem draws
 * one row through drawPopupMenuItem onto a canvas two pixels larger than the row, and can capture
 * the font the row left set. The tests cover item font sizing and its cap, the background and
 * frame, separator placement, ideal item sizes, the sub-menu arrow strip, and a 100 x 20 combo
 * box's label and arrows.
 */
#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"
#include "gui/lookandfeel/KaModule_CLAF_UnitPanel.h"
#include "support/GuiRender.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
// The step-LFO panel's menu colours.
const juce::Colour menuText (0xffdddddd), menuBackground (0xff121212), highlightBg (0xff9f9f9f), highlightText (0xff010101);

template <typename T>
struct ModuleMenuTest : ::testing::Test
{
    T laf;
    const katest::ScopedDefaultLookAndFeel embedded;

    ModuleMenuTest()
    {
        laf.setColour (juce::PopupMenu::textColourId, menuText);
        laf.setColour (juce::PopupMenu::backgroundColourId, menuBackground);
        laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlightBg);
        laf.setColour (juce::PopupMenu::highlightedTextColourId, highlightText);
    }

    /** Records one row; `fontSet` receives the font the row left set (a row too low for text
        draws none, but still sets its font). */
    katest::Recording recordItem (juce::Rectangle<int> area, bool separator, bool hasSubMenu = false, juce::Font* fontSet = nullptr)
    {
        // Two spare pixels on the right and bottom so strokes on the row's edges are not clipped.
        return katest::recordCall (area.getRight() + 2, area.getBottom() + 2, [&] (juce::Graphics& g)
                                   {
            // Active, not highlighted, not ticked, text "1/16", no shortcut, icon or text colour
            // override.
            laf.drawPopupMenuItem (g, area, separator, true, false, false, hasSubMenu, "1/16", {}, nullptr, nullptr);
            // Read after drawing, so it holds whatever font the row set even when it drew no text.
            if (fontSet != nullptr)
                *fontSet = g.getCurrentFont(); });
    }
};

// Left undefined except for its specialisations, so a class without its expected values fails to
// compile.
template <typename T>
struct Expected;
template <>
struct Expected<KaModule_CLAF_FlatMenu>
{
    static constexpr const char* typeface = "Exo2 Medium";
    static constexpr float fontAt18 = 13.0f;       // int (0.75 x 18), below 16 / 1.2
    static constexpr float fontAt10 = 8.0f / 1.2f; // int (7.5) = 7, capped at 8 / 1.2
    static constexpr juce::uint8 frameAlpha = 0x66;
};
template <>
struct Expected<KaModule_CLAF_UnitPanel>
{
    static constexpr const char* typeface = "Medium";
    static constexpr float fontAt18 = 12.0f; // int (0.67 x 18)
    static constexpr float fontAt10 = 6.0f;  // int (6.7), below the cap
    static constexpr juce::uint8 frameAlpha = 0x99;
};
} // namespace

using ModuleMenuClasses = ::testing::Types<KaModule_CLAF_FlatMenu, KaModule_CLAF_UnitPanel>;
TYPED_TEST_SUITE (ModuleMenuTest, ModuleMenuClasses);

TYPED_TEST (ModuleMenuTest, ItemFontFollowsTheRowUntilCappedByTheInnerHeight)
{
    struct Case
    {
        int rowHeight;
        float fontHeight;
    };
    // At row 18 the font follows the row; at row 10 FlatMenu meets its cap and UnitPanel stays
    // below it; at row 2 the inner height is 0.
    const Case cases[]{
        { 18, Expected<TypeParam>::fontAt18 },
        { 10, Expected<TypeParam>::fontAt10 },
        { 2, 0.1f }, // inner height 0: JUCE's smallest height
    };
    for (auto c : cases)
    {
        juce::Font font;
        const auto rec = this->recordItem ({ 0, 0, 120, c.rowHeight }, false, false, &font);
        EXPECT_EQ (font.getTypefaceName(), Expected<TypeParam>::typeface);
        EXPECT_TRUE (font.isBold());
        EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight) << "row " << c.rowHeight;
        // A 2-pixel row draws no text but, as checked above, still sets the 0.1 font.
        ASSERT_EQ (rec.texts.size(), c.rowHeight > 2 ? 1u : 0u) << c.rowHeight;
        if (!rec.texts.empty())
        {
            EXPECT_FLOAT_EQ (rec.texts[0].font.getHeight(), c.fontHeight) << "row " << c.rowHeight;
            EXPECT_EQ (rec.texts[0].colour, menuText);
        }
    }
}

TYPED_TEST (ModuleMenuTest, BackgroundAndFaintFrame)
{
    const auto rec = katest::recordCall (120, 80, [&] (juce::Graphics& g)
                                         { this->laf.drawPopupMenuBackground (g, 120, 80); });
    // The background first, then one or more frame fills all in the text colour at the class's
    // frame alpha.
    ASSERT_GE (rec.fills.size(), 2u);
    EXPECT_EQ (rec.fills[0].colour(), menuBackground);
    EXPECT_EQ (rec.fills[0].kind, katest::RecordedFill::Kind::all);
    for (size_t i = 1; i < rec.fills.size(); ++i)
        EXPECT_EQ (rec.fills[i].colour(), menuText.withAlpha (Expected<TypeParam>::frameAlpha)) << i;
    // The centre pixel shows the plain background, and the top row must differ from it because the
    // frame covers it.
    EXPECT_EQ (katest::pixelAt (rec.image, 60, 40), menuBackground);
    EXPECT_NE (katest::pixelAt (rec.image, 60, 0), menuBackground) << "the frame is drawn over the top row";
}

TYPED_TEST (ModuleMenuTest, SeparatorLineByTheRoundedHalfHeight)
{
    for (auto [height, lineY] : { std::pair{ 11, 5.0f }, std::pair{ 10, 4.0f } }) // roundToInt (4.5) is 4
    {
        // The line is inset 5 on each side of the 100-wide row (x 5, width 90) and 1 high; heights
        // 11 and 10 place it at y 5 and 4.
        const auto rec = this->recordItem ({ 0, 0, 100, height }, true);
        ASSERT_EQ (rec.fills.size(), 1u) << height;
        EXPECT_EQ (rec.fills[0].bounds, juce::Rectangle<float> (5.0f, lineY, 90.0f, 1.0f)) << height;
        // The separator uses the text colour at alpha 0x4c, not the frame alpha.
        EXPECT_EQ (rec.fills[0].colour(), menuText.withAlpha ((juce::uint8) 0x4c));
    }
}

TYPED_TEST (ModuleMenuTest, IdealSizesAndTheSubMenuArrowStrip)
{
    int w = 0, h = 0;
    // A separator with a standard item height of 19 is 1 high; with 0 it is 10 high; both are 50
    // wide.
    this->laf.getIdealPopupMenuItemSize ("-", true, 19, w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (50, 1));
    this->laf.getIdealPopupMenuItemSize ("-", true, 0, w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (50, 10));
    // A plain item with no standard height gets 17 x 1.3 = 22.1, rounded to 22.
    this->laf.getIdealPopupMenuItemSize ("1/16", false, 0, w, h);
    EXPECT_EQ (h, 22) << "roundToInt (17 x 1.3)";

    // The arrow strip's width comes from the 17-unit menu font, whatever the row height.
    const auto strip = (float) (int) (0.6f * juce::Font (17.0f).getAscent());
    for (auto rowHeight : { 18, 30 })
    {
        const auto rec = this->recordItem ({ 0, 0, 120, rowHeight }, false, true);
        const auto paths = rec.fillsOfKind (katest::RecordedFill::Kind::path);
        // The only path on the row is the sub-menu arrow.
        ASSERT_EQ (paths.size(), 1u) << rowHeight;
        // Strip at the right of the inner row: 120 - 1 - 5 - strip; the stroke spreads a pixel left.
        EXPECT_NEAR (paths[0].bounds.getX() + 1.0f, 114.0f - strip, 0.5f) << rowHeight;
    }
}

TYPED_TEST (ModuleMenuTest, ComboBoxAt100By20)
{
    juce::Component panel;
    juce::ComboBox box;
    panel.setSize (200, 40);
    panel.addAndMakeVisible (box);
    box.setLookAndFeel (&this->laf);
    box.setBounds (0, 0, 100, 20);
    box.addItem ("1/16", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    // A fully transparent background colour, so only outline, arrows and text are expected to
    // show.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));

    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 80, 19)) << "19 high, moved up from 2 to stay inside the box";
    EXPECT_EQ (label->getFont().getTypefaceName(), "Bold");
    EXPECT_TRUE (label->getFont().isBold());
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), KaCLAF_Base::fontHeightForPoints ("Bold", 13.0f)) << "roundToInt (12.6) as an em height";
    // A minimum horizontal scale of 0.1 lets long item names squeeze into the 80-wide label.
    EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 0.1f);

    // Disabling the box's parent counts as disabling the box.
    for (auto enabled : { true, false })
    {
        panel.setEnabled (enabled);
        const auto rec = katest::recordComponent (box);
        // The arrows are taken to be the last path drawn.
        const auto& arrows = rec.fillsOfKind (katest::RecordedFill::Kind::path).back();
        // Text colour at alpha 153 when enabled, 76 when the parent is disabled.
        EXPECT_EQ (arrows.colour(), juce::Colour (0xffdddddd).withAlpha ((juce::uint8) (enabled ? 153 : 76))) << enabled;
        // The arrows sit right of the label's edge at x = 81, across 0.3 .. 0.7 of its 19-pixel
        // height as width: 86.7 .. 94.3, and from y 5 to 15.
        EXPECT_NEAR (arrows.bounds.getX(), 81.0f + 0.3f * 19.0f, 1.0e-3f);
        EXPECT_NEAR (arrows.bounds.getRight(), 81.0f + 0.7f * 19.0f, 1.0e-3f);
        EXPECT_NEAR (arrows.bounds.getY(), 5.0f, 1.0e-3f);
        EXPECT_NEAR (arrows.bounds.getBottom(), 15.0f, 1.0e-3f);
        EXPECT_NE (rec.findText ("1/16"), nullptr) << rec.allText();
    }
    box.setLookAndFeel (nullptr);
}
