/*
 * Checks the envelope editor's preset menu against a temporary folder, with fake dialog, clipboard
 * and shell ports that answer from a script. describe flattens a PopupMenu into one string: "|"
 * between items, "-" for separators, submenus in brackets, and file entries tagged with their item
 * IDs. Presets makes a root folder, points the panel at it, and offers helpers to write files, run
 * a menu choice and read back the dialog messages. Building the menu fills presetFiles in menu
 * order; in these tests the IDs 1006, 1007 and 1008 pick presetFiles 0, 1 and 2.
 */
#include "gui/modulation/KaMPE_MainPanel.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Kind = katest::FakeDialogPort::Kind;

void pump (int ms = 20)
{
    katest::TestProcessor::pumpMessages (ms);
}

/** "Save|...|-|A[x=1006]|B[y=1007]|z=1008|-|Open Preset Folder|Set Preset Folder" */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    // Recurses into submenus, so nested folders show as nested brackets.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "[" + describe (*item.subMenu) + "]");
        else if (item.itemID >= KaModPresetMenu::firstFileId)
            parts.add (item.text + "=" + juce::String (item.itemID));
        else
            parts.add (item.text);
    }
    return parts.joinIntoString ("|");
}

const juce::String fixedHead = "Save|Save as...|Copy to Clipboard|Paste From Clipboard|-|";
const juce::String fixedTail = "|-|Open Preset Folder|Set Preset Folder";

// One break point at x 0 with the given y and the preset name "P"; firstY shows which file was
// loaded.
juce::String points (float y)
{
    return "<parent presetname=\"P\"><poinst1 xfactor=\"0\" yfactor=\"" + juce::String (y) + "\" breakflag=\"1\"/></parent>";
}

/** An envelope editor over a temporary preset folder, with scripted ports. */
struct Presets
{
    katest::TempFolder temp;
    // root is a child of the temporary folder, so tests can point the panel at a missing sibling
    // or check that a chooser starts at root's parent.
    juce::File root = temp.getChildFile ("root");
    katest::FakePorts fakes;
    KaMPE_MainPanel panel{ fakes.ports() };

    Presets()
    {
        root.createDirectory();
        panel.setPresetFolder (root.getFullPathName());
        panel.setSize (600, 300);
    }

    juce::File write (const juce::String& relative, const juce::String& text)
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    // Acts as if the item had been picked from the menu; pumping lets any dialogs and results go
    // through.
    void run (int id)
    {
        panel.handleMenuResult (id);
        pump();
    }

    [[nodiscard]] float firstY() { return panel.getField().getPoint (0)->yfactor; }

    [[nodiscard]] juce::StringArray messages() const
    {
        juce::StringArray m;
        // The texts of every message dialog so far, in call order.
        for (const auto& c : fakes.dialogs.callsOf (Kind::message))
            m.add (c.message);
        return m;
    }
};
} // namespace

TEST (KaMPE_PresetMenuHandler, MenuListsSubFoldersSideBySideThenRootFiles)
{
    Presets p;
    p.write ("A/x.kampe", points (0.1f));
    p.write ("A/B/y.kampe", points (0.2f));
    p.write ("z.kampe", points (0.3f));
    // The nested folder B appears beside A, not inside it, and root files come after the folders.
    EXPECT_EQ (describe (p.panel.buildPresetMenu()), fixedHead + "A[x=1006]|B[y=1007]|z=1008" + fixedTail);
    EXPECT_EQ (p.panel.presetFiles.size(), 3);
    EXPECT_EQ (p.panel.presetFiles[1], p.root.getChildFile ("A/B/y.kampe").getFullPathName());

    // 1007 is presetFiles[1], A/B/y.kampe, so y 0.2 and the name "P" come from that file.
    p.run (1007);
    EXPECT_FLOAT_EQ (p.firstY(), 0.2f);
    EXPECT_EQ (p.panel.currentPresetFile, p.root.getChildFile ("A/B/y.kampe").getFullPathName());
    EXPECT_EQ (p.panel.presetName.toString(), "P");
}

