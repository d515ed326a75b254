/*
 * Tests how KaMainMenuHandler turns a preset folder tree into a popup menu and steps between its
 * presets. describe flattens a menu, sub-menus included, into one string so a whole menu is
 * compared in one check. PresetTree builds a fixed tree in a temporary folder; list clears
 * presetPaths and adds the folder to a fresh menu. buildPresetMenu takes a direction, the current
 * preset and the folder and returns the item ID to step to, 0 when there is none.
 */
#include "gui/editor/KaMainMenuHandler.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
/** "B[b1=1|b2=2]|D![]|a=4*": sub-menus in brackets, "!" disabled, "*" ticked. */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            parts.add (item.text + (item.isEnabled ? "" : "!") + "[" + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + "=" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
    }
    return parts.joinIntoString ("|");
}

/** A preset folder holding a.zip, B/b1.zip, B/b2.zip, B/E/e.zip, an empty D and notes.txt. */
struct PresetTree
{
    katest::TempFolder temp;
    juce::File root = temp.getChildFile ("presets");
    KaMainMenuHandler handler;

    PresetTree()
    {
        for (const char* path : { "a.zip", "B/b1.zip", "B/b2.zip", "B/E/e.zip", "notes.txt" })
            add (path);
        root.getChildFile ("D").createDirectory();
    }

    juce::File add (const juce::String& relative)
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        return f;
    }

    [[nodiscard]] juce::String path (const juce::String& relative) const { return root.getChildFile (relative).getFullPathName(); }

    juce::String list (const juce::String& current = {})
    {
        handler.presetPaths.clear();
        juce::PopupMenu menu;
        handler.addFolderToMenu (menu, root.getFullPathName(), current);
        return describe (menu);
    }
};
} // namespace

TEST (KaMainMenuHandler, ListsEveryFolderAsOneLevelOfSubMenusThenTheFoldersOwnArchives)
{
    PresetTree tree;
    // Sub-folders come first, nested E at the same level as B; D is disabled for having no
    // archives, notes.txt is left out, and IDs run 1 to 4 in menu order.
    EXPECT_EQ (tree.list(), "B[b1=1|b2=2]|E[e=3]|D![]|a=4");
    juce::StringArray expected;
    for (const char* path : { "B/b1.zip", "B/b2.zip", "B/E/e.zip", "a.zip" })
        expected.add (tree.path (path));
    // presetPaths follows the same order, so ID n matches entry n - 1.
    EXPECT_EQ (tree.handler.presetPaths, expected);
}

TEST (KaMainMenuHandler, HiddenArchivesShowInSubFoldersOnlyAndOnlyZipInThisCase)
{
    PresetTree tree;
    for (const char* path : { ".top.zip", "B/.inner.zip", "c.ZIP", ".hidden/h.zip" })
        tree.add (path);
    // .top.zip at the root and anything under .hidden are not listed, c.ZIP is skipped, and
    // B/.inner.zip comes first in B.
    EXPECT_EQ (tree.list(), "B[.inner=1|b1=2|b2=3]|E[e=4]|D![]|a=5");
}

TEST (KaMainMenuHandler, TicksTheCurrentPresetByItsExactPath)
{
    PresetTree tree;
    // Only the exact path is ticked.
    EXPECT_EQ (tree.list (tree.path ("B/b2.zip")), "B[b1=1|b2=2*]|E[e=3]|D![]|a=4");
    // File names on this system are case-sensitive: another case is another file.
    EXPECT_EQ (tree.list (tree.path ("B/B2.zip")), "B[b1=1|b2=2]|E[e=3]|D![]|a=4");
}

TEST (KaMainMenuHandler, ArrowsWrapAndNeedACurrentPreset)
{
    PresetTree tree;
    const auto folder = tree.root.getFullPathName();
    struct Case
    {
        const char* current;
        bool forward;
        int expected;
    };
    // a.zip forward wraps from ID 4 to 1, b1 backward wraps from 1 to 4, e backward gives 2 and a
    // backward gives 3.
    const Case cases[]{ { "a.zip", true, 1 }, { "B/b1.zip", false, 4 }, { "B/b1.zip", true, 2 }, { "B/E/e.zip", false, 2 }, { "a.zip", false, 3 } };
    for (const auto& c : cases)
        EXPECT_EQ (tree.handler.buildPresetMenu (c.forward, tree.path (c.current), folder), c.expected) << c.current << (c.forward ? " next" : " previous");

    // A missing current preset, a folder without archives, a missing folder or an empty folder
    // path each give 0.
    EXPECT_EQ (tree.handler.buildPresetMenu (true, {}, folder), 0);
    EXPECT_EQ (tree.handler.buildPresetMenu (false, {}, folder), 0);
    EXPECT_EQ (tree.handler.buildPresetMenu (true, tree.path ("a.zip"), tree.path ("D")), 0) << "no archives";
    EXPECT_EQ (tree.handler.buildPresetMenu (true, tree.path ("a.zip"), tree.path ("missing")), 0);
    EXPECT_EQ (tree.handler.buildPresetMenu (true, tree.path ("a.zip"), {}), 0);
}

TEST (KaMainMenuHandler, AnUnlistedCurrentPresetStepsOnePositionAtATime)
{
    // The same handler is asked repeatedly, so it keeps a position between calls: forward starts
    // at 1 and backward at 4, each wrapping at the ends.
    const std::pair<bool, std::vector<int>> cases[]{ { true, { 1, 2, 3, 4, 1 } }, { false, { 4, 3, 2, 1, 4 } } };
    for (const auto& [forward, expected] : cases)
    {
        PresetTree tree;
        const auto gone = tree.path ("deleted.zip");
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (tree.handler.buildPresetMenu (forward, gone, tree.root.getFullPathName()), expected[i]) << (forward ? "next " : "previous ") << i;
    }

    // Exact paths: another letter case is not the current preset.
    PresetTree tree;
    // B/B1.zip does not match B/b1.zip, so it counts as unlisted and the first forward step gives
    // 1.
    EXPECT_EQ (tree.handler.buildPresetMenu (true, tree.path ("B/B1.zip"), tree.root.getFullPathName()), 1);
}

TEST (KaMainMenuHandler, ALinkLoopBelowTheFolderIsFollowedOnce)
{
    PresetTree tree;
    // The link at B/E/loop points back at the root folder.
    ASSERT_TRUE (tree.root.createSymbolicLink (tree.root.getChildFile ("B/E/loop"), true));

    // The listing with the loop is the same as without it.
    EXPECT_EQ (tree.list(), "B[b1=1|b2=2]|E[e=3]|D![]|a=4");
    EXPECT_EQ (tree.handler.buildPresetMenu (true, tree.path ("a.zip"), tree.root.getFullPathName()), 1);
}
