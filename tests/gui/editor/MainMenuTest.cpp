/*
 * Tests the editor's main menu and its preset-list menu. Each test builds a Rig, an editor over a
 * test processor wired to fake dialog, clipboard and shell ports. Menu results go in through
 * handleMenuResult or a button click, and the message loop is pumped so that deferred work runs.
 * The tests then read processor fields, parameters, the settings file on disk and the calls the
 * fakes recorded. describe flattens a PopupMenu into one string, so the order, IDs and ticks of
 * the items can be checked in a single comparison.
 */
#include "platform/KaDisplay.h"
#include "support/EditorRig.h"
#include "support/Launcher.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

namespace
{
using Editor = KatrivexAudioProcessorEditor;
using Kind = katest::FakeDialogPort::Kind;

// Adds menu helpers to EditorRig; each test makes its own Rig, so the fakes and the settings file
// start out empty.
struct Rig : katest::EditorRig
{
    // Tests check this file's contents, and also whether it exists at all, to tell a write from no
    // write.
    juce::File settings = tp.folder.getChildFile ("config/RI-Revuziz/KA-Trivex.ini");

    // Pumping after the call lets posted work, such as dialogs and settings writes, finish before
    // the test asserts anything.
    void choose (int result)
    {
        editor->handleMenuResult (result);
        pump();
    }

    // Reads the parameter's default from the processor's parameter state, so tests can compare
    // against a reset value.
    [[nodiscard]] float defaultOf (const juce::String& id) const { return tp.processor.parameterState->getParameter (id)->getDefaultValue(); }

    /** A value of the settings file as stored, or "" when the file or key is missing. */
    [[nodiscard]] juce::String stored (const juce::String& key) const
    {
        // A file that is missing or fails to parse gives null here; the first VALUE child whose
        // name matches wins.
        if (auto xml = juce::parseXML (settings))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");
        return {};
    }

    // Finds the child by component ID in the menu panel; the ID must name a Button, because the
    // cast result is dereferenced.
    juce::Button& button (const juce::String& id) { return *dynamic_cast<juce::Button*> (editor->guiMain->menuPanel->findChildWithID (id)); }
};

/** "Save=100000001|-|Resize[50%=100000019|...]": IDs, "*" ticked. */
juce::String describe (const juce::PopupMenu& menu)
{
    // Separators become "-", a submenu becomes its text followed by its own description in
    // brackets (by recursion), and a leaf becomes text=ID with "*" when ticked.
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "[" + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + "=" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
    }
    return parts.joinIntoString ("|");
}
} // namespace

// Compares the whole menu, including nesting and the tick, against one expected string.
TEST (MainMenu, ListsItsFourteenItemsWithSeparatorsAndIds)
{
    Rig rig;
    juce::StringArray scales;
    // Builds the sixteen Resize entries from k: k=0 gives "50%=100000019" and k=15 gives
    // "200%=100000034".
    for (int k = 0; k < 16; ++k)
        scales.add (juce::String (50 + 10 * k) + "%=" + juce::String (100000019 + k));
    const auto expected = "Save=100000001|Save as...=100000002|Copy to Clipboard=100000015|Paste From Clipboard=100000016|-|"
                          "Initialize All Param Values=100000003|-|Set Preset Folder Location=100000006|Open Preset Folder=100000007|-|"
                          "Use Corner Resizer=100000018*|Resize["
                          + scales.joinIntoString ("|") + "]|-|Reset Window Size=100000014|-|"
                                                          "Visit RI-Revuziz=100000008|Go to Manual Page=100000009|Bug Report=100000010|-|About=100000013";
    EXPECT_EQ (describe (rig.editor->buildMainMenu()), expected);

    // With the flag off the tick goes; the "|" after the ID rules out a trailing "*".
    rig.tp.processor.resizeRightCorner = false;
    EXPECT_TRUE (describe (rig.editor->buildMainMenu()).contains ("Use Corner Resizer=100000018|"));
}

