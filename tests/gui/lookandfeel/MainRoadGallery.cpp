/*
 * Draws gallery sheets for the editor-level look-and-feels: flat and pill buttons off and on,
 * alert windows with each icon, tooltips, popup menus and combo boxes in the main and flat menu
 * styles, and the normal knob set up through setupKnob. Menus are never opened. menuPicture paints
 * a popup background into an image and addMenuItems draws six rows straight through the
 * look-and-feel, so a single rendering covers plain, highlighted, separator, ticked, sub-menu and
 * inactive rows. Colours for windows and menus are set on the look-and-feel itself, and button and
 * combo colours on each component.
 */
#include "gui/lookandfeel/KaCLAF_FlatButton.h"
#include "gui/lookandfeel/KaCLAF_FlatButton2.h"
#include "gui/lookandfeel/KaCLAF_Trivex_FlatMenu.h"
#include "gui/lookandfeel/KaCLAF_Trivex_Main.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NormalKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "support/Gallery.h"

namespace
{
const juce::Colour base (0xff59bed2);

// Sets the four TextButton colour ids, fill and text for both the off and on states, in one call.
void colourButton (juce::TextButton& b, juce::Colour off, juce::Colour on, juce::Colour textOff, juce::Colour textOn)
{
    b.setColour (juce::TextButton::buttonColourId, off);
    b.setColour (juce::TextButton::buttonOnColourId, on);
    b.setColour (juce::TextButton::textColourOffId, textOff);
    b.setColour (juce::TextButton::textColourOnId, textOn);
}

struct Panel : KaTrivex_GuiCommon
{
};

// The height 6 * 22 + 8 = 140 fits addMenuItems. Starting at y = 4, five 22-pixel rows and one
// 10-pixel separator end at 124. The background is painted first, so the items callback draws on
// top of it.
template <typename Paint>
juce::Image menuPicture (juce::LookAndFeel& laf, int width, Paint&& items)
{
    return katest::renderCall (width, 6 * 22 + 8, [&] (juce::Graphics& g)
                               {
        laf.drawPopupMenuBackground (g, width, 6 * 22 + 8);
        items (g); });
}

// Draws rows from the top, advancing y by each row's height, so the order of the calls fixes the
// layout.
void addMenuItems (juce::LookAndFeel& laf, juce::Graphics& g, int width)
{
    int y = 4;
    const auto item = [&] (const juce::String& text, bool separator, bool active, bool highlighted, bool ticked, bool sub, const juce::String& shortcut)
    {
        const auto h = separator ? 10 : 22;
        // The icon and text-colour pointers are null, which leaves both to the look-and-feel.
        laf.drawPopupMenuItem (g, { 0, y, width, h }, separator, active, highlighted, ticked, sub, text, shortcut, nullptr, nullptr);
        y += h;
    };
    item ("Load preset", false, true, false, false, false, "Ctrl+O");
    item ("Save preset", false, true, true, false, false, "Ctrl+S");
    item ({}, true, true, false, false, false, {});
    item ("Ticked option", false, true, false, true, false, {});
    item ("Sub menu", false, true, false, false, true, {});
    item ("Inactive", false, false, true, false, false, {});
}
} // namespace

KATEST_GALLERY_SHEET (FlatButtons)
{
    // Both look-and-feels live for the whole sheet. Each button detaches before its iteration ends
    // and destroys it.
    KaCLAF_FlatButton2 pill;
    KaCLAF_FlatButton flat;
    const auto textOff = base.withAlpha ((juce::uint8) 0xb3);
    for (auto on : { false, true })
        for (auto* text : { "FX1", "FX1 > FX2", "Limiter" })
        {
            juce::TextButton b (text);
            b.setSize (90, 28);
            b.setLookAndFeel (&pill);
            b.setToggleState (on, juce::dontSendNotification);
            colourButton (b, juce::Colour (0xff121212), base.withAlpha ((juce::uint8) 0x8c), textOff, juce::Colour (0xff080808));
            sheet.addStates (juce::String ("FlatButton2 ") + text + (on ? " on" : " off"), b);
            b.setLookAndFeel (nullptr);
        }

    for (auto on : { false, true })
        for (auto* text : { "Mode 1", "Mod Depth", "FX1 > FX2", "SVF" })
        {
            juce::TextButton b (text);
            b.setSize (80, 26);
            b.setLookAndFeel (&flat);
            // Only "Mode 1" is drawn connected on its right edge; the other labels stand alone.
            b.setConnectedEdges (juce::String (text) == "Mode 1" ? juce::Button::ConnectedOnRight : 0);
            b.setToggleState (on, juce::dontSendNotification);
            colourButton (b, juce::Colour (0xff606060), base, juce::Colour (0xff9a9a9a), base.brighter (0.3f));
            sheet.addStates (juce::String ("FlatButton ") + text + (on ? " on" : " off"), b);
            b.setLookAndFeel (nullptr);
        }
}

