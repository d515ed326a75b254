/*
 * Tests the step-sequencer editor's preset menu: save, save-as, copy, paste, loading listed files,
 * building the menu and setting the preset folder. Each test builds a Presets fixture, which binds
 * a fresh editor to a test processor's parameters over a temporary preset folder and drives menu
 * ids through run(). The dialogs and clipboard are fakes: their scripted answers are used up in
 * order, and their calls are recorded for the checks. A folder file can be loaded by id only after
 * buildPresetMenu has listed it.
 */
#include "StepTestSupport.h"
#include "gui/step/KaStepSEQ_Main.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Kind = katest::FakeDialogPort::Kind;

void pump (int ms = 30)
{
    // Pumping lets asynchronous work, such as dialog answers and parameter updates, finish before
    // the next check.
    katest::TestProcessor::pumpMessages (ms);
}

/** A bound sequencer editor over a temporary preset folder, with scripted ports. */
struct Presets
{
    katest::TestProcessor tp;
    katest::TempFolder temp;
    // Members start in declaration order, so root must follow temp. Likewise the editor must
    // follow fakes, whose ports it takes.
    juce::File root = temp.getChildFile ("root");
    katest::FakePorts fakes;
    KaStepSEQ_Main editor{ fakes.ports() };

    Presets()
    {
        root.createDirectory();
        editor.setPresetFolder (root.getFullPathName());
        editor.setSize (692, 252);
        editor.attachToState (*tp.processor.parameterState, 0);
        pump();
    }

    void run (int id)
    {
        // The editor is passed as the component that raised the menu, so dialogs are placed
        // relative to it.
        editor.handleMenuResult (id, &editor);
        pump();
    }

    void set (const juce::String& id, float v) { katest::setHostValue (tp, id, v); }
    [[nodiscard]] float value (const juce::String& id) const { return tp.rangeValue (id); }

    [[nodiscard]] juce::StringArray messages() const
    {
        juce::StringArray m;
        // Only the message dialogs are collected, so questions and choosers don't affect
        // comparisons.
        for (const auto& c : fakes.dialogs.callsOf (Kind::message))
            m.add (c.message);
        return m;
    }

    // One non-default setting per panel and strip control.
    const std::vector<std::pair<const char*, float>> edits{ { "m1_sseq_vl2", 0.75f }, { "m1_sseq_w2", 5.0f }, { "m1_sseq_lk3", 1.0f }, { "m1_sseq_on5", 0.0f }, { "m1_sseq_dir", 3.0f }, { "m1_sseq_spd", 11.0f }, { "m1_sseq_start", 2.0f }, { "m1_sseq_size", 7.0f }, { "m1_sseq_swg", 0.25f } };

    void editEveryPanel()
    {
        // The values are plain parameter values rather than normalised ones. The direction, for
        // example, is set to 3.0 and the speed to 11.0.
        for (const auto& [id, v] : edits)
            set (id, v);
        pump();
    }

    void expectEveryPanelEdited (const juce::String& context)
    {
        for (const auto& [id, v] : edits)
            EXPECT_NEAR (value (id), v, 1.0e-6) << id << ", " << context;
    }

    void resetEveryPanel()
    {
        for (const auto& [id, v] : edits)
            set (id, tp.processor.parameterState->getParameter (id)->convertFrom0to1 (tp.processor.parameterState->getParameter (id)->getDefaultValue()));
        pump();
    }
};
} // namespace