// Drives the menu through its button, as a user would; the queued answer acts as the chosen item.
TEST (MainMenu, TheMenuButtonShowsItAndAResultIsPerformed)
{
    Rig rig;
    auto& menuButton = rig.button ("menu");
    rig.fakes.dialogs.answers.push_back (100000013);
    // Pressed before the click so that the later check proves the editor puts the button back to
    // normal.
    menuButton.setState (juce::Button::buttonDown);
    rig.editor->buttonClicked (&menuButton);
    Rig::pump();

    const auto menus = rig.fakes.dialogs.callsOf (Kind::menu);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].placement.target, &menuButton);
    // The placement values given to the popup are checked exactly: target, width, item height and
    // column limit.
    EXPECT_EQ (menus[0].placement.minimumWidth, 275);
    EXPECT_EQ (menus[0].placement.standardItemHeight, 35);
    EXPECT_EQ (menus[0].placement.maximumColumns, 16);
    EXPECT_EQ (menus[0].menu.getNumItems(), 14) << "separators apart";
    EXPECT_EQ (menuButton.getState(), juce::Button::buttonNormal);

    // "About": product, maker and year, without waiting for the user.
    const auto about = rig.fakes.dialogs.callsOf (Kind::message);
    ASSERT_EQ (about.size(), 1u);
    EXPECT_EQ (about[0].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_TRUE (about[0].title.isEmpty());
    // The message must contain each of the three words.
    for (const char* word : { "KA-Trivex", "RI-Revuziz", "2026" })
        EXPECT_TRUE (about[0].message.contains (word)) << word;
}

// Each toggle flips the processor flag and the editor's resizability, and writes the setting at
// once as "0" or "1".
TEST (MainMenu, CornerResizerTogglesAndIsStoredEachTime)
{
    Rig rig;
    ASSERT_TRUE (rig.editor->isResizable());
    rig.choose (Editor::cornerResizerId);
    EXPECT_FALSE (rig.tp.processor.resizeRightCorner);
    EXPECT_FALSE (rig.editor->isResizable());
    EXPECT_EQ (rig.stored ("resize_rightcorner"), "0");

    rig.choose (Editor::cornerResizerId);
    EXPECT_TRUE (rig.tp.processor.resizeRightCorner);
    EXPECT_TRUE (rig.editor->isResizable());
    EXPECT_EQ (rig.stored ("resize_rightcorner"), "1");
    // Turning the resizer back on restores the constrainer with its fixed limits and aspect ratio.
    ASSERT_NE (rig.editor->getConstrainer(), nullptr);
    EXPECT_EQ (rig.editor->getConstrainer()->getMinimumWidth(), 479);
    EXPECT_EQ (rig.editor->getConstrainer()->getMaximumHeight(), 5688);
    EXPECT_DOUBLE_EQ (rig.editor->getConstrainer()->getFixedAspectRatio(), 1.684950828552246);
}

// Scale items and the reset item are checked against exact bounds from a fixed top-left corner.
TEST (MainMenu, ScalesAndTheResetSetTheWindowSize)
{
    struct Case
    {
        int result;
        int width, height;
        float storedScale;
    };
    // Under the formula in the first test, 100000021 is k=2, that is 70%, and 100000034 is k=15,
    // that is 200%; 100000024 is 100% and, like the reset, stores a scale of 1.0.
    const Case cases[]{
        { 100000021, 838, 497, 0.7f },
        { 100000014, 838, 497, 1.0f }, // the reset stores nothing
        { 100000024, 1198, 711, 1.0f },
        { 100000019, 599, 355, 0.5f },
        { 100000034, 2396, 1422, 2.0f },
    };
    for (const auto& c : cases)
    {
        // A fresh Rig for each case, so that no scale or settings file carries over between cases.
        Rig rig;
        rig.editor->setTopLeftPosition (7, 9);
        rig.choose (c.result);
        // The top-left corner (7, 9) must survive the resize; only the width and height change.
        EXPECT_EQ (rig.editor->getBounds(), juce::Rectangle<int> (7, 9, c.width, c.height)) << c.result;
        EXPECT_FLOAT_EQ (rig.tp.processor.windowScale, c.storedScale) << c.result;
        // A scale of 1.0 must leave no settings file at all, whereas any other scale is written.
        if (c.storedScale != 1.0f)
            EXPECT_FLOAT_EQ (rig.stored ("window_scalefactor").getFloatValue(), c.storedScale) << c.result;
        else
            EXPECT_FALSE (rig.settings.exists()) << c.result << ": the stored scale is kept without a write";
    }
}

