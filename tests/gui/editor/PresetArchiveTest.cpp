/*
 * Tests how the editor saves presets as ZIP archives and loads them back, using an editor rig
 * whose fake dialog ports answer from a queue instead of a user. Rig wraps the save and
 * preset-list paths: answers are queued before savePreset or handleMenuResult runs, and pump lets
 * the dialogs and callbacks finish. makeArchive and entriesOf write and read archives directly, so
 * tests can feed in crafted or broken files and check exactly what was stored. The tests cover
 * naming, deflate level, overwrite questions, failing writes, what a load restores, the busy flag,
 * dropped files and host restores.
 */
#include "support/EditorRig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <sys/resource.h>

namespace
{
using Editor = KatrivexAudioProcessorEditor;
using Kind = katest::FakeDialogPort::Kind;

// Each step queues the fake dialog answers in the order the editor asks for them, then pumps
// messages until the asynchronous dialog callbacks have run.
struct Rig : katest::EditorRig
{
    /** Save as through the chooser, answered with `chosen` (and `answers` for later questions). */
    void saveAs (const juce::File& chosen, std::initializer_list<bool> answers = {})
    {
        // The chosen file answers the save chooser; the booleans then answer later questions, such
        // as whether to overwrite.
        fakes.dialogs.answers.push_back (chosen);
        for (bool a : answers)
            fakes.dialogs.answers.push_back (a);
        // Argument 1 takes the path that opens the chooser; argument 0 saves over the current
        // preset.
        editor->savePreset (1);
        pump();
    }

    void saveOver (bool ok)
    {
        // Answers the overwrite question that savePreset (0) asks when a current preset exists.
        fakes.dialogs.answers.push_back (ok);
        editor->savePreset (0);
        pump();
    }

    /** Loads `file` as the preset list does. */
    bool loadFromList (const juce::File& file)
    {
        // A one-item list, so that menu result 1 refers to this file.
        editor->presetPaths = { file.getFullPathName() };
        const juce::String before = tp.processor.lastPresetFolder;
        editor->handleMenuResult (1);
        // Success is read from lastPresetFolder changing, because a failed or refused load leaves
        // it as it was. Loading the path that is already current therefore reports false.
        return tp.processor.lastPresetFolder != before;
    }

    void waitUntilSettled()
    {
        // Fails the test if the busy flag is still set when pumpMessagesUntil gives up.
        EXPECT_TRUE (katest::TestProcessor::pumpMessagesUntil ([this]
                                                               { return !editor->presetLoadBusy; }));
    }
};

/** A ZIP with the given entries (name, text), deflated as the plug-in writes them. */
juce::File makeArchive (const juce::File& file, const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    // Each entry uses compression level 1. The true flag makes the stream keep its own copy of the
    // text.
    juce::ZipFile::Builder builder;
    for (const auto& [name, text] : entries)
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 1, name, juce::Time());
    file.getParentDirectory().createDirectory();
    // Deleted first because a FileOutputStream on an existing file writes after its old content.
    file.deleteFile();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

juce::String stateText (Rig& rig)
{
    // The processor's full state as XML text, used as the content of hand-made archive entries.
    const auto document = rig.tp.processor.saveStateToFile();
    return document.toString();
}

struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

// Reads every entry's name and decompressed bytes. An entry whose stream cannot be opened keeps
// empty data.
std::vector<Entry> entriesOf (const juce::File& archive)
{
    std::vector<Entry> entries;
    juce::ZipFile zip (archive);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        Entry e{ zip.getEntry (i)->filename, {} };
        if (in != nullptr)
            in->readIntoMemoryBlock (e.data);
        entries.push_back (std::move (e));
    }
    return entries;
}
} // namespace