TEST (KaMPE_PresetMenuHandler, HiddenFilesOnlyInSubFoldersHiddenFoldersNeverAnyLetterCase)
{
    Presets p;
    p.write ("A/.hid.kampe", points (0.1f));
    p.write ("A/Up.KAMPE", points (0.1f));
    p.write ("A/notes.txt", "x");
    p.write (".secret/s.kampe", points (0.1f));
    p.write (".secret/Inner/t.kampe", points (0.1f));
    p.write (".rootHidden.kampe", points (0.1f));
    p.write ("Root.Kampe", points (0.1f));
    // A dot-file is listed inside subfolder A but not in the root; the hidden folder and
    // everything under it are skipped; the extension matches in any letter case; other extensions
    // are skipped; names are shown without the extension.
    EXPECT_EQ (describe (p.panel.buildPresetMenu()), fixedHead + "A[.hid=1006|Up=1007]|Root=1008" + fixedTail);
}

TEST (KaMPE_PresetMenuHandler, ASymlinkLoopDoesNotTrapTheScan)
{
    Presets p;
    p.write ("A/x.kampe", points (0.1f));
    // A/loop links back to root, so a scan that followed it would never end.
    ASSERT_TRUE (p.root.createSymbolicLink (p.root.getChildFile ("A/loop"), true));
    const auto text = describe (p.panel.buildPresetMenu());
    EXPECT_TRUE (text.startsWith (fixedHead + "A[x=1006]")) << text;
    EXPECT_LE (p.panel.presetFiles.size(), 2);
}

TEST (KaMPE_PresetMenuHandler, AnEmptyOrMissingFolderListsOnlyTheFixedItems)
{
    Presets p;
    EXPECT_EQ (describe (p.panel.buildPresetMenu()), "Save|Save as...|Copy to Clipboard|Paste From Clipboard|-|Open Preset Folder|Set Preset Folder");

    p.panel.setPresetFolder (p.root.getChildFile ("gone").getFullPathName());
    EXPECT_EQ (describe (p.panel.buildPresetMenu()), "Save|Save as...|Copy to Clipboard|Paste From Clipboard|-|Open Preset Folder|Set Preset Folder");
    // Opening a folder that does not exist shows the message and opens nothing.
    p.run (KaModPresetMenu::openFolderId);
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset folder not found"));

    p.panel.setPresetFolder (p.root.getFullPathName());
    p.run (KaModPresetMenu::openFolderId);
    EXPECT_EQ (p.fakes.shell.openedFolders.size(), 1);
}

TEST (KaMPE_PresetMenuHandler, ArrowsWrapAndStartAtAnEndWhenTheFileIsNotListed)
{
    Presets p;
    p.write ("a.kampe", points (0.1f));
    p.write ("b.kampe", points (0.2f));
    p.write ("c.kampe", points (0.3f));

    p.panel.stepPresetFile (true);
    // stepPresetFile walks the list that buildPresetMenu filled, so before a build there is
    // nothing to step to and the default point stays at y 1.
    EXPECT_FLOAT_EQ (p.firstY(), 1.0f) << "no menu built yet: nothing to load";

    juce::ignoreUnused (p.panel.buildPresetMenu());
    p.panel.stepPresetFile (true);
    EXPECT_FLOAT_EQ (p.firstY(), 0.1f) << "no current file: the first entry";

    struct Case
    {
        const char* current;
        bool forward;
        float expectedY;
    };
    // Stepping wraps at both ends; a current file that is not in the list starts forward steps at
    // the first entry and backward steps at the last.
    const Case cases[] = {
        { "c.kampe", true, 0.1f },
        { "a.kampe", false, 0.3f },
        { "a.kampe", true, 0.2f },
        { "elsewhere.kampe", true, 0.1f },
        { "elsewhere.kampe", false, 0.3f },
    };
    for (const auto& c : cases)
    {
        p.panel.currentPresetFile = p.root.getChildFile (c.current).getFullPathName();
        p.panel.stepPresetFile (c.forward);
        EXPECT_FLOAT_EQ (p.firstY(), c.expectedY) << c.current << (c.forward ? " >" : " <");
    }
}