// Initialise resets all parameters except those guarded by a raised lock, and clears the current
// preset.
TEST (MainMenu, InitialiseKeepsLockedLevelsAndStartsAnUnnamedPreset)
{
    Rig rig;
    // Each lock ID is listed together with the values it guards, so the test can snapshot them and
    // check they are kept.
    const juce::StringArray inputIds{ "in_lock", "in_lev" }, outputIds{ "out_lock", "out_lev", "out_lim", "out_byp" };
    for (const auto& id : { "in_lev", "out_lev", "svf_cf", "fx1_typ" })
        rig.set (id, 0.3f);
    // Setting a value to one minus its default makes sure these switches differ from their
    // defaults before the reset.
    rig.set ("out_lim", 1.0f - rig.defaultOf ("out_lim"));
    rig.set ("out_byp", 1.0f - rig.defaultOf ("out_byp"));
    rig.set ("in_lock", 1.0f);
    rig.set ("out_lock", 1.0f);
    // Gives a current preset, so the test can see Initialise clear it.
    rig.tp.processor.lastPresetFolder = rig.presets.getChildFile ("a.zip").getFullPathName();
    Rig::pump();
    // The pump lets the lock parameter reach the processor's flag before Initialise runs.
    ASSERT_TRUE (rig.tp.processor.inputLocked.load());

    std::map<juce::String, float> before;
    for (const auto& id : inputIds)
        before[id] = rig.get (id);
    for (const auto& id : outputIds)
        before[id] = rig.get (id);

    rig.choose (Editor::initialiseId);
    for (const auto& [id, value] : before)
        EXPECT_EQ (rig.get (id), value) << id;
    EXPECT_EQ (rig.get ("svf_cf"), rig.defaultOf ("svf_cf"));
    EXPECT_EQ (rig.get ("fx1_typ"), rig.defaultOf ("fx1_typ"));
    // The new preset is unnamed and shown as "init*", and the envelope copy timer is started.
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "init*");
    EXPECT_TRUE (rig.tp.processor.lastPresetFolder.isEmpty());
    EXPECT_TRUE (rig.editor->isTimerRunning (Editor::copyPointsTimer));

    // Without a current preset the arrows do nothing.
    rig.presets.getChildFile ("a.zip").replaceWithText ("x");
    for (const char* arrow : { "preset_left", "preset_right" })
    {
        rig.editor->buttonClicked (&rig.button (arrow));
        EXPECT_FALSE (rig.editor->presetLoadBusy) << arrow;
    }

    // With the locks off every parameter goes back.
    rig.set ("in_lock", 0.0f);
    rig.set ("out_lock", 0.0f);
    Rig::pump();
    rig.choose (Editor::initialiseId);
    for (const auto& id : { "in_lev", "out_lev", "out_lim", "out_byp" })
        EXPECT_EQ (rig.get (id), rig.defaultOf (id)) << id;
}

