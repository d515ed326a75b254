/*
 * Tests the step-LFO editor's preset menu: save, save-as, copy, paste and loading listed files.
 * The fixture binds an editor to a test processor and points it at a new temporary folder. Each
 * action runs through handleMenuResult with a menu ID, and dialogs answer from a scripted queue in
 * the fake ports, which record every call by kind. Presets are XML with a "steplfo" root, an
 * optional presetname and five panel children. Tests check the disk, the clipboard, the parameters
 * and the editor's currentPresetFile, presetName and lastSaveFolder.
 */
#include "StepTestSupport.h"
#include "gui/step/KaStepLfo_Main.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Kind = katest::FakeDialogPort::Kind;

void pump (int ms = 30)
{
    katest::TestProcessor::pumpMessages (ms);
}

/** A bound step-LFO editor over a temporary preset folder, with scripted ports. */
struct Presets
{
    katest::TestProcessor tp;
    katest::TempFolder temp;
    // The preset root is a subfolder of the temporary one, created in the constructor, so tests
    // can count exactly the files written into it.
    juce::File root = temp.getChildFile ("root");
    katest::FakePorts fakes;
    KaStepLfo_Main editor{ fakes.ports() };

    Presets()
    {
        root.createDirectory();
        // The folder is set before binding, so menu actions can find it from the first call.
        editor.setPresetFolder (root.getFullPathName());
        editor.setSize (800, 400);
        editor.attachToState (*tp.processor.parameterState, 0);
        pump();
    }

    void run (int id)
    {
        // Picks the menu item with this ID as a menu result would, then pumps so parameter writes
        // settle.
        editor.handleMenuResult (id, &editor);
        pump();
    }

    void set (const juce::String& id, float v) { katest::setHostValue (tp, id, v); }
    [[nodiscard]] float value (const juce::String& id) const { return tp.rangeValue (id); }

    [[nodiscard]] juce::StringArray messages() const
    {
        // Only message-kind dialogs, in call order, so tests can compare the exact list of
        // reported errors.
        juce::StringArray m;
        for (const auto& c : fakes.dialogs.callsOf (Kind::message))
            m.add (c.message);
        return m;
    }

    /** One non-default setting in every panel. */
    void editEveryPanel()
    {
        // Touches one parameter per panel: the wave row (value and waveform), locks, rates, on/off
        // and the strip's speed.
        set ("m1_slfo_vl2", 0.75f);
        set ("m1_slfo_w2", 5.0f);
        set ("m1_slfo_lk3", 1.0f);
        set ("m1_slfo_m1_r4", 9.0f);
        set ("m1_slfo_on5", 0.0f);
        set ("m1_slfo_spd", 11.0f);
        pump();
    }

    void expectEveryPanelEdited()
    {
        EXPECT_EQ (value ("m1_slfo_vl2"), 0.75f);
        EXPECT_EQ (value ("m1_slfo_w2"), 5.0f);
        EXPECT_EQ (value ("m1_slfo_lk3"), 1.0f);
        EXPECT_EQ (value ("m1_slfo_m1_r4"), 9.0f);
        EXPECT_EQ (value ("m1_slfo_on5"), 0.0f);
        EXPECT_EQ (value ("m1_slfo_spd"), 11.0f);
    }

    void resetEveryPanel()
    {
        // Puts the same six parameters back to 0, on/off to 1 and speed to 6, so a later load or
        // paste must restore the edited values itself.
        for (auto* p : { "m1_slfo_vl2", "m1_slfo_w2", "m1_slfo_lk3", "m1_slfo_m1_r4" })
            set (p, 0.0f);
        set ("m1_slfo_on5", 1.0f);
        set ("m1_slfo_spd", 6.0f);
        pump();
    }
};
} // namespace

TEST (KaStepLfo_PresetMenuHandler, SaveAsWritesTheNameSaveWritesNone)
{
    Presets p;
    p.editEveryPanel();
    // The chooser answers with a name without extension, so the save must add ".kastplfo".
    p.fakes.dialogs.answers = { p.root.getChildFile ("myseq") };
    p.run (KaModPresetMenu::saveAsId);
    const auto file = p.root.getChildFile ("myseq.kastplfo");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("steplfo"));
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "myseq");
    juce::StringArray names;
    for (auto* child : xml->getChildIterator())
        names.add (child->getTagName());
    // Children are written in panel order: wave, lock, rate, on/off, strip.
    EXPECT_EQ (names.joinIntoString (","), "stepwave,steplock,steprate,steponoff,numbsliders");
    EXPECT_EQ (xml->getChildByName ("numbsliders")->getIntAttribute ("spd"), 11);
    EXPECT_EQ (p.editor.currentPresetFile, file.getFullPathName());
    EXPECT_EQ (p.editor.presetName.toString(), "myseq");

    // A plain save asks a question first; answering true lets it write. It writes no presetname
    // but keeps the editor's name.
    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);
    xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("presetname"));
    EXPECT_EQ (p.editor.presetName.toString(), "myseq");

    p.resetEveryPanel();
    (void) p.editor.buildPresetMenu(); // lists the folder's files
    // The folder holds only myseq.kastplfo, so the first file ID loads it; having no presetname,
    // it clears the editor's name.
    p.run (KaModPresetMenu::firstFileId);
    p.expectEveryPanelEdited();
    EXPECT_EQ (p.editor.presetName.toString(), "");
}