TEST (KaMPE_PresetMenuHandler, ArrowsStepPastAFileThatCannotBeRead)
{
    Presets p;
    const auto a = p.write ("a.kampe", points (0.1f));
    p.write ("b.kampe", "<parent><poinst1 broken");
    p.write ("c.kampe", points (0.3f));
    juce::ignoreUnused (p.panel.buildPresetMenu());
    p.run (1006);
    ASSERT_EQ (p.panel.currentPresetFile, a.getFullPathName());

    // Stepping forward from a reaches the broken b: the load fails and reports the file name.
    p.panel.stepPresetFile (true);
    EXPECT_EQ (p.messages().strings.getLast(), "Preset could not be read: b.kampe");
    EXPECT_EQ (p.panel.currentPresetFile, a.getFullPathName()) << "a failed load keeps the current file";
    EXPECT_FLOAT_EQ (p.firstY(), 0.1f);
    // The step position moved to b even though currentPresetFile stayed a, so this step goes on to
    // c.
    p.panel.stepPresetFile (true);
    EXPECT_FLOAT_EQ (p.firstY(), 0.3f) << "the next step goes on from the broken file";

    // Backward from c meets b again, which gives a second message and leaves c's points in place.
    p.panel.stepPresetFile (false);
    EXPECT_EQ (p.messages().size(), 2);
    EXPECT_FLOAT_EQ (p.firstY(), 0.3f);
    p.panel.stepPresetFile (false);
    EXPECT_FLOAT_EQ (p.firstY(), 0.1f);
    EXPECT_EQ (p.panel.currentPresetFile, a.getFullPathName());
}

TEST (KaMPE_PresetMenuHandler, SaveAsAddsTheExtensionAndAsksBeforeReplacingTheResult)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // A name without a .kampe extension in any letter case gets ".kampe" added, so "foo.txt"
    // becomes "foo.txt.kampe" and "Bar.KAMPE" is kept.
    const Case cases[] = { { "foo.txt", "foo.txt.kampe" }, { "Bar.KAMPE", "Bar.KAMPE" }, { "baz", "baz.kampe" } };
    for (const auto& c : cases)
    {
        Presets p;
        p.panel.loopSpeedKnob.setValue (0.5);
        // The scripted answer stands for the file the save chooser returns.
        p.fakes.dialogs.answers = { p.root.getChildFile (c.chosen) };
        p.run (KaModPresetMenu::saveAsId);
        const auto written = p.root.getChildFile (c.written);
        ASSERT_TRUE (written.existsAsFile()) << c.chosen;
        EXPECT_EQ (p.panel.currentPresetFile, written.getFullPathName());
        EXPECT_EQ (p.panel.lastSaveFolder, p.root.getFullPathName());
        // After a save-as, the name shown, the current file and the last save folder all follow
        // the written file.
        EXPECT_EQ (p.panel.presetName.toString(), written.getFileNameWithoutExtension());
        EXPECT_TRUE (p.fakes.dialogs.callsOf (Kind::question).empty()) << "the chooser asked about its own path";

        const auto xml = juce::parseXML (written);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("presetname"), written.getFileNameWithoutExtension());
        // The saved document also carries the free loop speed from the knob and the sync state.
        EXPECT_EQ (xml->getStringAttribute ("loopspd_free"), "0.5");
        EXPECT_EQ (xml->getStringAttribute ("syncstate"), "0");
        EXPECT_EQ (xml->getNumChildElements(), 1);
    }
}