TEST (PresetArchives, SaveAsNamesTheArchiveAndItsOneEntryFromTheChosenName)
{
    struct Case
    {
        const char* chosen;
        const char* archive;
        const char* entry;
        const char* presetName;
    };
    // Chosen name to archive, entry and preset name. "My.zip" loses its .zip for the entry,
    // "My.KAPRESET" keeps its capitals in the entry, and "My.txt" keeps .txt and gains .zip.
    const Case cases[]{
        { "My", "My.zip", "My.kapreset", "My" },
        { "My.zip", "My.zip", "My.kapreset", "My" },
        { "My.KAPRESET", "My.zip", "My.KAPRESET", "My" },
        { "My.txt", "My.txt.zip", "My.txt.kapreset", "My.txt" },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        const auto folder = rig.presets.getChildFile ("saved");
        folder.createDirectory();
        rig.saveAs (folder.getChildFile (c.chosen));

        const auto archive = folder.getChildFile (c.archive);
        ASSERT_TRUE (archive.existsAsFile()) << c.chosen;
        // Nothing beside the archive, so no separate .kapreset or temporary file is left behind.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << c.chosen << ": nothing beside the archive";
        const auto entries = entriesOf (archive);
        ASSERT_EQ (entries.size(), 1u) << c.chosen;
        EXPECT_EQ (entries[0].name, c.entry) << c.chosen;
        const auto document = juce::parseXML (entries[0].data.toString());
        ASSERT_NE (document, nullptr) << c.chosen;
        EXPECT_EQ (document->getTagName(), "KATRIVEX") << c.chosen;
        EXPECT_EQ (rig.tp.processor.presetName.toString(), c.presetName) << c.chosen;
        // lastPresetFolder holds the archive's full path, while presetSaveFolder holds its folder.
        EXPECT_EQ (rig.tp.processor.lastPresetFolder, archive.getFullPathName()) << c.chosen;
        EXPECT_EQ (rig.tp.processor.presetSaveFolder, folder.getFullPathName()) << c.chosen;
        EXPECT_TRUE (rig.editor->isTimerRunning (Editor::copyPointsTimer)) << c.chosen;
        EXPECT_TRUE (rig.messages().isEmpty()) << c.chosen;
    }
}

TEST (PresetArchives, TheEntryIsTheDeclaredXmlDocumentDeflatedAtLevelOne)
{
    Rig rig;
    rig.saveAs (rig.presets.getChildFile ("My"));
    const auto archive = rig.presets.getChildFile ("My.zip");
    const auto entries = entriesOf (archive);
    ASSERT_EQ (entries.size(), 1u);
    const auto text = entries[0].data.toString();
    // The exact XML declaration followed by two CRLF pairs before the root element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KATRIVEX")) << text.substring (0, 80);

    // Local header: method 8 (deflate), and the stored bytes are a raw level-1 deflate of the text.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (archive.loadFileAsData (bytes));
    const auto* raw = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (raw + 8), 8);
    // These are ZIP local file header fields: compressed size at offset 18, name and extra-field
    // lengths at 26 and 28, and data after the 30-byte fixed header.
    const auto compressedSize = (size_t) juce::ByteOrder::littleEndianInt (raw + 18);
    const auto dataStart = (size_t) (30 + juce::ByteOrder::littleEndianShort (raw + 26) + juce::ByteOrder::littleEndianShort (raw + 28));

    juce::MemoryOutputStream expected;
    {
        // The inner scope destroys the compressor, so its last output is flushed into expected
        // before the sizes are compared.
        juce::GZIPCompressorOutputStream deflate (expected, 1, juce::GZIPCompressorOutputStream::windowBitsRaw);
        deflate.write (entries[0].data.getData(), entries[0].data.getSize());
    }
    ASSERT_EQ (compressedSize, expected.getDataSize());
    EXPECT_EQ (std::memcmp (raw + dataStart, expected.getData(), compressedSize), 0);
}

