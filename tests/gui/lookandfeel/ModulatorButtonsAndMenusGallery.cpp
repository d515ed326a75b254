/*
 * Draws gallery sheets for the modulator panels' look-and-feels: combo boxes with their popup
 * menus in three colour styles, and push, lock, step, sync, preset and direction buttons, both
 * alone and in joined rows. Colours derive from a default theme object, and base is that theme's
 * base colour. addButtonRows draws one off variant and optionally one on variant of a button.
 * addJoinedRow lays buttons side by side and sets their connected edges from their positions.
 * menuPicture paints a menu at twice its size, and addMenuSheet repeats combo and menu pictures
 * for each comboColours entry with a fresh look-and-feel.
 */
#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatPushButton.h"
#include "gui/lookandfeel/KaModule_CLAF_LockButton.h"
#include "gui/lookandfeel/KaModule_CLAF_MPE_PresetButton.h"
#include "gui/lookandfeel/KaModule_CLAF_MPE_SyncButton.h"
#include "gui/lookandfeel/KaModule_CLAF_PushButton.h"
#include "gui/lookandfeel/KaModule_CLAF_SeqDirButton.h"
#include "gui/lookandfeel/KaModule_CLAF_StepOnOffButton.h"
#include "gui/lookandfeel/KaModule_CLAF_StepRateModeButton.h"
#include "gui/lookandfeel/KaModule_CLAF_UnitPanel.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/Gallery.h"

namespace
{
// Default theme. The sheets read its entry zero and its base colour.
const KaTrivex_CommonColor theme;
const juce::Colour base = theme.getBaseColour();

void colourButton (juce::TextButton& b, juce::Colour off, juce::Colour on, juce::Colour textOff, juce::Colour textOn)
{
    b.setColour (juce::TextButton::buttonColourId, off);
    b.setColour (juce::TextButton::buttonOnColourId, on);
    b.setColour (juce::TextButton::textColourOffId, textOff);
    b.setColour (juce::TextButton::textColourOnId, textOn);
}

/** The envelope and step editors' light-on-dark push button colours. */
void lightPushColours (juce::TextButton& b) { colourButton (b, juce::Colour (0xffdddddd), juce::Colour (0xffdddddd), juce::Colour (0xffdddddd), juce::Colour (0xff080808)); }

/** One row of states (rest, hover, pressed, disabled) of a text button, off and on. */
void addButtonRows (katest::GallerySheet& sheet, juce::LookAndFeel& laf, const juce::String& caption, const juce::String& text, int w, int h, const std::function<void (juce::TextButton&)>& colour, int connected = 0, bool withOn = true)
{
    // Draws off first, then on. When withOn is false the loop stops before the on pass, so only
    // the off button is drawn.
    for (auto on : { false, true })
    {
        if (on && !withOn)
            break;
        juce::TextButton b (text);
        b.setSize (w, h);
        b.setLookAndFeel (&laf);
        // A mask of juce::Button connected-edge flags; 0 means no edge is connected.
        b.setConnectedEdges (connected);
        b.setToggleState (on, juce::dontSendNotification);
        // The colour callback runs after the toggle state and look-and-feel are set, and it may
        // overwrite any colour id.
        colour (b);
        // The on variant gets " on" appended to its caption; the off variant keeps the bare
        // caption.
        sheet.addStates (caption + (on ? " on" : ""), b);
        b.setLookAndFeel (nullptr);
    }
}

/** A row of joined buttons as a panel lays them out, the `selected` one on. */
void addJoinedRow (katest::GallerySheet& sheet, juce::LookAndFeel& laf, const juce::String& caption, const std::vector<std::pair<juce::String, int>>& buttons, int h, const std::function<void (juce::TextButton&)>& colour, int selected = -1)
{
    // row is declared before owned, so owned is destroyed first. Its buttons are deleted, and
    // leave row, while row still exists.
    juce::Component row;
    juce::OwnedArray<juce::TextButton> owned;
    int x = 0;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto* b = owned.add (new juce::TextButton (buttons[i].first));
        b->setLookAndFeel (&laf);
        // Buttons sit left to right at their given widths, so x ends as the total width.
        b->setBounds (x, 0, buttons[i].second, h);
        // Only the index equal to selected is on; the default of -1 leaves every button off.
        b->setToggleState ((int) i == selected, juce::dontSendNotification);
        colour (*b);
        x += buttons[i].second;
        row.addAndMakeVisible (b);
    }
    // Edges are set once all buttons exist. The first button connects only on the right, the last
    // only on the left, and inner buttons on both sides; a single button gets neither. For the
    // three-button preset row this gives right, both, left.
    const int first = 0, last = (int) buttons.size() - 1;
    for (int i = 0; i <= last; ++i)
        owned[i]->setConnectedEdges ((i > first ? juce::Button::ConnectedOnLeft : 0) | (i < last ? juce::Button::ConnectedOnRight : 0));
    // The row size is the summed widths, for example 30 + 120 + 30 = 180 by 20 for the preset row.
    row.setSize (x, h);
    sheet.add (caption, katest::renderComponent (row, 2.0f));
    // Detaches every button before owned deletes them.
    for (auto* b : owned)
        b->setLookAndFeel (nullptr);
}

