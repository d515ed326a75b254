/*
 * Checks a new user's first preset saves and "open folder" actions for four preset kinds: the
 * plugin's own archives and three modulation editors, each reached through the same PresetKind
 * callbacks. FreshAccount points XDG_DATA_HOME at an empty folder before it builds the editor, and
 * restores the variable when it goes. allKinds wraps the account's editor and panels; each test
 * loops over the kinds and checks what the fake dialog and shell ports recorded, the files on disk
 * and the menus the kinds list. A chooser's answer is queued on the fake before the action that
 * opens it.
 */
#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "gui/modulation/KaMPE_MainPanel.h"
#include "gui/step/KaStepLfo_Main.h"
#include "gui/step/KaStepSEQ_Main.h"
#include "support/FakePorts.h"
#include "support/Launcher.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Kind = katest::FakeDialogPort::Kind;

/** A new user's first session: the data folder is empty, and the processor and every editor take
    their default preset folders from $XDG_DATA_HOME, as they do outside tests. */
struct FreshAccount
{
    // Declared first because members are built in order and data is derived from tp's folder;
    // editor comes last, so it is built after the fixtures it uses.
    katest::TestProcessor tp;
    juce::File data = tp.folder.getChildFile ("data");
    juce::String oldDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // Kept apart from oldDataHome because an unset variable reads back as the empty fallback, so
    // the destructor needs this flag to know whether to unset rather than restore.
    bool hadDataHome = std::getenv ("XDG_DATA_HOME") != nullptr;
    katest::FakePorts fakes;
    std::unique_ptr<KatrivexAudioProcessorEditor> editor;

    FreshAccount()
    {
        data.createDirectory();
        // Must come before the editor is constructed, since the editor takes its default preset
        // folders from this variable when it is built.
        setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
        editor = std::make_unique<KatrivexAudioProcessorEditor> (tp.processor, fakes.ports());
    }

    ~FreshAccount()
    {
        // The editor goes first, so its teardown still runs with the test's data folder in effect.
        editor.reset();
        if (hadDataHome)
            setenv ("XDG_DATA_HOME", oldDataHome.toRawUTF8(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
    }

    // For example, "KA-Pulsor" gives <data>/Audio/Presets/RI-Revuziz/KA-Pulsor.
    [[nodiscard]] juce::File defaultFolder (const char* product) const { return data.getChildFile ("Audio/Presets/RI-Revuziz").getChildFile (product); }

    template <typename Editor>
    [[nodiscard]] Editor& modEditor (int index) const
    {
        // Looks in the first unit's panels only; index picks which editor, and the cast fails if
        // that editor is of another type.
        auto* editorPanel = dynamic_cast<Editor*> (editor->guiMain->modPanel->unitPanels[0]->getEditor (index));
        EXPECT_NE (editorPanel, nullptr);
        return *editorPanel;
    }

    [[nodiscard]] juce::StringArray messages() const
    {
        juce::StringArray m;
        // Only message-box calls, in the order the fake recorded them.
        for (const auto& c : fakes.dialogs.callsOf (Kind::message))
            m.add (c.message);
        return m;
    }
};

juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    // Iterates the top level only, so items inside sub-menus are not collected.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    return texts;
}

/** One kind of preset as its own menu reaches it. */
struct PresetKind
{
    const char* product;
    const char* extension;
    std::function<void()> saveAs, openFolder;
    std::function<void (const juce::String&)> setFolder;
    // The pair is built fresh on each call, so it reflects the folder contents at that moment.
    std::function<std::pair<juce::StringArray, juce::StringArray>()> listing; ///< item texts, listed paths
};

// The lambdas capture handler and parent by reference, so both must outlive the returned
// PresetKind; parent is passed to handleMenuResult as the component the action works from.
template <typename Handler>
PresetKind panelKind (Handler& handler, juce::Component& parent, const char* product, const char* extension)
{
    return { product,
             extension,
             [&]
             { handler.handleMenuResult (KaModPresetMenu::saveAsId, &parent); },
             [&]
             { handler.handleMenuResult (KaModPresetMenu::openFolderId, &parent); },
             [&] (const juce::String& folder)
             { handler.presetFolder = folder; },
             [&]
             {
        // The paths are read from presetFiles after this build, not before it.
        const auto menu = handler.buildPresetMenu();
        return std::pair{ itemTexts (menu), handler.presetFiles };
            } };
}

// Editors 1, 2 and 4 of the first unit; every callback points into account, so the kinds are
// usable only while account lives.
std::vector<PresetKind> allKinds (FreshAccount& account)
{
    auto& lfo = account.modEditor<KaStepLfo_Main> (1);
    auto& seq = account.modEditor<KaStepSEQ_Main> (2);
    auto& env = account.modEditor<KaMPE_MainPanel> (4);

    auto* editor = account.editor.get();
    auto* fakes = &account.fakes;
    auto* processor = &account.tp.processor;
    // Unlike the panels, the plugin's folder is set on the processor, and its listing comes from
    // the editor's preset button.
    PresetKind plugin{ "KA-Trivex",
                       ".zip",
                       [editor]
                       { editor->savePreset (1); },
                       [editor]
                       { editor->handleMenuResult (KatrivexAudioProcessorEditor::openFolderId); },
                       [processor] (const juce::String& folder)
                       { processor->presetLocation = folder; },
                       [editor, fakes]
                       {
        juce::TextButton presetButton;
        presetButton.setComponentID ("preset");
        // Counting menu calls first tells a newly opened menu apart from one an earlier kind
        // opened.
        const auto before = fakes->dialogs.callsOf (Kind::menu).size();
        editor->buttonClicked (&presetButton);
        const auto menus = fakes->dialogs.callsOf (Kind::menu);
        // A folder without archives opens no menu at all.
        const auto texts = menus.size() > before ? itemTexts (menus.back().menu) : juce::StringArray();
        return std::pair{ texts, editor->presetPaths };
                      } };

    // Pulsor and Sequor go through their KaPanelPresetHandler base; Envola is spelled out because
    // its handleMenuResult takes no parent component.
    return { plugin,
             panelKind<KaPanelPresetHandler> (lfo, lfo, "KA-Pulsor", ".kastplfo"),
             panelKind<KaPanelPresetHandler> (seq, seq, "KA-Sequor", ".kastpseq"),
             { "KA-Envola",
               ".kampe",
               [&env]
               { env.handleMenuResult (KaModPresetMenu::saveAsId); },
               [&env]
               { env.handleMenuResult (KaModPresetMenu::openFolderId); },
               [&env] (const juce::String& folder)
               { env.presetFolder = folder; },
               [&env]
               {
        const auto menu = env.buildPresetMenu();
        return std::pair{ itemTexts (menu), env.presetFiles };
              } } };
}
} // namespace