TEST (PresetArchives, SaveOverwritesTheCurrentPresetAfterAsking)
{
    Rig rig;
    rig.saveAs (rig.presets.getChildFile ("My"));
    const auto archive = rig.presets.getChildFile ("My.zip");
    const auto path = archive.getFullPathName();

    rig.set ("svf_cf", 0.25f);
    // The trailing star marks the current preset as edited; a successful save removes it.
    rig.tp.processor.presetName = "My*";
    // Declining leaves the archive, the name and the copy-points timer as they were.
    rig.saveOver (false);
    ASSERT_EQ (rig.fakes.dialogs.callsOf (Kind::question).size(), 1u);
    EXPECT_EQ (rig.fakes.dialogs.callsOf (Kind::question)[0].message, "Overwrite existing file?");
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "My*") << "cancelled";
    EXPECT_FALSE (entriesOf (archive)[0].data.toString().contains ("svf_cf=\"0.25\""));
    EXPECT_TRUE (rig.editor->isTimerRunning (Editor::copyPointsTimer));

    rig.saveOver (true);
    EXPECT_TRUE (entriesOf (archive)[0].data.toString().contains ("svf_cf=\"0.25\""));
    EXPECT_EQ (entriesOf (archive)[0].name, "My.kapreset");
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "My");
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, path);
    // The second save reused the archive path, so no chooser was opened.
    EXPECT_EQ (rig.fakes.dialogs.callsOf (Kind::saveChooser).size(), 1u) << "only the first save chose a file";
    EXPECT_EQ (rig.presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (PresetArchives, SaveWithoutACurrentPresetChoosesAFile)
{
    Rig rig;
    ASSERT_TRUE (rig.tp.processor.lastPresetFolder.isEmpty());
    rig.editor->savePreset (0);
    // No answer is queued, so the chooser returns as cancelled.
    Rig::pump();
    EXPECT_EQ (rig.fakes.dialogs.callsOf (Kind::question).size(), 0u);
    ASSERT_EQ (rig.fakes.dialogs.callsOf (Kind::saveChooser).size(), 1u);
    const auto chooser = rig.fakes.dialogs.callsOf (Kind::saveChooser)[0];
    EXPECT_EQ (chooser.title, "save preset as...");
    EXPECT_EQ (chooser.patterns, "*.kapreset;*.zip;");
    EXPECT_TRUE (rig.tp.processor.lastPresetFolder.isEmpty()) << "cancelled";
    EXPECT_TRUE (rig.editor->isTimerRunning (Editor::copyPointsTimer));
}

TEST (PresetArchives, SaveAsStartsInThePresetFolderThenInTheLastTargetsFolder)
{
    Rig rig;
    const auto sub = rig.presets.getChildFile ("sub");
    sub.createDirectory();
    rig.saveAs (sub.getChildFile ("One"));
    rig.saveAs (sub.getChildFile ("Two"));
    // A reopened window still starts in sub, so the last target's folder lives in the processor,
    // not in the editor.
    rig.open(); // a new window of the same plug-in
    // An empty file answers the third chooser; only its start folder is checked.
    rig.saveAs (juce::File());

    const auto choosers = rig.fakes.dialogs.callsOf (Kind::saveChooser);
    ASSERT_EQ (choosers.size(), 3u);
    EXPECT_EQ (choosers[0].startFolder, rig.presets);
    EXPECT_EQ (choosers[1].startFolder, sub);
    EXPECT_EQ (choosers[2].startFolder, sub);
}

TEST (PresetArchives, SaveAsAsksBeforeReplacingTheArchiveOfATypedName)
{
    Rig rig;
    const auto archive = rig.presets.getChildFile ("My.zip");
    rig.saveAs (rig.presets.getChildFile ("My"));
    juce::MemoryBlock before;
    archive.loadFileAsData (before);
    rig.set ("svf_cf", 0.25f);
    rig.tp.processor.presetName = "Other";
    // Cleared so that the next save is a fresh save-as to an existing archive, not a save over the
    // current preset.
    rig.tp.processor.lastPresetFolder = {};

    // The chooser warned about "My" only; the archive "My.zip" needs its own question.
    rig.saveAs (rig.presets.getChildFile ("My"), { false });
    ASSERT_EQ (rig.fakes.dialogs.callsOf (Kind::question).size(), 1u);
    EXPECT_EQ (rig.fakes.dialogs.callsOf (Kind::question)[0].message, "Overwrite existing file?");
    juce::MemoryBlock after;
    archive.loadFileAsData (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "Other");
    EXPECT_TRUE (rig.tp.processor.lastPresetFolder.isEmpty());

    rig.saveAs (rig.presets.getChildFile ("My"), { true });
    EXPECT_TRUE (entriesOf (archive)[0].data.toString().contains ("svf_cf=\"0.25\""));
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "My");
}