/** A popup menu as a combo box opens it: background, then rows of every kind. */
juce::Image menuPicture (juce::LookAndFeel& laf, int rowHeight)
{
    struct Row
    {
        const char* text;
        bool separator, active, highlighted, ticked, subMenu;
        const char* shortcut;
    };
    const Row rows[]{
        { "1/32", false, true, false, false, false, "" },
        { "1/16", false, true, false, true, false, "" },
        { "1/8 (highlighted)", false, true, true, false, false, "" },
        { "inactive", false, false, false, false, false, "" },
        { "inactive highlighted", false, false, true, false, false, "" },
        { "", true, true, false, false, false, "" },
        { "sub-menu", false, true, false, false, true, "" },
        { "shortcut", false, true, false, false, false, "Ctrl+C" },
    };
    // Eight rows plus 2 pixels above and below. A rowHeight of 19 gives 170 by 156, and a
    // rowHeight of 10 gives 170 by 84.
    const int width = 170, height = rowHeight * (int) std::size (rows) + 4;
    const auto scale = 2.0f;
    // The image is twice the logical size, for example 340 by 312 at rowHeight 19. The transform
    // scales the drawing to match, so the look-and-feel paints in the 170-wide coordinates it is
    // given.
    return katest::renderCall ((int) (scale * (float) width), (int) (scale * (float) height), [&] (juce::Graphics& g)
                               {
        g.addTransform (juce::AffineTransform::scale (scale));
        laf.drawPopupMenuBackground (g, width, height);
        int y = 2;
        for (const auto& r : rows)
        {
            // Every row, separators included, takes a full rowHeight.
            laf.drawPopupMenuItem (g, { 0, y, width, rowHeight }, r.separator, r.active, r.highlighted, r.ticked, r.subMenu, r.text, r.shortcut, nullptr, nullptr);
            y += rowHeight;
        } });
}

// One combo style: the box's own background, text and outline colours, then the four popup menu
// colours set on the look-and-feel.
struct ComboColours
{
    const char* caption;
    juce::Colour background, text, outline;
    juce::Colour menuBackground, menuText, highlightedText, highlightedBackground;
};

// The first two styles differ only in outline. The third derives everything from the theme: entry
// zero as background and shades of base from designBrighter and designDarker.
const ComboColours comboColours[]{
    { "envelope Loop Speed", juce::Colour (0x00202020), juce::Colour (0xffdddddd), juce::Colour (0xff707070), juce::Colour (0xff121212), juce::Colour (0xffdddddd), juce::Colour (0xff010101), juce::Colour (0xff9f9f9f) },
    { "step Loop Speed", juce::Colour (0x00202020), juce::Colour (0xffdddddd), juce::Colour (0xff505050), juce::Colour (0xff121212), juce::Colour (0xffdddddd), juce::Colour (0xff010101), juce::Colour (0xff9f9f9f) },
    { "Step Rate Menu", theme.themeColour[0], katest::designBrighter (base, 0.5f), base.withAlpha ((juce::uint8) 0x59), katest::designDarker (base, 0.5f), juce::Colour (0xff080808), katest::designBrighter (base, 0.15f), juce::Colour (0xff080808) },
};

