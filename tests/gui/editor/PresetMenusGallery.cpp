/*
 * Renders the editor's popup menus into gallery sheets without opening a menu window. menuBehind
 * builds an editor over fake ports, clicks a menu-panel button, and returns the last menu the
 * editor passed to the fake dialog port. renderMenu then sizes every item with the editor's popup
 * look-and-feel and paints the background and the items, top to bottom, into one image. Each sheet
 * owns its processor, ports and editor, and resets the editor before the sheet ends.
 */
#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "support/FakePorts.h"
#include "support/Gallery.h"
#include "support/TestProcessor.h"

namespace
{
/** A popup menu as JUCE's menu window draws it: the background, then each item at the standard
    height (separators at the look-and-feel's own), `highlighted` being the index of the item under
    the mouse. */
juce::Image renderMenu (const juce::PopupMenu& menu, juce::LookAndFeel& laf, int minimumWidth, int itemHeight, int highlighted = -1)
{
    // Keeps each item with the height measured for it, so the paint pass stacks rows at exactly
    // the heights the sizing pass summed.
    struct Row
    {
        juce::PopupMenu::Item item;
        int height;
    };
    std::vector<Row> rows;
    // Width starts at the minimum and only grows to the widest ideal item width. Height is the sum
    // of the item heights. With a minimum of 275 and no item wider than 200, the width stays 275
    // before the border is added.
    int width = minimumWidth, height = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        // Writes the ideal size into w and h. Separators are measured by the look-and-feel itself,
        // so their height can differ from itemHeight.
        laf.getIdealPopupMenuItemSize (item.text, item.isSeparator, itemHeight, w, h);
        width = juce::jmax (width, w);
        rows.push_back ({ item, h });
        height += h;
    }
    // The border pads all four sides. Rows start at y = border and are drawn border pixels in from
    // each edge, so the inner width is width - 2 * border.
    const int border = laf.getPopupMenuBorderSize();
    width += 2 * border;
    height += 2 * border;

    return katest::renderCall (width, height, [&] (juce::Graphics& g)
                               {
        laf.drawPopupMenuBackground (g, width, height);
        int y = border;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& item = rows[i].item;
            // An item shows the submenu arrow only when its submenu has items. An item with an
            // empty submenu draws as a plain item.
            const bool hasSubMenu = item.subMenu != nullptr && item.subMenu->getNumItems() > 0;
            // `highlighted` is compared with the row index, and separators count as rows. The icon
            // and the text colour are passed as null.
            laf.drawPopupMenuItem (g, { border, y, width - 2 * border, rows[i].height }, item.isSeparator, item.isEnabled, (int) i == highlighted, item.isTicked, hasSubMenu, item.text, item.shortcutKeyDescription, nullptr, nullptr);
            y += rows[i].height;
        } });
}

// Looks only at the top level and returns the submenu of the first item whose text matches
// exactly. It returns null when no item matches, and also when the matching item has no submenu.
const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** The editor at its base size over scripted ports; `click` is the button whose menu is wanted. */
juce::PopupMenu menuBehind (katest::TestProcessor& tp, katest::FakePorts& fakes, const juce::String& buttonId, std::unique_ptr<KatrivexAudioProcessorEditor>& editor)
{
    // The editor goes back to the caller through the reference, because the caller then renders
    // with the editor's popupLookAndFeel.
    editor = std::make_unique<KatrivexAudioProcessorEditor> (tp.processor, fakes.ports());
    // findChildWithID looks only at the direct children of menuPanel.
    auto* button = dynamic_cast<juce::Button*> (editor->guiMain->menuPanel->findChildWithID (buttonId));
    editor->buttonClicked (button);
    // If the click opened no menu, an empty PopupMenu is returned, and renderMenu draws only the
    // background and the border.
    const auto menus = fakes.dialogs.callsOf (katest::FakeDialogPort::Kind::menu);
    return menus.empty() ? juce::PopupMenu() : menus.back().menu;
}
} // namespace

KATEST_GALLERY_SHEET (MainMenu)
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    std::unique_ptr<KatrivexAudioProcessorEditor> editor;
    const auto menu = menuBehind (tp, fakes, "menu", editor);
    auto& laf = editor->popupLookAndFeel;

    // At the base size: at least 0.23 of 1198 wide, rows 0.05 of 711 high.
    sheet.add ("main menu 1198 x 711, corner resizer on", renderMenu (menu, laf, 275, 35));
    // Index 2 is the third row as the iterator yields it, separators included.
    sheet.add ("\"Copy to Clipboard\" under the mouse", renderMenu (menu, laf, 275, 35, 2));
    // If there is no "Resize" item, that image is left out of the row.
    if (const auto* scales = subMenuNamed (menu, "Resize"))
        sheet.add ("\"Resize\", \"100%\" under the mouse", renderMenu (*scales, laf, 275, 35, 5));
    sheet.newRow();

    // The menu is rebuilt directly with buildMainMenu after the flag changes, so it reflects the
    // new flag without another click. The size follows the same fractions as above: 0.23 × 599 =
    // 137.77, giving 137, and 0.05 × 355 = 17.75, giving 17.
    tp.processor.resizeRightCorner = false;
    sheet.add ("at 599 x 355, corner resizer off", renderMenu (editor->buildMainMenu(), laf, 137, 17));
    editor.reset();
}

KATEST_GALLERY_SHEET (PresetListMenu)
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    const auto presets = tp.folder.getChildFile ("presets");
    // The tree mixes top-level zips, folders nested two deep, a file that is not a zip, and an
    // empty folder (added below), so each of these cases appears in the menu.
    for (const char* path : { "Init Sweep.zip", "Warm Pad Filter.zip", "Bass/Deep Growl.zip", "Bass/Sub Wobble.zip", "Bass/Acid/Squelch 303.zip", "Vocal/Talking Box.zip", "notes.txt" })
    {
        auto f = presets.getChildFile (path);
        // The parent directory is created first so that nested paths such as "Bass/Acid/Squelch
        // 303.zip" can be written. Each file gets a short text body only so that it exists on
        // disk.
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
    }
    presets.getChildFile ("Empty").createDirectory();
    tp.processor.presetLocation = presets.getFullPathName();
    // lastPresetFolder is set to the path of a preset file inside "Bass", not to a folder.
    tp.processor.lastPresetFolder = presets.getChildFile ("Bass/Sub Wobble.zip").getFullPathName();

    std::unique_ptr<KatrivexAudioProcessorEditor> editor;
    const auto menu = menuBehind (tp, fakes, "preset", editor);
    auto& laf = editor->popupLookAndFeel;

    // At least 0.2 of 1198 wide, rows 0.05 of 711 high.
    sheet.add ("preset list: Bass, Acid, Empty (disabled), Vocal, then the folder's own", renderMenu (menu, laf, 239, 35));
    // 0.2 × 1198 = 239.6, giving the minimum width 239. The highlight index counts every row the
    // iterator yields.
    sheet.add ("\"Warm Pad Filter\" under the mouse", renderMenu (menu, laf, 239, 35, 5));
    if (const auto* bass = subMenuNamed (menu, "Bass"))
        sheet.add ("\"Bass\", the current preset ticked", renderMenu (*bass, laf, 239, 35, 0));
    editor.reset();
}