TEST (PresetArchives, AFailedSaveKeepsTheOldArchiveNameAndPathsAndSaysSo)
{
    Rig rig;
    const auto archive = rig.presets.getChildFile ("My.zip");
    rig.saveAs (rig.presets.getChildFile ("My"));
    juce::MemoryBlock before;
    archive.loadFileAsData (before);
    // The archive must be larger than the 1024-byte limit set below, so rewriting it has to fail.
    ASSERT_GT (before.getSize(), 2048u);
    rig.tp.processor.presetName = "My*";

    // A full disk: no file of this process may grow past 1 kB while the save writes.
    {
        struct sigaction ignore
        {
        }, previousAction{};
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the process.
        ignore.sa_handler = SIG_IGN;
        sigaction (SIGXFSZ, &ignore, &previousAction);
        rlimit previous{};
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = 1024;
        setrlimit (RLIMIT_FSIZE, &limited);

        rig.saveOver (true);

        // Limit and handler are restored before any assertion can leave the scope.
        setrlimit (RLIMIT_FSIZE, &previous);
        sigaction (SIGXFSZ, &previousAction, nullptr);
    }

    juce::MemoryBlock after;
    archive.loadFileAsData (after);
    EXPECT_EQ (after, before) << "the old archive is intact";
    EXPECT_EQ (rig.messages(), juce::StringArray ("Preset could not be saved"));
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "My*");
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, archive.getFullPathName());
    EXPECT_EQ (rig.presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";

    // Save as below a plain file, where no folder can be made.
    const auto plain = rig.presets.getChildFile ("plain.txt");
    ASSERT_TRUE (plain.replaceWithText ("not a folder"));
    // A plain file cannot hold a folder, so creating the target folder fails, which adds a second
    // message.
    rig.saveAs (plain.getChildFile ("Other"));
    EXPECT_EQ (rig.messages().size(), 2);
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, archive.getFullPathName());
    EXPECT_EQ (rig.tp.processor.presetSaveFolder, rig.presets.getFullPathName());
    EXPECT_TRUE (rig.editor->isTimerRunning (Editor::copyPointsTimer));
}