TEST (FirstPresets, AFirstSaveOfEachKindLandsInTheFolderItsMenuListsAndTheMenuShowsIt)
{
    FreshAccount account;
    // No Audio folder beforehand, so every default folder found later was made by the save.
    ASSERT_FALSE (account.data.getChildFile ("Audio").exists());

    for (const auto& kind : allKinds (account))
    {
        SCOPED_TRACE (kind.product);
        const auto folder = account.defaultFolder (kind.product);
        EXPECT_FALSE (kind.listing().first.contains ("My First"));

        account.fakes.dialogs.answers.push_back (folder.getChildFile ("My First"));
        kind.saveAs();
        // Lets any posted work from the save finish before the results are checked.
        katest::TestProcessor::pumpMessages (30);

        const auto choosers = account.fakes.dialogs.callsOf (Kind::saveChooser);
        ASSERT_FALSE (choosers.empty());
        EXPECT_EQ (choosers.back().startFolder, folder);
        EXPECT_TRUE (choosers.back().startFolderExisted) << "the chooser opens inside the kind's own folder";

        const auto saved = folder.getChildFile (juce::String ("My First") + kind.extension);
        EXPECT_TRUE (saved.existsAsFile());
        // Exactly one file, so the save leaves no temporary file beside the preset.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no leftover beside the preset";

        const auto [texts, paths] = kind.listing();
        EXPECT_TRUE (texts.contains ("My First")) << texts.joinIntoString (", ");
        EXPECT_TRUE (paths.contains (saved.getFullPathName()));
    }
    // Across all four kinds, no message box was shown.
    EXPECT_TRUE (account.messages().isEmpty()) << account.messages().joinIntoString ("; ");
}

TEST (FirstPresets, EverySaveMakesTheMissingFoldersOfItsTarget)
{
    FreshAccount account;
    for (const auto& kind : allKinds (account))
    {
        SCOPED_TRACE (kind.product);
        // A path typed into the chooser may name folders that do not exist yet.
        const auto target = account.tp.folder.getChildFile (juce::String ("typed/") + kind.product + "/deeper/Mine");
        account.fakes.dialogs.answers.push_back (target);
        kind.saveAs();
        katest::TestProcessor::pumpMessages (30);
        EXPECT_TRUE (target.getSiblingFile (juce::String ("Mine") + kind.extension).existsAsFile());
    }
    EXPECT_TRUE (account.messages().isEmpty()) << account.messages().joinIntoString ("; ");
}

TEST (FirstPresets, OpenPresetFolderMakesTheDefaultFolderAndReportsAMissingChosenOneOrAFailedBrowser)
{
    FreshAccount account;
    for (const auto& kind : allKinds (account))
    {
        SCOPED_TRACE (kind.product);
        const auto folder = account.defaultFolder (kind.product);
        kind.openFolder();
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_EQ (account.fakes.shell.openedFolders.getLast(), folder);

        const auto chosen = account.tp.folder.getChildFile (juce::String ("unplugged/") + kind.product);
        kind.setFolder (chosen.getFullPathName());
        // Counted after the default-folder step, so before + 1 and before + 2 count only the two
        // failures below.
        const auto before = account.messages().size();
        kind.openFolder();
        // The missing chosen folder is reported, not created.
        EXPECT_FALSE (chosen.exists()) << "a folder the user chose is not ours to make";
        EXPECT_EQ (account.messages().size(), before + 1);
        EXPECT_EQ (account.messages().strings.getLast(), "Preset folder not found");

        // A file browser that cannot be started, or fails, is reported with the folder's path.
        kind.setFolder (folder.getFullPathName());
        account.fakes.shell.launcherFails = true;
        kind.openFolder();
        // Reset before delivery so the next kind's first openFolder succeeds.
        account.fakes.shell.launcherFails = false;
        // The launcher failure is reported through a posted message, so it appears only once these
        // are delivered.
        ASSERT_TRUE (katest::deliverPostedMessages());
        EXPECT_EQ (account.messages().size(), before + 2);
        EXPECT_EQ (account.messages().strings.getLast(), "The preset folder could not be opened: " + folder.getFullPathName());
    }
}