// "foo" used to replace an existing "foo.kampe" without a word: the chooser only checked "foo".
TEST (KaMPE_PresetMenuHandler, SaveAsAsksBeforeReplacingAnExistingPresetBehindTheChosenName)
{
    Presets p;
    const auto existing = p.write ("foo.kampe", points (0.7f));
    const auto before = existing.loadFileAsString();

    // The answers are used in order: first the chosen file "foo", then false to the question about
    // replacing foo.kampe.
    p.fakes.dialogs.answers = { p.root.getChildFile ("foo"), false };
    p.run (KaModPresetMenu::saveAsId);
    ASSERT_EQ (p.fakes.dialogs.callsOf (Kind::question).size(), 1u);
    EXPECT_EQ (p.fakes.dialogs.callsOf (Kind::question)[0].message, "Overwrite existing file?");
    EXPECT_EQ (existing.loadFileAsString(), before) << "cancel keeps the file";
    EXPECT_TRUE (p.panel.currentPresetFile.isEmpty());

    p.fakes.dialogs.answers = { p.root.getChildFile ("foo"), true };
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_NE (existing.loadFileAsString(), before);
    EXPECT_EQ (p.panel.currentPresetFile, existing.getFullPathName());
}

TEST (KaMPE_PresetMenuHandler, SaveWritesTheFilesOwnNameAndKeepsTheShownOne)
{
    Presets p;
    const auto file = p.write ("mine.kampe", points (0.7f));
    p.panel.currentPresetFile = file.getFullPathName();
    p.panel.presetName = "Shown";
    p.panel.getField().resetPoints();
    // resetPoints renames the preset to "init*", so the shown name is set again after it.
    p.panel.presetName = "Shown";

    // Saving over the current file always asks first; answering false must leave the file
    // untouched.
    p.fakes.dialogs.answers = { false };
    p.run (KaModPresetMenu::saveId);
    EXPECT_EQ (p.fakes.dialogs.callsOf (Kind::question)[0].message, "Overwrite existing file?");
    EXPECT_TRUE (file.loadFileAsString().contains ("0.7")) << "cancel writes nothing";

    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // The file gets a name taken from its own file name, while the panel keeps showing "Shown".
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "mine");
    EXPECT_EQ (xml->getChildElement (0)->getDoubleAttribute ("yfactor"), 1.0);
    EXPECT_EQ (p.panel.presetName.toString(), "Shown");
    // The file starts with an XML declaration followed by CRLF.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (p.messages().isEmpty());
}

// Saving used to delete the old file first and report nothing when the write then failed.
TEST (KaMPE_PresetMenuHandler, AFailedSaveSaysSoAndKeepsFileNameAndFolders)
{
    Presets p;
    // A non-empty folder where the preset should be: it can be neither deleted nor written.
    const auto blocked = p.root.getChildFile ("blocked.kampe");
    p.write ("blocked.kampe/keep.txt", "keep");
    p.panel.currentPresetFile = blocked.getFullPathName();
    p.panel.lastSaveFolder = p.root.getFullPathName();
    p.panel.presetName = "Kept";

    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset could not be saved"));
    // The failed save must leave the folder and its content untouched.
    EXPECT_TRUE (p.root.getChildFile ("blocked.kampe/keep.txt").existsAsFile());

    // "Save as..." into a place that cannot hold a file.
    const auto plainFile = p.write ("plain.kampe", points (0.5f));
    // A path under a plain file cannot be created, so the save-as fails.
    p.fakes.dialogs.answers = { plainFile.getChildFile ("new.kampe") };
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_EQ (p.messages().size(), 2);
    EXPECT_EQ (p.messages()[1], "Preset could not be saved");
    // After the failure the current file, last save folder and name stay as they were before it.
    EXPECT_EQ (p.panel.currentPresetFile, blocked.getFullPathName());
    EXPECT_EQ (p.panel.lastSaveFolder, p.root.getFullPathName());
    EXPECT_EQ (p.panel.presetName.toString(), "Kept");
    EXPECT_EQ (plainFile.loadFileAsString(), points (0.5f));
}