TEST (PresetArchives, ALoadReachesEveryPanelAndTheEnvelopeEditors)
{
    Rig rig;
    rig.set ("svf_cf", 0.25f);
    rig.set ("filt_mode", 0.5f);
    // A fixed seed makes the randomised envelope points the same on every run.
    rig.tp.processor.setRandomSeed (5);
    rig.editor->getEnvelopeEditor (0)->randomiseOrReset (0);
    rig.editor->getEnvelopeEditor (1)->randomiseOrReset (0);
    const auto points0 = rig.editor->getEnvelopeEditor (0)->getState().toXmlString();
    const auto points1 = rig.editor->getEnvelopeEditor (1)->getState().toXmlString();
    rig.saveAs (rig.presets.getChildFile ("Full"));
    const auto archive = rig.presets.getChildFile ("Full.zip");

    rig.set ("svf_cf", 0.75f);
    rig.set ("filt_mode", 0.0f);
    rig.editor->getEnvelopeEditor (0)->randomiseOrReset (1);
    rig.editor->getEnvelopeEditor (1)->randomiseOrReset (1);
    // Cleared so loadFromList sees the path change; otherwise the just-saved archive's path would
    // make the load report false.
    rig.tp.processor.lastPresetFolder = {};
    Rig::pump();

    EXPECT_TRUE (rig.loadFromList (archive));
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
    EXPECT_FLOAT_EQ (rig.get ("filt_mode"), 0.5f);
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "Full");
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, archive.getFullPathName());
    EXPECT_EQ (rig.editor->getEnvelopeEditor (0)->getState().toXmlString(), points0);
    EXPECT_EQ (rig.editor->getEnvelopeEditor (1)->getState().toXmlString(), points1);
    // Before any message is dispatched: the 50 ms busy timer may already have run out after a pump
    // on a loaded machine.
    const std::pair<int, int> timers[]{ { Editor::copyPointsTimer, 2000 }, { Editor::presetRecallTimer, 500 }, { Editor::presetBusyTimer, 50 }, { Editor::modDepExpTimer, 100 } };
    for (const auto& [id, ms] : timers)
    {
        EXPECT_TRUE (rig.editor->isTimerRunning (id)) << id;
        EXPECT_EQ (rig.editor->getTimerInterval (id), ms) << id;
    }
    Rig::pump();
    juce::Slider* cutoff = nullptr;
    // Searches every binder for the control bound to svf_cf, to check that the knob follows the
    // loaded value.
    for (const auto* binder : rig.editor->guiMain->getAllBinders())
        for (const auto& binding : binder->getBindings())
            if (binding.paramId == "svf_cf")
                cutoff = dynamic_cast<juce::Slider*> (binding.control);
    ASSERT_NE (cutoff, nullptr);
    EXPECT_FLOAT_EQ ((float) cutoff->getValue(), rig.tp.rangeValue ("svf_cf")) << "the bound knob follows";

    for (int slot = 0; slot < 2; ++slot)
        EXPECT_TRUE (rig.editor->guiMain->fxPanel->getUnitPanel (slot)->suppressRecall);
}

TEST (PresetArchives, OnlyTheFirstEntryIsRead)
{
    Rig rig;
    rig.set ("svf_cf", 0.25f);
    const auto first = stateText (rig);
    rig.set ("svf_cf", 0.75f);
    const auto second = stateText (rig);
    // Two entries: the first holds 0.25 and the second 0.75, so the loaded value shows which entry
    // was read.
    const auto archive = makeArchive (rig.presets.getChildFile ("Two.zip"), { { "first.kapreset", first }, { "second.kapreset", second } });

    EXPECT_TRUE (rig.editor->loadPresetArchive (archive));
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
}