KATEST_GALLERY_SHEET (EditorLookAndFeel)
{
    KaCLAF_Trivex_Main laf;
    // JUCE components fall back to their look-and-feel's colours, so these reach every component
    // drawn through laf unless the component sets its own. The alert windows below do set their
    // own text and outline colours.
    laf.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xb0040404));
    laf.setColour (juce::AlertWindow::textColourId, juce::Colour (0xbbffffff));
    laf.setColour (juce::AlertWindow::outlineColourId, juce::Colour (0x80ffffff));
    laf.setColour (juce::TextButton::textColourOffId, juce::Colour (0xbbffffff));
    laf.setColour (juce::TextButton::textColourOnId, juce::Colour (0x00e9fcf8));

    for (auto on : { false, true })
    {
        juce::TextButton b ("Overwrite");
        b.setSize (120, 28);
        b.setLookAndFeel (&laf);
        b.setToggleState (on, juce::dontSendNotification);
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff35e3c3).withAlpha ((juce::uint8) 0x40));
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff35e3c3).withAlpha ((juce::uint8) 0x80));
        sheet.addStates (on ? "text button on" : "text button off", b);
        b.setLookAndFeel (nullptr);
    }

    const std::pair<juce::MessageBoxIconType, const char*> icons[]{
        { juce::MessageBoxIconType::WarningIcon, "warning" },
        { juce::MessageBoxIconType::InfoIcon, "info" },
        { juce::MessageBoxIconType::QuestionIcon, "question" },
        { juce::MessageBoxIconType::NoIcon, "no icon" },
    };
    for (const auto& [icon, name] : icons)
    {
        // createAlertWindow returns a new window, owned by the unique_ptr. It has two buttons,
        // Overwrite and Cancel, no third button and no associated component.
        std::unique_ptr<juce::AlertWindow> w (laf.createAlertWindow ("Overwrite existing file?", "The preset \"Init\" exists already.", "Overwrite", "Cancel", {}, icon, 2, nullptr));
        w->setLookAndFeel (&laf);
        w->setColour (juce::AlertWindow::textColourId, juce::Colour (0xbbffffff));
        w->setColour (juce::AlertWindow::outlineColourId, juce::Colour (0x80ffffff));
        // A fixed 420 by 150 size, so every icon variant renders at the same size.
        w->setSize (420, 150);
        sheet.add (juce::String ("alert ") + name, katest::renderComponent (*w));
        w->setLookAndFeel (nullptr);
    }
    sheet.newRow();

    for (auto* tip : { "Mix/DryWet  :  set the mix(dry/wet) value", "Cutoff  :  sets the cutoff frequency of the filter; drag up and down or turn the mouse wheel, double-click to reset" })
    {
        // Asks for the bounds of a tip placed at (10, 10) inside a 1000 by 800 area. The image
        // then takes exactly that width and height, so each tip gets the size the look-and-feel
        // requests.
        const auto bounds = laf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 1000, 800 });
        sheet.add ("tooltip", katest::renderCall (bounds.getWidth(), bounds.getHeight(), [&] (juce::Graphics& g)
                                                  { laf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); }));
    }
}

KATEST_GALLERY_SHEET (MenusAndComboBoxes)
{
    KaCLAF_Trivex_Main menu;
    menu.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xbb000000));
    menu.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffbbbbbb));
    menu.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffb3b3b3));
    menu.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff121212));

    KaCLAF_Trivex_FlatMenu flat;
    // Scales the RGB channels by k, truncating to whole values. The darker form is v * k and the
    // brighter form is 255 - (255 - v) * k. The result is opaque, and callers set the alpha
    // afterwards. For the base (89, 190, 210) at k = 0.625, the darker form gives (55, 118, 131)
    // and the brighter form gives (151, 214, 226).
    const auto channels = [] (juce::Colour c, float k, bool brighter)
    {
        const auto f = [&] (juce::uint8 v)
        { return (juce::uint8) (int) (brighter ? 255.0f - (255.0f - (float) v) * k : (float) v * k); };
        return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()));
    };
    flat.setColour (juce::PopupMenu::backgroundColourId, channels (base, 0.625f, false).withAlpha ((juce::uint8) 0xcc));
    flat.setColour (juce::PopupMenu::textColourId, channels (base, 0.5263158f, true).withAlpha ((juce::uint8) 0xb3));
    flat.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xbb000000));
    flat.setColour (juce::PopupMenu::highlightedBackgroundColourId, channels (base, 0.625f, true).withAlpha ((juce::uint8) 0xcc));

    sheet.add ("Main menu", menuPicture (menu, 220, [&] (juce::Graphics& g)
                                         { addMenuItems (menu, g, 220); }));
    sheet.add ("FlatMenu menu", menuPicture (flat, 220, [&] (juce::Graphics& g)
                                             { addMenuItems (flat, g, 220); }));
    sheet.newRow();

    // Both pointers are cast to the shared base so the braced list has a single element type.
    // Comparing with &menu then picks the caption.
    for (auto* laf : { static_cast<KaCLAF_Base*> (&menu), static_cast<KaCLAF_Base*> (&flat) })
    {
        juce::ComboBox box;
        box.setLookAndFeel (laf);
        box.setBounds (0, 0, 200, 24);
        box.addItem ("Offset Range 1", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
        // Keeps the base colour's own alpha on the brightened text colour.
        box.setColour (juce::ComboBox::textColourId, channels (base, 0.8333333f, true).withAlpha (base.getAlpha()));
        box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
        sheet.addStates (laf == &menu ? "Main combo" : "FlatMenu combo", box);
        box.setLookAndFeel (nullptr);
    }
}

KATEST_GALLERY_SHEET (NormalKnob)
{
    Panel panel;
    KaTrivex_CLAF_NormalKnob laf;
    for (auto* name : { "Cutoff", "SVF_MODE", "Resonance Amount" })
        for (auto value : { 0.0, 0.5, 1.0 })
        {
            juce::Slider knob;
            // setupKnob supplies the style, range, arc and colours. The sheet then overrides only
            // the thumb colour and the size.
            panel.setupKnob (knob, &laf, name, {});
            knob.setColour (juce::Slider::thumbColourId, base);
            knob.setSize (60, 70);
            knob.setValue (value, juce::dontSendNotification);
            // Uses one decimal here, so the caption reads like "Cutoff 0.5".
            sheet.addStates (juce::String (name) + " " + juce::String (value, 1), knob);
            knob.setLookAndFeel (nullptr);
        }
}