TEST (KaStepLfo_PresetMenuHandler, ChosenNamesKeepOrGainTheExtension)
{
    Presets p;
    // An uppercase extension counts as present: no second one is added and only this one file is
    // made.
    p.fakes.dialogs.answers = { p.root.getChildFile ("a.KASTPLFO") };
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_TRUE (p.root.getChildFile ("a.KASTPLFO").existsAsFile());
    EXPECT_EQ (p.root.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_EQ (p.fakes.dialogs.callsOf (Kind::saveChooser)[0].patterns, "*.kastplfo");
}

// "lfo" used to replace an existing lfo.kastplfo without a word: the chooser only asked about "lfo".
TEST (KaStepLfo_PresetMenuHandler, SaveAsAsksBeforeReplacingThePresetBehindTheChosenName)
{
    Presets p;
    const auto existing = p.root.getChildFile ("lfo.kastplfo");
    existing.replaceWithText ("<steplfo presetname=\"old\"><stepwave/></steplfo>");
    // The queue answers the chooser with "lfo", then "no" to the overwrite question.
    p.fakes.dialogs.answers = { p.root.getChildFile ("lfo"), false };
    p.run (KaModPresetMenu::saveAsId);
    ASSERT_EQ (p.fakes.dialogs.callsOf (Kind::question).size(), 1u);
    EXPECT_EQ (p.fakes.dialogs.callsOf (Kind::question)[0].message, "Overwrite existing file?");
    EXPECT_TRUE (existing.loadFileAsString().contains ("old"));
    // Declining leaves the old file intact and sets no current file.
    EXPECT_TRUE (p.editor.currentPresetFile.isEmpty());
}

// Saving used to delete the old file first and report nothing when the write then failed.
TEST (KaStepLfo_PresetMenuHandler, AFailedSaveSaysSoAndKeepsTheHandlersState)
{
    Presets p;
    const auto blocked = p.root.getChildFile ("blocked.kastplfo");
    // The preset path is made a folder with a file in it, so saving there fails without harming
    // what it holds.
    blocked.getChildFile ("keep.txt").create();
    p.editor.currentPresetFile = blocked.getFullPathName();
    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset could not be saved"));
    EXPECT_TRUE (blocked.getChildFile ("keep.txt").existsAsFile());

    const auto plain = p.root.getChildFile ("plain.kastplfo");
    plain.replaceWithText ("x");
    // Save-as to a path inside a plain file also fails, adding a second message.
    p.fakes.dialogs.answers = { plain.getChildFile ("new") };
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_EQ (p.messages().size(), 2);
    // Failed saves leave the current file and the last save folder as they were, and the plain
    // file unchanged.
    EXPECT_EQ (p.editor.currentPresetFile, blocked.getFullPathName());
    EXPECT_TRUE (p.editor.lastSaveFolder.isEmpty());
    EXPECT_EQ (plain.loadFileAsString(), "x");
}

TEST (KaStepLfo_PresetMenuHandler, AFailedSaveOverAnExistingPresetKeepsItWhole)
{
    Presets p;
    // A name so long that no temporary file can be made beside it: the write fails, though the
    // file itself could be deleted and made anew.
    const auto current = p.root.getChildFile (juce::String::repeatedString ("L", 240) + ".kastplfo");
    const juce::String old ("<steplfo presetname=\"Keep\"><stepwave wf_step1=\"0.5\"/></steplfo>");
    {
        // The old preset is written with no byte-order mark, so the comparison below is byte for
        // byte.
        juce::FileOutputStream out (current);
        ASSERT_TRUE (out.openedOk());
        out.writeText (old, false, false, nullptr);
    }
    p.editor.currentPresetFile = current.getFullPathName();

    p.editEveryPanel();
    p.fakes.dialogs.answers = { true };
    p.run (KaModPresetMenu::saveId);

    EXPECT_EQ (p.messages(), juce::StringArray ("Preset could not be saved"));
    // The failed save leaves the previous contents exactly as they were.
    EXPECT_EQ (current.loadFileAsString(), old);
    EXPECT_EQ (p.editor.currentPresetFile, current.getFullPathName());
}

TEST (KaStepLfo_PresetMenuHandler, WithoutAnyFolderSaveAsSaysSoAndWritesNothing)
{
    Presets p;
    // With no folder, save-as reports the missing folder and never opens a chooser.
    p.editor.setPresetFolder ({});
    p.run (KaModPresetMenu::saveAsId);
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset folder not found"));
    EXPECT_TRUE (p.fakes.dialogs.callsOf (Kind::saveChooser).empty());
    EXPECT_EQ (p.root.findChildFiles (juce::File::findFiles, true).size(), 0);
}

TEST (KaStepLfo_PresetMenuHandler, CopyThenPasteRestoresEveryPanel)
{
    Presets p;
    p.editEveryPanel();
    p.run (KaModPresetMenu::copyId);
    ASSERT_EQ (p.fakes.clipboard.copies.size(), 1);
    const auto text = p.fakes.clipboard.copies[0];
    EXPECT_TRUE (text.startsWith ("<steplfo"));
    // The copied text is a single line with an empty presetname.
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains ("presetname=\"\""));

    p.resetEveryPanel();
    p.editor.presetName = "other";
    p.fakes.clipboard.text = text;
    p.run (KaModPresetMenu::pasteId);
    p.expectEveryPanelEdited();
    // Pasting restores every panel and clears the editor's name, as the copied presetname is
    // empty.
    EXPECT_EQ (p.editor.presetName.toString(), "");

    // Only three children: the on/off row and the strip stay as they are.
    auto xml = juce::parseXML (text);
    // Child 4 is removed before child 3 so index 3 still points at the on/off row when its turn
    // comes; stepwave, steplock and steprate remain.
    xml->removeChildElement (xml->getChildElement (4), true);
    xml->removeChildElement (xml->getChildElement (3), true);
    p.resetEveryPanel();
    p.set ("m1_slfo_on5", 0.0f);
    p.set ("m1_slfo_spd", 3.0f);
    p.fakes.clipboard.text = xml->toString();
    p.run (KaModPresetMenu::pasteId);
    // The lock comes back from steplock, while on/off and speed keep the values set just before
    // the paste.
    EXPECT_EQ (p.value ("m1_slfo_lk3"), 1.0f);
    EXPECT_EQ (p.value ("m1_slfo_on5"), 0.0f);
    EXPECT_EQ (p.value ("m1_slfo_spd"), 3.0f);
}