TEST (KaPresetMenuHandler, SaveAsWritesTheNameSaveWritesNoneAndALoadRestoresEverything)
{
    Presets p;
    p.editEveryPanel();
    // The save chooser's one scripted answer is a name without an extension. The check below
    // expects ".kastpseq" to be added.
    p.fakes.dialogs.answers = { p.root.getChildFile ("Drums") };
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_EQ (p.fakes.dialogs.callsOf (Kind::saveChooser)[0].patterns, "*.kastpseq");
    const auto file = p.root.getChildFile ("Drums.kastpseq");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("stepseq"));
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "Drums");
    juce::StringArray names;
    for (auto* child : xml->getChildIterator())
        names.add (child->getTagName());
    // The children come in a fixed order: three step panels, then the control strip.
    EXPECT_EQ (names.joinIntoString (","), "stepwave,steplock,steponoff,numbsliders");
    const auto* strip = xml->getChildByName ("numbsliders");
    EXPECT_EQ (strip->getIntAttribute ("dir"), 3);
    EXPECT_EQ (strip->getIntAttribute ("spd"), 11);
    EXPECT_EQ (strip->getDoubleAttribute ("size"), 7.0);
    EXPECT_EQ (strip->getDoubleAttribute ("swing"), 0.25);
    EXPECT_EQ (xml->getChildByName ("stepwave")->getDoubleAttribute ("wf_step2"), 0.75);
    EXPECT_EQ (xml->getChildByName ("stepwave")->getStringAttribute ("wf_wave2"), "5");
    EXPECT_EQ (p.editor.currentPresetFile, file.getFullPathName());
    EXPECT_EQ (p.editor.presetName.toString(), "Drums");

    // The one true answer confirms the question that Save asks before writing.
    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);
    xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Plain Save writes the preset without a presetname attribute, while save-as writes the chosen
    // name.
    EXPECT_FALSE (xml->hasAttribute ("presetname"));

    p.resetEveryPanel();
    (void) p.editor.buildPresetMenu(); // lists the folder's files
    // firstFileId is the first file buildPresetMenu listed. Here that is the only file,
    // Drums.kastpseq.
    p.run (KaModPresetMenu::firstFileId);
    p.expectEveryPanelEdited ("loaded");
    // The loaded file has no presetname, so the name is cleared rather than kept.
    EXPECT_EQ (p.editor.presetName.toString(), "");
}

TEST (KaPresetMenuHandler, BoundDefaultsAreWrittenAsNumbers)
{
    Presets p;
    p.fakes.dialogs.answers = { p.root.getChildFile ("plain") };
    p.run (KaModPresetMenu::saveAsId);
    const auto xml = juce::parseXML (p.root.getChildFile ("plain.kastpseq"));
    ASSERT_NE (xml, nullptr);
    const auto* strip = xml->getChildByName ("numbsliders");
    ASSERT_NE (strip, nullptr);
    // The -9 fallback tells a missing attribute apart from a written default of 0.
    EXPECT_EQ (strip->getIntAttribute ("dir", -9), 0);
    EXPECT_EQ (strip->getIntAttribute ("spd", -9), 6);
    EXPECT_EQ (strip->getDoubleAttribute ("start", -9), 0.0);
    EXPECT_EQ (strip->getDoubleAttribute ("size", -9), 15.0);
    EXPECT_EQ (strip->getDoubleAttribute ("swing", -9), 0.0);
}

TEST (KaPresetMenuHandler, ChosenNamesKeepOrGainTheExtension)
{
    struct Case
    {
        const char* chosen;
        const char* written;
        const char* name;
    };
    // The extension check ignores case, so "Drums.KASTPSEQ" is kept as it is. "pattern.txt" gains
    // ".kastpseq", and its preset name keeps the ".txt".
    for (const auto& c : { Case{ "Drums.KASTPSEQ", "Drums.KASTPSEQ", "Drums" }, Case{ "pattern.txt", "pattern.txt.kastpseq", "pattern.txt" } })
    {
        Presets p;
        p.fakes.dialogs.answers = { p.root.getChildFile (c.chosen) };
        p.run (KaModPresetMenu::saveAsId);
        const auto files = p.root.findChildFiles (juce::File::findFiles, false);
        ASSERT_EQ (files.size(), 1) << c.chosen;
        EXPECT_EQ (files[0].getFileName(), c.written);
        EXPECT_EQ (p.editor.presetName.toString(), c.name);
    }
}

// "Drums" used to replace an existing Drums.kastpseq without a word: the chooser only asked about "Drums".
TEST (KaPresetMenuHandler, SaveAsAsksBeforeReplacingThePresetBehindTheChosenName)
{
    Presets p;
    const auto existing = p.root.getChildFile ("Drums.kastpseq");
    existing.replaceWithText ("<stepseq presetname=\"old\"><stepwave/></stepseq>");
    // Answers are used in order: first the chosen name, then "no" to the overwrite question.
    p.fakes.dialogs.answers = { p.root.getChildFile ("Drums"), false };
    p.run (KaModPresetMenu::saveAsId);
    const auto questions = p.fakes.dialogs.callsOf (Kind::question);
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0].message, "Overwrite existing file?");
    EXPECT_TRUE (existing.loadFileAsString().contains ("old"));
    // A declined overwrite leaves no current preset file.
    EXPECT_TRUE (p.editor.currentPresetFile.isEmpty());

    p.fakes.dialogs.answers = { p.root.getChildFile ("Drums"), true };
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_EQ (juce::parseXML (existing)->getStringAttribute ("presetname"), "Drums");
}