// Copy writes the full state, including the envelope points, to the clipboard; Paste restores it
// into both the processor and the visible envelope editor.
TEST (MainMenu, CopyThenPasteRoundTripsTheStateAndTheEnvelopeEditors)
{
    Rig rig;
    rig.set ("svf_cf", 0.25f);
    rig.tp.processor.lastPresetFolder = "/presets/copied.zip";
    rig.tp.processor.setRandomSeed (9);
    auto* envelope = rig.editor->getEnvelopeEditor (0);
    envelope->randomiseOrReset (0);
    // The points are snapshotted before copying, so the check after pasting can compare them
    // exactly.
    const auto copiedPoints = envelope->getState().toXmlString();
    rig.choose (Editor::copyId);
    ASSERT_EQ (rig.fakes.clipboard.copies.size(), 1);
    EXPECT_TRUE (rig.fakes.clipboard.text.startsWith ("<KATRIVEX "));

    // Every copied item is changed afterwards, so the paste has to restore each one.
    rig.set ("svf_cf", 0.75f);
    rig.tp.processor.lastPresetFolder = "/presets/other.zip";
    envelope->randomiseOrReset (1);
    Rig::pump();

    rig.choose (Editor::pasteId);
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, "/presets/copied.zip");
    EXPECT_EQ (envelope->getState().toXmlString(), copiedPoints) << "the editor shows the pasted points";
    EXPECT_TRUE (rig.editor->isTimerRunning (Editor::copyPointsTimer));

    // The editor's periodic copy now keeps the pasted points.
    rig.editor->timerCallback (Editor::copyPointsTimer);
    EXPECT_EQ (rig.tp.processor.getModUnitState (0).toXmlString(), copiedPoints);

    // Text that is no state document changes nothing.
    rig.fakes.clipboard.text = "<KATRIVEX svf_cf=\"0.5\"";
    rig.choose (Editor::pasteId);
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
}

// Covers Open Preset Folder for an empty, a missing and an existing location, then Set Preset
// Folder when cancelled and when answered.
TEST (MainMenu, PresetFolderItems)
{
    Rig rig;
    rig.tp.processor.presetLocation = "";
    rig.choose (Editor::openFolderId);
    EXPECT_TRUE (rig.fakes.dialogs.calls.empty()) << "an empty setting is not reported";
    EXPECT_TRUE (rig.fakes.shell.openedFolders.isEmpty());

    rig.tp.processor.presetLocation = rig.presets.getChildFile ("missing").getFullPathName();
    rig.choose (Editor::openFolderId);
    EXPECT_EQ (rig.messages(), juce::StringArray ("Preset folder not found"));
    EXPECT_TRUE (rig.fakes.shell.openedFolders.isEmpty());

    rig.tp.processor.presetLocation = rig.presets.getFullPathName();
    rig.choose (Editor::openFolderId);
    EXPECT_EQ (rig.fakes.shell.openedFolders, juce::Array<juce::File> ({ rig.presets }));

    // Choosing a folder starts at the current one's parent and stores the choice at once.
    const auto chosen = rig.tp.folder.getChildFile ("elsewhere");
    chosen.createDirectory();
    // With no queued answer the chooser returns nothing, and the location stays as it was.
    rig.choose (Editor::setFolderId); // cancelled
    EXPECT_EQ (rig.tp.processor.presetLocation.toString(), rig.presets.getFullPathName());
    rig.fakes.dialogs.answers.push_back (chosen);
    rig.choose (Editor::setFolderId);
    const auto choosers = rig.fakes.dialogs.callsOf (Kind::folderChooser);
    ASSERT_EQ (choosers.size(), 2u);
    EXPECT_EQ (choosers[1].title, "Select Preset Folder of KA-Trivex");
    // The chooser starts at the parent of the current preset folder.
    EXPECT_EQ (choosers[1].startFolder, rig.tp.folder.getFile());
    EXPECT_EQ (rig.tp.processor.presetLocation.toString(), chosen.getFullPathName());
    // The chosen folder is written to the settings file right away, not only held by the
    // processor.
    EXPECT_EQ (rig.stored ("presetLocation"), chosen.getFullPathName());
}