// MenuLookAndFeel must be default-constructible and usable as a juce::LookAndFeel, because it is
// built, coloured, attached to combo boxes and passed to menuPicture.
template <typename MenuLookAndFeel>
void addMenuSheet (katest::GallerySheet& sheet)
{
    for (const auto& c : comboColours)
    {
        // A new look-and-feel per style, so popup colours from one entry never carry into the
        // next.
        MenuLookAndFeel laf;
        laf.setColour (juce::PopupMenu::backgroundColourId, c.menuBackground);
        laf.setColour (juce::PopupMenu::textColourId, c.menuText);
        laf.setColour (juce::PopupMenu::highlightedTextColourId, c.highlightedText);
        laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, c.highlightedBackground);

        for (auto size : { juce::Point<int> (100, 20), juce::Point<int> (60, 16) })
        {
            juce::ComboBox box (c.caption);
            box.setLookAndFeel (&laf);
            box.setSize (size.x, size.y);
            box.setJustificationType (juce::Justification::centredLeft);
            box.addItem ("1/16 dotted", 1);
            box.setSelectedId (1, juce::dontSendNotification);
            box.setColour (juce::ComboBox::backgroundColourId, c.background);
            box.setColour (juce::ComboBox::textColourId, c.text);
            box.setColour (juce::ComboBox::outlineColourId, c.outline);
            // The text colour is given under the Label id as well as the ComboBox id.
            box.setColour (juce::Label::textColourId, c.text);
            sheet.addStates (juce::String (c.caption) + " " + size.toString(), box);
            box.setLookAndFeel (nullptr);
        }
        // Menus at row heights 19 and 10, then a new row, so each style fills one row of the
        // sheet.
        sheet.add (juce::String (c.caption) + " menu, rows 19", menuPicture (laf, 19));
        sheet.add (juce::String (c.caption) + " menu, rows 10", menuPicture (laf, 10));
        sheet.newRow();
    }
}
} // namespace

// Both menu look-and-feels share one sheet body and differ only in the type argument.
KATEST_GALLERY_SHEET (KaModule_CLAF_FlatMenu) { addMenuSheet<KaModule_CLAF_FlatMenu> (sheet); }

KATEST_GALLERY_SHEET (KaModule_CLAF_UnitPanel) { addMenuSheet<KaModule_CLAF_UnitPanel> (sheet); }

KATEST_GALLERY_SHEET (KaModule_CLAF_StepRateModeButton)
{
    KaModule_CLAF_StepRateModeButton laf;
    // Three sizes with no text, each shown off and on.
    for (auto size : { juce::Point<int> (60, 20), juce::Point<int> (44, 14), juce::Point<int> (120, 30) })
        addButtonRows (sheet, laf, "step rate " + size.toString(), {}, size.x, size.y, [] (juce::TextButton& b)
                       { colourButton (b, juce::Colour (0xff505050), juce::Colour (0xffdddddd), juce::Colour (0xff505050), theme.themeColour[0]); });
}

KATEST_GALLERY_SHEET (KaModule_CLAF_FlatPushButton)
{
    KaModule_CLAF_FlatPushButton laf;
    // Single-character labels plus an empty one, at 22 by 18, shown off only.
    for (auto* text : { "<", ">", "R", "C", "" })
        addButtonRows (sheet, laf, juce::String ("'") + text + "'", text, 22, 18, lightPushColours, 0, false);
    addButtonRows (sheet, laf, "'<' 40 x 24", "<", 40, 24, lightPushColours, 0, false);
}

KATEST_GALLERY_SHEET (KaModule_CLAF_LockButton)
{
    KaModule_CLAF_LockButton laf;
    for (auto height : { 12, 9 })
        addButtonRows (sheet, laf, "Lock h " + juce::String (height), "Lock", 32, height, [] (juce::TextButton& b)
                       { colourButton (b, {}, {}, base.withAlpha ((juce::uint8) 0x59), katest::designBrighter (base, 0.5f)); });
}

KATEST_GALLERY_SHEET (KaModule_CLAF_StepOnOffButton)
{
    KaModule_CLAF_StepOnOffButton laf;
    for (auto size : { juce::Point<int> (20, 10), juce::Point<int> (40, 12) })
        addButtonRows (sheet, laf, "Step OnOff " + size.toString(), {}, size.x, size.y, [] (juce::TextButton& b)
                       { colourButton (b, base.withAlpha ((juce::uint8) 0x33), katest::designBrighter (base, 0.2f), {}, {}); });
}