TEST (KaMPE_PresetMenuHandler, AFailedSaveOverAnExistingPresetKeepsItWhole)
{
    Presets p;
    // A name so long that no temporary file can be made beside it: the write fails, though the
    // file itself could be deleted and made anew.
    const auto current = p.root.getChildFile (juce::String::repeatedString ("E", 240) + ".kampe");
    {
        // Written with a plain stream straight to the file, not through the code under test.
        juce::FileOutputStream out (current);
        ASSERT_TRUE (out.openedOk());
        out.writeText (points (0.7f), false, false, nullptr);
    }
    p.panel.currentPresetFile = current.getFullPathName();
    p.panel.getField().resetPoints();

    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);

    EXPECT_EQ (p.messages(), juce::StringArray ("Preset could not be saved"));
    // The failed save leaves the old file exactly as it was.
    EXPECT_EQ (current.loadFileAsString(), points (0.7f));
    EXPECT_EQ (p.panel.currentPresetFile, current.getFullPathName());
}

TEST (KaModPresetMenu, WritingReplacesTheOldFileOnlyWhenComplete)
{
    katest::TempFolder temp;
    const auto file = temp.getChildFile ("p.kampe");
    file.replaceWithText ("old");
    juce::XmlElement doc ("parent");
    doc.setAttribute ("presetname", "new");
    ASSERT_TRUE (KaModPresetMenu::writeDocument (doc, file));
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("presetname"), "new");
    // After a successful write the folder holds only p.kampe.
    EXPECT_EQ (temp.getFile().findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary file left";

    // A folder or a default-constructed File cannot be written to, and writeDocument reports
    // false.
    EXPECT_FALSE (KaModPresetMenu::writeDocument (doc, temp.getFile()));
    EXPECT_FALSE (KaModPresetMenu::writeDocument (doc, juce::File()));
}

TEST (KaMPE_PresetMenuHandler, SaveAsWithoutAFolderSaysTheFolderIsMissing)
{
    Presets p;
    // An empty folder path makes save-as stop before any chooser is shown.
    p.panel.setPresetFolder ({});
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset folder not found"));
    EXPECT_TRUE (p.fakes.dialogs.callsOf (Kind::saveChooser).empty());
}

// An unreadable file used to become the current file, so a later "Save" overwrote it.
TEST (KaMPE_PresetMenuHandler, AFileThatCannotBeReadChangesNothingAndIsNamed)
{
    Presets p;
    const auto good = p.write ("a.kampe", points (0.4f));
    p.write ("b.kampe", "<parent><poinst1 broken");
    // c is well-formed XML but has no points, so it fails like the broken b.
    p.write ("c.kampe", "<parent presetname=\"empty\"/>");
    juce::ignoreUnused (p.panel.buildPresetMenu());
    p.run (1006);
    ASSERT_EQ (p.panel.currentPresetFile, good.getFullPathName());

    p.run (1007);
    p.run (1008);
    // Each failure names its file, and neither one changes the current file, the name or the
    // points.
    EXPECT_EQ (p.messages(), juce::StringArray ({ "Preset could not be read: b.kampe", "Preset could not be read: c.kampe" }));
    EXPECT_EQ (p.panel.currentPresetFile, good.getFullPathName());
    EXPECT_EQ (p.panel.presetName.toString(), "P");
    EXPECT_FLOAT_EQ (p.firstY(), 0.4f);
}