// When the fake launcher fails, the editor posts a message; delivering the posted messages shows
// it.
TEST (MainMenu, OpenPresetFolderSaysWhenTheFileBrowserFailsButNotToAClosedEditor)
{
    Rig rig;
    rig.fakes.shell.launcherFails = true;
    rig.editor->handleMenuResult (Editor::openFolderId);
    ASSERT_TRUE (katest::deliverPostedMessages());
    const auto messages = rig.fakes.dialogs.callsOf (Kind::message);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].message, "The preset folder could not be opened: " + rig.presets.getFullPathName());
    EXPECT_EQ (messages[0].icon, juce::MessageBoxIconType::NoIcon) << "as the menu's other messages";
    EXPECT_TRUE (messages[0].title.isEmpty());
    // The message box is owned by the editor that asked for it.
    EXPECT_EQ (messages[0].owner, rig.editor.get());

    // The launcher may end after the editor has closed.
    rig.editor->handleMenuResult (Editor::openFolderId);
    // Destroying the editor before delivery must drop the posted message, so the count stays at
    // one.
    rig.editor.reset();
    ASSERT_TRUE (katest::deliverPostedMessages());
    EXPECT_EQ (rig.fakes.dialogs.callsOf (Kind::message).size(), 1u);
}

// Each link item passes its fixed address to the shell, in the order chosen.
TEST (MainMenu, LinksOpenOurAddressesThroughTheShell)
{
    Rig rig;
    for (int id : { Editor::homeId, Editor::manualId, Editor::bugReportId })
        rig.choose (id);
    EXPECT_EQ (rig.fakes.shell.openedAddresses, juce::StringArray ({ KaMainMenuHandler::homeAddress, KaMainMenuHandler::manualAddress, KaMainMenuHandler::contactAddress }));
    for (const auto& address : rig.fakes.shell.openedAddresses)
        EXPECT_TRUE (address.startsWith ("https://ri-revuziz.example/")) << address;
}

// IDs outside the menu, and a small unrelated number, must leave the state, the bounds, the
// dialogs, the shell and the settings file untouched.
TEST (MainMenu, ResultsWithoutAnItemDoNothing)
{
    Rig rig;
    juce::String before;
    // The state serialised before and after serves as one comparison for all parameters.
    rig.tp.processor.copyStateToClipboard (before);
    const auto bounds = rig.editor->getBounds();
    for (int result : { 100000004, 100000005, 100000011, 100000012, 100000017, 100000035, 5 })
        rig.choose (result);
    juce::String after;
    rig.tp.processor.copyStateToClipboard (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (rig.editor->getBounds(), bounds);
    EXPECT_TRUE (rig.fakes.dialogs.calls.empty());
    EXPECT_TRUE (rig.fakes.shell.openedAddresses.isEmpty());
    EXPECT_FALSE (rig.settings.exists());
}

// Uses real desktop ports, so a missing launcher gives a real message box, and the launch must not
// leave a child process behind.
TEST (MainMenu, OpenPresetFolderWithoutALauncherSaysSoAndLeavesNoChildBehind)
{
    if (!kadisplay::isAvailable())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    katest::TestProcessor tp;
    const auto presets = tp.folder.getChildFile ("presets");
    ASSERT_TRUE (presets.createDirectory());
    tp.processor.presetLocation = presets.getFullPathName();

    // Made before the launch, so collected() at the end judges only children started afterwards;
    // now() gives the count in the failure message.
    const katest::NewChildren children;
    const katest::LauncherPath path; // holds no xdg-open, as on a desktop without one

    // The editor with its own desktop ports: a real launch and a real message box.
    KatrivexAudioProcessorEditor editor (tp.processor);
    editor.handleMenuResult (Editor::openFolderId);

    // The box wraps the long line where it likes.
    const auto unwrapped = [] (const juce::String& text)
    { return text.removeCharacters (" |"); };
    const auto expected = unwrapped ("The preset folder could not be opened: " + presets.getFullPathName());
    const auto alert = []
    { return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0)); };
    // Waits, up to a bound of 2000, for a modal alert whose recorded text holds the message.
    EXPECT_TRUE (katest::TestProcessor::pumpMessagesUntil ([&]
                                                           { return alert() != nullptr && unwrapped (katest::recordComponent (*alert()).allText()).contains (expected); },
                                                           2000));
    EXPECT_TRUE (children.collected()) << children.now().size() << " left";

    // Closes every modal alert still open, so none outlives the test.
    while (auto* box = alert())
        box->exitModalState (0);
}