KATEST_GALLERY_SHEET (KaModule_CLAF_MPE_PresetButton)
{
    KaModule_CLAF_MPE_PresetButton laf;
    // The joined preset selector at widths 30 + 120 + 30, with no button selected.
    addJoinedRow (sheet, laf, "preset row", { { "<", 30 }, { "Init", 120 }, { ">", 30 } }, 20, lightPushColours);
    // The same widths with a name far longer than the 120-pixel middle button.
    addJoinedRow (sheet, laf, "long name", { { "<", 30 }, { "A preset name far too long to fit in one line", 120 }, { ">", 30 } }, 20, lightPushColours);
    sheet.newRow();
    // Single buttons with the edges they would have in the row. The '>' end is shown off only.
    addButtonRows (sheet, laf, "'<'", "<", 30, 20, lightPushColours, juce::Button::ConnectedOnRight);
    addButtonRows (sheet, laf, "'Preset'", "Preset", 120, 20, lightPushColours, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    addButtonRows (sheet, laf, "'>'", ">", 30, 20, lightPushColours, juce::Button::ConnectedOnLeft, false);
}

KATEST_GALLERY_SHEET (KaModule_CLAF_PushButton)
{
    KaModule_CLAF_PushButton laf;
    // Four 30-pixel buttons, 120 by 20 together, with none selected.
    addJoinedRow (sheet, laf, "point row", { { "R", 30 }, { "C", 30 }, { "<", 30 }, { ">", 30 } }, 20, lightPushColours);
    sheet.newRow();
    addButtonRows (sheet, laf, "'R'", "R", 30, 20, lightPushColours, juce::Button::ConnectedOnRight, false);
    addButtonRows (sheet, laf, "'C'", "C", 30, 20, lightPushColours, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, false);
    // Only '<' of the four single buttons is also drawn in its on state.
    addButtonRows (sheet, laf, "'<'", "<", 30, 20, lightPushColours, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    addButtonRows (sheet, laf, "'>'", ">", 30, 20, lightPushColours, juce::Button::ConnectedOnLeft, false);
}

KATEST_GALLERY_SHEET (KaModule_CLAF_MPE_SyncButton)
{
    KaModule_CLAF_MPE_SyncButton laf;
    const auto colours = [] (juce::TextButton& b)
    { colourButton (b, juce::Colour (0xff505050), juce::Colour (0xffdddddd), juce::Colour (0xff575757), juce::Colour (0xffdddddd)); };
    addButtonRows (sheet, laf, "Sync 50 x 20", "Sync", 50, 20, colours);
    // Sync connected on its left side, shown off only.
    addButtonRows (sheet, laf, "Sync connected left", "Sync", 50, 20, colours, juce::Button::ConnectedOnLeft, false);
}

KATEST_GALLERY_SHEET (KaModule_CLAF_SeqDirButton)
{
    KaModule_CLAF_SeqDirButton laf;
    const auto colours = [] (juce::TextButton& b)
    { colourButton (b, juce::Colour (0x00dddddd), juce::Colour (0xffdddddd), juce::Colour (0xffdddddd), juce::Colour (0xff080808)); };
    // Six 30-pixel segments, 180 by 18 together.
    const std::vector<std::pair<juce::String, int>> segments{ { ">", 30 }, { "<", 30 }, { "><1", 30 }, { "><2", 30 }, { "R1", 30 }, { "R2", 30 } };
    // selected 0 turns on '>', and 4 on the next row turns on 'R1'.
    addJoinedRow (sheet, laf, "direction, '>' selected", segments, 18, colours, 0);
    addJoinedRow (sheet, laf, "direction, 'R1' selected", segments, 18, colours, 4);
    sheet.newRow();
    // Standalone segments with the edges of the first, an inner and the last position.
    addButtonRows (sheet, laf, "'>'", ">", 30, 18, colours, juce::Button::ConnectedOnRight);
    addButtonRows (sheet, laf, "'><1'", "><1", 30, 18, colours, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    addButtonRows (sheet, laf, "'R2'", "R2", 30, 18, colours, juce::Button::ConnectedOnLeft);
}