TEST (PresetArchives, AnArchiveThatCannotBeAppliedChangesNothingAndIsNamed)
{
    Rig rig;
    rig.set ("svf_cf", 0.25f);
    auto good = stateText (rig);
    rig.set ("svf_cf", 0.75f);
    // A known path and name, to prove that failed loads leave them untouched.
    rig.tp.processor.lastPresetFolder = "/presets/current.zip";
    rig.tp.processor.presetName = "current";
    rig.editor->getEnvelopeEditor (0)->randomiseOrReset (0);
    const auto points = rig.editor->getEnvelopeEditor (0)->getState().toXmlString();

    // An archive with no entries, a foreign root tag, text that is not XML, and a document cut in
    // half.
    const std::pair<const char*, std::vector<std::pair<juce::String, juce::String>>> cases[]{
        { "empty.zip", {} },
        { "other-root.zip", { { "x.kapreset", good.replace ("<KATRIVEX", "<OTHER").replace ("</KATRIVEX>", "</OTHER>") } } },
        { "not-xml.zip", { { "x.kapreset", "not a document" } } },
        { "cut-off.zip", { { "x.kapreset", good.substring (0, good.length() / 2) } } },
    };
    for (const auto& [name, entries] : cases)
    {
        const auto archive = makeArchive (rig.presets.getChildFile (name), entries);
        EXPECT_FALSE (rig.editor->loadPresetArchive (archive)) << name;
        EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.75f) << name;
        EXPECT_EQ (rig.tp.processor.lastPresetFolder, "/presets/current.zip") << name;
        EXPECT_EQ (rig.tp.processor.presetName.toString(), "current") << name;
        EXPECT_EQ (rig.editor->getEnvelopeEditor (0)->getState().toXmlString(), points) << name << ": the editor keeps its points";
        // The message names the failing file.
        EXPECT_EQ (rig.messages().strings.getLast(), juce::String ("Preset could not be read: ") + name);
    }
    for (const auto& name : { "not-a-zip.zip", "missing.zip" })
    {
        if (juce::String (name) == "not-a-zip.zip")
            rig.presets.getChildFile (name).replaceWithText (good);
        EXPECT_FALSE (rig.editor->loadPresetArchive (rig.presets.getChildFile (name))) << name;
        EXPECT_EQ (rig.tp.processor.lastPresetFolder, "/presets/current.zip") << name;
        EXPECT_EQ (rig.messages().strings.getLast(), juce::String ("Preset could not be read: ") + name);
    }
}

TEST (PresetArchives, ArrowsStepPastAnArchiveThatCannotBeRead)
{
    Rig rig;
    const auto save = [&rig] (const char* name, float cf)
    {
        rig.set ("svf_cf", cf);
        // The entry is named after the archive: "a.zip" gives "a.kapreset".
        return makeArchive (rig.presets.getChildFile (name), { { juce::String (name).upToLastOccurrenceOf (".", false, false) + ".kapreset", stateText (rig) } });
    };
    const auto a = save ("a.zip", 0.25f);
    // Named so that it lies between a.zip and c.zip in the order the arrows step through.
    rig.presets.getChildFile ("b1 random bytes.zip").replaceWithText ("\x13 random bytes, no archive");
    const auto c = save ("c.zip", 0.75f);

    // The editor tells the arrows apart by component ID, so free-standing buttons stand in for its
    // own.
    juce::TextButton left, right;
    left.setComponentID ("preset_left");
    right.setComponentID ("preset_right");
    const auto click = [&rig] (juce::Button& arrow)
    {
        rig.editor->buttonClicked (&arrow);
        rig.waitUntilSettled();
    };

    ASSERT_TRUE (rig.loadFromList (a));
    rig.waitUntilSettled();
    rig.tp.processor.presetName = "a*";
    rig.set ("svf_cf", 0.5f); // edited after the load

    click (right);
    EXPECT_EQ (rig.messages().strings.getLast(), "Preset could not be read: b1 random bytes.zip");
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, a.getFullPathName());
    EXPECT_EQ (rig.tp.processor.presetName.toString(), "a*");
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.5f) << "a failed load keeps the state";
    click (right);
    // Stepping continues from the broken archive's position, not from the last preset that loaded.
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, c.getFullPathName()) << "the next step goes on from the broken archive";
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.75f);
    EXPECT_EQ (rig.messages().size(), 1);

    // Stepping left from c reaches the broken archive again, adding a second message and keeping c
    // as current.
    click (left);
    EXPECT_EQ (rig.messages().size(), 2);
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, c.getFullPathName());
    click (left);
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, a.getFullPathName());
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
}