// "Save" used to delete the old file first and report nothing when the write then failed.
TEST (KaPresetMenuHandler, AFailedSaveSaysSoAndKeepsTheOldFileAndState)
{
    Presets p;
    // A name so long that no temporary file can be made beside it: the write fails, though the
    // file itself could be deleted and made anew.
    const auto current = p.root.getChildFile (juce::String::repeatedString ("K", 240) + ".kastpseq");
    {
        juce::FileOutputStream out (current);
        ASSERT_TRUE (out.openedOk());
        out.writeText ("<stepseq presetname=\"Keep\"><stepwave wf_step1=\"0.5\"/></stepseq>", false, false, nullptr);
    }
    p.editor.currentPresetFile = current.getFullPathName();
    p.editor.presetName = "Keep";

    p.editEveryPanel();
    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);

    // On failure the user gets exactly one message, and the file, the current path and the name
    // all stay as they were.
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset could not be saved"));
    EXPECT_TRUE (current.loadFileAsString().contains ("presetname=\"Keep\""));
    EXPECT_EQ (p.editor.currentPresetFile, current.getFullPathName());
    EXPECT_EQ (p.editor.presetName.toString(), "Keep");
}

TEST (KaPresetMenuHandler, CopyThenPasteRestoresEverythingAndTheName)
{
    Presets p;
    p.editEveryPanel();
    p.editor.presetName = "Arp";
    p.run (KaModPresetMenu::copyId);
    // Copy puts exactly one text on the clipboard, and that text is the preset's XML.
    ASSERT_EQ (p.fakes.clipboard.copies.size(), 1);
    const auto text = p.fakes.clipboard.copies[0];
    const auto copied = juce::parseXML (text);
    ASSERT_NE (copied, nullptr);
    EXPECT_EQ (copied->getStringAttribute ("presetname"), "Arp");

    p.resetEveryPanel();
    p.editor.presetName = "other";
    p.fakes.clipboard.text = text;
    p.run (KaModPresetMenu::pasteId);
    p.expectEveryPanelEdited ("pasted");
    EXPECT_EQ (p.editor.presetName.toString(), "Arp");
    // A pasted preset is not tied to any file, so the current file is cleared.
    EXPECT_TRUE (p.editor.currentPresetFile.isEmpty());
}

// Another editor's preset or the plug-in's state on the clipboard used to zero all 16 steps.
TEST (KaPresetMenuHandler, PasteIgnoresOtherEditorsAndThePlugIn)
{
    Presets p;
    p.editEveryPanel();
    p.editor.presetName = "kept";
    // Each text here must leave every edited value and the name untouched: an envelope preset, a
    // step-LFO preset, the plug-in's own state, and text that is not XML.
    for (const auto* text : { "<parent presetname=\"env\"><poinst1 xfactor=\"0\" yfactor=\"1\" breakflag=\"1\"/></parent>",
                              "<steplfo presetname=\"lfo\"><stepwave/><steplock/><steprate/><steponoff/><numbsliders/></steplfo>",
                              "<KATRIVEX presetName=\"x\"><PARAM id=\"x\" value=\"0\"/></KATRIVEX>",
                              "not xml" })
    {
        p.fakes.clipboard.text = text;
        p.run (KaModPresetMenu::pasteId);
        p.expectEveryPanelEdited (text);
        EXPECT_EQ (p.editor.presetName.toString(), "kept") << text;
    }

    // Any other root applies by position.
    p.fakes.clipboard.text = "<other presetname=\"o\"><x/></other>";
    p.run (KaModPresetMenu::pasteId);
    // The root's first child lacks the step attributes, so the pasted values become 0.
    EXPECT_EQ (p.value ("m1_sseq_vl2"), 0.0f);
    EXPECT_EQ (p.value ("m1_sseq_w2"), 0.0f);
    EXPECT_EQ (p.editor.presetName.toString(), "o");
}