// The preset button lists the archives under the preset folder, subfolders included, and loads the
// one chosen.
TEST (PresetListMenu, ThePresetButtonShowsTheFolderAndLoadsTheChoice)
{
    Rig rig;
    rig.set ("svf_cf", 0.25f);
    juce::String text;
    // Saves the state with svf_cf at 0.25 as text, then packs it as an x.kapreset entry in two
    // archives, one inside subfolder B.
    rig.tp.processor.copyStateToClipboard (text);
    for (const char* name : { "a.zip", "B/b.zip" })
    {
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 1, "x.kapreset", juce::Time());
        auto file = rig.presets.getChildFile (name);
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        builder.writeToStream (out, nullptr);
    }
    rig.set ("svf_cf", 0.75f);
    rig.tp.processor.lastPresetFolder = rig.presets.getChildFile ("a.zip").getFullPathName();

    auto& presetButton = rig.button ("preset");
    // Result 1 loads B/b.zip, as the path checked below shows.
    rig.fakes.dialogs.answers.push_back (1);
    rig.editor->buttonClicked (&presetButton);
    Rig::pump();

    const auto menus = rig.fakes.dialogs.callsOf (Kind::menu);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].placement.target, &presetButton);
    EXPECT_EQ (menus[0].placement.minimumWidth, 239);
    EXPECT_EQ (menus[0].placement.standardItemHeight, 35);
    EXPECT_EQ (menus[0].placement.maximumColumns, 8);
    EXPECT_EQ (menus[0].menu.getNumItems(), 2);
    // The loaded archive brings svf_cf back from 0.75 to 0.25.
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, rig.presets.getChildFile ("B/b.zip").getFullPathName());
    EXPECT_EQ (presetButton.getState(), juce::Button::buttonNormal);

    // The arrows step through the same list.
    ASSERT_TRUE (katest::TestProcessor::pumpMessagesUntil ([&]
                                                           { return !rig.editor->presetLoadBusy; }));
    // From B/b.zip the right arrow moves to a.zip in the same listing.
    rig.editor->buttonClicked (&rig.button ("preset_right"));
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, rig.presets.getChildFile ("a.zip").getFullPathName());

    // No folder, one without archives or folders, or one the user chose and then removed: no
    // menu, and only the removed one is reported, as "Open Preset Folder" reports it.
    const auto empty = rig.tp.folder.getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory());
    struct Case
    {
        juce::String folder;
        juce::StringArray messages;
    };
    // Case one has no folder, case two an empty folder, and case three a folder that was never
    // created.
    for (const auto& c : { Case{ {}, {} }, Case{ empty.getFullPathName(), {} }, Case{ rig.tp.folder.getChildFile ("removed").getFullPathName(), { "Preset folder not found" } } })
    {
        rig.fakes.dialogs.calls.clear();
        rig.tp.processor.presetLocation = c.folder;
        // Pressed first, so each case can check that the button goes back to normal even when no
        // menu appears.
        presetButton.setState (juce::Button::buttonDown);
        rig.editor->buttonClicked (&presetButton);
        Rig::pump();
        EXPECT_TRUE (rig.fakes.dialogs.callsOf (Kind::menu).empty()) << c.folder;
        EXPECT_EQ (rig.messages(), c.messages) << c.folder;
        EXPECT_EQ (presetButton.getState(), juce::Button::buttonNormal);
    }
    // Reporting the missing folder must not create it.
    EXPECT_FALSE (rig.tp.folder.getChildFile ("removed").exists()) << "a folder the user chose is not ours to make";
}