// Another editor's preset or the plug-in's state on the clipboard used to reset every panel.
TEST (KaStepLfo_PresetMenuHandler, PasteIgnoresOtherEditorsAndThePlugIn)
{
    Presets p;
    p.editEveryPanel();
    p.editor.presetName = "kept";
    // Each text is rejected: two other root names (one with the same five children), the plug-in
    // state and text that is not XML. None may change a parameter or the name.
    for (const auto* text : { "<parent presetname=\"env\"><poinst1 xfactor=\"0\" yfactor=\"1\" breakflag=\"1\"/></parent>",
                              "<stepseq presetname=\"seq\"><stepwave/><steplock/><steprate/><steponoff/><numbsliders/></stepseq>",
                              "<KATRIVEX><PARAM id=\"x\" value=\"0\"/></KATRIVEX>",
                              "not xml" })
    {
        p.fakes.clipboard.text = text;
        p.run (KaModPresetMenu::pasteId);
        p.expectEveryPanelEdited();
        EXPECT_EQ (p.editor.presetName.toString(), "kept") << text;
    }
}

// A listed file that did not parse still became the current file, so a later "Save" replaced it.
TEST (KaStepLfo_PresetMenuHandler, AnUnreadableFileChangesNothingAndNamesItself)
{
    Presets p;
    const auto good = p.root.getChildFile ("a.kastplfo");
    const auto bad = p.root.getChildFile ("b.kastplfo");
    good.replaceWithText ("<anything presetname=\"A\"><stepwave wf_step1=\"0.5\"/></anything>");
    bad.replaceWithText ("<steplfo <<< broken");
    (void) p.editor.buildPresetMenu(); // lists the folder's files
    // a.kastplfo is reached by the first file ID and b.kastplfo by the next; the root name is not
    // checked here, unlike paste.
    p.run (KaModPresetMenu::firstFileId);
    EXPECT_EQ (p.value ("m1_slfo_vl1"), 0.5f) << "files apply by position whatever their root";
    EXPECT_EQ (p.editor.presetName.toString(), "A");

    p.run (KaModPresetMenu::firstFileId + 1);
    // An unparsable file is reported by name and changes neither the current file, the name nor
    // any parameter.
    EXPECT_EQ (p.messages(), juce::StringArray ("Preset could not be read: b.kastplfo"));
    EXPECT_EQ (p.editor.currentPresetFile, good.getFullPathName());
    EXPECT_EQ (p.editor.presetName.toString(), "A");
    EXPECT_EQ (p.value ("m1_slfo_vl1"), 0.5f);

    // An ID past the two listed files does nothing and adds no message.
    p.run (KaModPresetMenu::firstFileId + 2);
    EXPECT_EQ (p.messages().size(), 1) << "past the list: nothing";
}