TEST (KaMPE_PresetMenuHandler, CopyGivesOneLineAndPasteChangesOnlyThePoints)
{
    Presets p;
    p.panel.presetName = "Name";
    p.panel.currentPresetFile = "/somewhere/x.kampe";
    p.run (KaModPresetMenu::copyId);
    ASSERT_EQ (p.fakes.clipboard.copies.size(), 1);
    const auto copied = p.fakes.clipboard.copies[0];
    EXPECT_TRUE (copied.startsWith ("<parent presetname=\"Name\"><poinst1 ")) << copied;
    // The copy is a single line with no CR or LF in it.
    EXPECT_FALSE (copied.containsAnyOf ("\r\n"));

    // Pasting takes only the points from the clipboard; the name and current file set before the
    // copy are expected to stay.
    p.fakes.clipboard.text = points (0.35f);
    p.run (KaModPresetMenu::pasteId);
    EXPECT_FLOAT_EQ (p.firstY(), 0.35f);
    EXPECT_EQ (p.panel.presetName.toString(), "Name");
    EXPECT_EQ (p.panel.currentPresetFile, "/somewhere/x.kampe");
}

// The clipboard also carries the step editors' presets and the plug-in's state: those are no envelopes.
TEST (KaMPE_PresetMenuHandler, PasteIgnoresTheOtherFormatsAndText)
{
    const char* texts[] = {
        "<steplfo><stepwave a=\"1\"/><steplock/><steprate/><steponoff/><numbsliders/></steplfo>",
        "<stepseq><stepwave a=\"1\"/></stepseq>",
        "<KATRIVEX><PARAM id=\"filt_mode\" value=\"0\"/></KATRIVEX>",
        "<parent/>",
        "no xml at all",
        "",
    };
    for (const auto* text : texts)
    {
        Presets p;
        p.panel.getField().loadXmlString (points (0.6f));
        p.fakes.clipboard.text = text;
        p.run (KaModPresetMenu::pasteId);
        // Each text must leave the single 0.6 point unchanged, whether it is another format, an
        // envelope with no points, plain text or nothing.
        ASSERT_EQ (p.panel.getField().getNumPoints(), 1) << text;
        EXPECT_FLOAT_EQ (p.firstY(), 0.6f) << text;
    }
}

TEST (KaMPE_PresetMenuHandler, SetPresetFolderStartsAtTheParentAndTakesTheChoice)
{
    Presets p;
    const auto chosen = p.temp.getChildFile ("other");
    chosen.createDirectory();
    p.fakes.dialogs.answers = { chosen };
    p.run (KaModPresetMenu::setFolderId);
    const auto calls = p.fakes.dialogs.callsOf (Kind::folderChooser);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].title, "Select Preset Folder");
    // The chooser starts at the parent of the current preset folder.
    EXPECT_EQ (calls[0].startFolder, p.root.getParentDirectory());
    EXPECT_EQ (p.panel.getPresetFolder(), chosen.getFullPathName());

    // No scripted answers are left, so the chooser returns nothing and the folder stays the same.
    p.run (KaModPresetMenu::setFolderId); // cancelled
    EXPECT_EQ (p.panel.getPresetFolder(), chosen.getFullPathName());
}

TEST (KaMPE_PresetMenuHandler, TheMenuButtonShowsTheMenuThroughThePortAndRunsTheChoice)
{
    Presets p;
    p.write ("z.kampe", points (0.45f));
    juce::Component top;
    top.setSize (1198, 711);
    top.addAndMakeVisible (p.panel);

    // The fake menu answers 1006, the only file listed, z.kampe.
    p.fakes.dialogs.answers = { 1006 };
    p.panel.presetPanel.menuButton.triggerClick();
    pump();
    const auto menus = p.fakes.dialogs.callsOf (Kind::menu);
    ASSERT_EQ (menus.size(), 1u);
    // The menu is shown through the dialog port with these placement settings.
    EXPECT_EQ (menus[0].placement.minimumWidth, 156);
    EXPECT_EQ (menus[0].placement.standardItemHeight, 36);
    EXPECT_EQ (menus[0].placement.maximumColumns, 16);
    EXPECT_FLOAT_EQ (p.firstY(), 0.45f);
    top.removeChildComponent (&p.panel);
}