TEST (PresetArchives, AnEmptyArchiveFromTheListLeavesTheNextListLoadWorking)
{
    Rig rig;
    rig.set ("svf_cf", 0.25f);
    const auto good = makeArchive (rig.presets.getChildFile ("good.zip"), { { "good.kapreset", stateText (rig) } });
    const auto empty = makeArchive (rig.presets.getChildFile ("empty.zip"), {});
    rig.set ("svf_cf", 0.75f);

    EXPECT_FALSE (rig.loadFromList (empty));
    // The failed load still leaves the busy flag set until its timer settles.
    EXPECT_TRUE (rig.editor->presetLoadBusy);
    EXPECT_FALSE (rig.loadFromList (good)) << "refused while the last load settles";
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.75f);

    rig.waitUntilSettled();
    EXPECT_TRUE (rig.loadFromList (good));
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
}

TEST (PresetArchives, ADroppedZipLoadsWithoutTheBusyFlagAndOtherFilesDoNothing)
{
    Rig rig;
    rig.set ("svf_cf", 0.25f);
    const auto text = stateText (rig);
    const auto archive = makeArchive (rig.presets.getChildFile ("drop.zip"), { { "drop.kapreset", text } });
    const auto capitals = makeArchive (rig.presets.getChildFile ("DROP.ZIP"), { { "drop.kapreset", text } });
    const auto plain = rig.presets.getChildFile ("drop.kapreset");
    plain.replaceWithText (text);
    rig.set ("svf_cf", 0.75f);

    // A capitalised .ZIP, a plain .kapreset, a list whose first file is not an archive, and an
    // empty list. The drag is accepted for each, but dropping them changes nothing.
    const juce::StringArray ignored[]{ { capitals.getFullPathName() }, { plain.getFullPathName() }, { plain.getFullPathName(), archive.getFullPathName() }, {} };
    for (const auto& files : ignored)
    {
        EXPECT_TRUE (rig.editor->isInterestedInFileDrag (files));
        rig.editor->filesDropped (files, 10, 10);
        EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.75f) << files.joinIntoString (", ");
    }

    // The first file is the lower-case archive, so the drop loads it.
    rig.editor->filesDropped ({ archive.getFullPathName(), capitals.getFullPathName() }, 10, 10);
    EXPECT_FLOAT_EQ (rig.get ("svf_cf"), 0.25f);
    EXPECT_EQ (rig.tp.processor.lastPresetFolder, archive.getFullPathName());
    EXPECT_FALSE (rig.editor->presetLoadBusy);
}

TEST (PresetArchives, AHostRestoreWithTheEditorOpenKeepsTheDocumentsEnvelopePoints)
{
    for (const bool onHostThread : { false, true })
    {
        Rig rig;
        rig.tp.processor.setRandomSeed (7);
        rig.editor->getEnvelopeEditor (0)->randomiseOrReset (0);
        // Copies the editor's randomised points into the processor, so the host's save below
        // contains them.
        rig.editor->timerCallback (Editor::copyPointsTimer);
        juce::MemoryBlock saved;
        rig.tp.processor.getStateInformation (saved);
        const auto points = rig.tp.processor.getModUnitState (0).toXmlString();

        rig.editor->getEnvelopeEditor (0)->randomiseOrReset (1); // edited after the host's save
        ASSERT_NE (rig.editor->getEnvelopeEditor (0)->getState().toXmlString(), points);
        if (onHostThread)
        {
            std::thread host ([&] { rig.tp.processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
            host.join();
        }
        else
        {
            rig.tp.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        }

        // After the restore, this copy must not write the editor's later edit over the restored
        // points.
        rig.editor->timerCallback (Editor::copyPointsTimer);
        EXPECT_EQ (rig.tp.processor.getModUnitState (0).toXmlString(), points) << "host thread " << onHostThread;
        EXPECT_EQ (rig.editor->getEnvelopeEditor (0)->getState().toXmlString(), points) << "host thread " << onHostThread;
        rig.editor->timerCallback (Editor::copyPointsTimer);
        // Destroying the editor must also leave the restored points in the processor.
        rig.editor = nullptr;
        EXPECT_EQ (rig.tp.processor.getModUnitState (0).toXmlString(), points) << "host thread " << onHostThread;
    }
}