// A listed file that did not parse still became the current file, so a later "Save" replaced it.
TEST (KaPresetMenuHandler, AnUnreadableFileChangesNothingAndNamesItself)
{
    Presets p;
    const auto good = p.root.getChildFile ("a.kastpseq");
    const auto bad = p.root.getChildFile ("b.kastpseq");
    good.replaceWithText ("<anything presetname=\"A\"><stepwave wf_step1=\"0.5\"/></anything>");
    bad.replaceWithText ("<stepseq <<< broken");
    (void) p.editor.buildPresetMenu(); // lists the folder's files
    // Files are listed a then b, so firstFileId is a.kastpseq and firstFileId + 1 is b.kastpseq.
    p.run (KaModPresetMenu::firstFileId);
    EXPECT_EQ (p.value ("m1_sseq_vl1"), 0.5f) << "files apply by position whatever their root";
    EXPECT_EQ (p.editor.presetName.toString(), "A");

    p.run (KaModPresetMenu::firstFileId + 1);
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset could not be read: b.kastpseq"));
    // The file that failed to parse does not become the current file.
    EXPECT_EQ (p.editor.currentPresetFile, good.getFullPathName());
    EXPECT_EQ (p.editor.presetName.toString(), "A");
    EXPECT_EQ (p.value ("m1_sseq_vl1"), 0.5f);
}

TEST (KaPresetMenuHandler, TheMenuListsSubFoldersThenTheFolderItself)
{
    Presets p;
    auto describe = [&p] (juce::String& bass)
    {
        const auto menu = p.editor.buildPresetMenu();
        juce::StringArray top, inBass;
        // Top-level entries are written as "text=id", or "text/" for a sub-menu. Only the Bass
        // sub-menu's items are collected.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            top.add (item.text + (item.subMenu != nullptr ? "/" : "=" + juce::String (item.itemID)));
            if (item.text == "Bass")
                for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                    inBass.add (sub.getItem().text + "=" + juce::String (sub.getItem().itemID));
        }
        bass = inBass.joinIntoString (" ");
        return top.joinIntoString (" ");
    };

    p.root.getChildFile ("Bass/x.kastpseq").create();
    p.root.getChildFile ("arp/keys").createDirectory();
    p.root.getChildFile ("z.kastpseq").create();
    juce::String bass;
    // The command ids run from 1000 to 1005, and file ids start at 1006. Sub-folder files are
    // numbered first, so Bass/x gets 1006 and the root's z gets 1007.
    EXPECT_EQ (describe (bass), "Save=1000 Save as...=1001 Copy to Clipboard=1002 Paste From Clipboard=1003 arp/ keys/ Bass/ z=1007 Open Preset Folder=1004 Set Preset Folder=1005");
    EXPECT_EQ (bass, "x=1006");

    // A hidden file is listed in a sub-folder only.
    p.root.getChildFile ("._y.kastpseq").create();
    p.root.getChildFile ("Bass/._y.kastpseq").create();
    EXPECT_EQ (describe (bass), "Save=1000 Save as...=1001 Copy to Clipboard=1002 Paste From Clipboard=1003 arp/ keys/ Bass/ z=1008 Open Preset Folder=1004 Set Preset Folder=1005");
    EXPECT_EQ (bass, "._y=1006 x=1007");
}

TEST (KaPresetMenuHandler, SetPresetFolderLeavesWhereTheNextSaveAsOpens)
{
    Presets p;
    const auto elsewhere = p.temp.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    // The save-as here is made outside the preset folder, in "elsewhere".
    p.fakes.dialogs.answers = { elsewhere.getChildFile ("One") };
    p.run (KaModPresetMenu::saveAsId);

    const auto chosen = p.temp.getChildFile ("chosen");
    chosen.createDirectory();
    p.fakes.dialogs.answers = { chosen };
    // The chooser's answer becomes the preset folder.
    p.run (KaModPresetMenu::setFolderId);
    EXPECT_EQ (p.editor.getPresetFolder(), chosen.getFullPathName());

    p.run (KaModPresetMenu::saveAsId);
    const auto choosers = p.fakes.dialogs.callsOf (Kind::saveChooser);
    ASSERT_EQ (choosers.size(), 2u);
    // The second save-as chooser still opens in the folder of the last save-as, not in the newly
    // set preset folder.
    EXPECT_EQ (choosers[1].startFolder, elsewhere);
}
