/*
 * Checks how the processor writes, reads and restores its state document through host blobs,
 * clipboard text and the file element. Most tests use a source and a target processor: the source
 * writes a state and the target reads it. The test then compares parameters, preset name, depth
 * switch, modulation unit trees and envelope tables. The tests pin the blob layout, the attribute
 * order and the number form. They also check which documents are rejected without any change, how
 * non-finite and boolean text is read, and that locks are ignored only by the first accepted load.
 * StateSwitchesTest checks that restores set the crossover switches exactly as saved, while later
 * changes still run the interlock.
 */
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class StateDocumentTest : public testing::Test
{
protected:
    // Static and taking the processor, since each test works with both source and target.
    static float normalised (KatrivexAudioProcessor& p, const juce::String& paramId)
    {
        return p.parameterState->getParameter (paramId)->getValue();
    }

    static void setNormalised (KatrivexAudioProcessor& p, const juce::String& paramId, float value)
    {
        p.parameterState->getParameter (paramId)->setValueNotifyingHost (value);
    }

    // 1024 entries rising from offset and wrapping at 1: with offset 0.5, entry 0 is 0.5 and entry
    // 512 is fmod(1.0, 1) = 0, so different offsets give tables that read back differently.
    static juce::Array<float> ramp (float offset)
    {
        juce::Array<float> table;
        for (int i = 0; i < 1024; ++i)
            table.add (std::fmod (offset + (float) i / 1024.0f, 1.0f));
        return table;
    }

    // The host blob, as getStateInformation writes it.
    static juce::MemoryBlock stateOf (KatrivexAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    katest::TestProcessor source, target;
};

TEST_F (StateDocumentTest, RoundTripRestoresEverything)
{
    auto& p = source.processor;
    juce::Random random (5);
    for (const auto& id : p.paramIds)
        setNormalised (p, id, random.nextFloat());
    // Locks off and crossover switches cleared before the one solo below, so the switch set comes
    // from the interlock rather than from the random values.
    setNormalised (p, "in_lock", 0.0f);
    setNormalised (p, "out_lock", 0.0f);
    for (const auto& id : p.xoverIds)
        setNormalised (p, id, 0.0f);
    setNormalised (p, "xover_mid_solo", 1.0f); // the interlock mutes the other two bands
    p.presetName = "Bright Sweep";
    p.lastPresetFolder = "/presets/Bright Sweep.kapreset";
    p.modDepExp = true;
    // Mod unit states are free ValueTrees whose properties come back as text: 0.25 returns as
    // "0.25".
    juce::ValueTree points ("parent");
    points.setProperty ("x0", 0.25, nullptr);
    p.setModUnitState (0, points);
    juce::ValueTree other ("parent");
    other.setProperty ("y3", "0.75", nullptr);
    p.setModUnitState (1, other);
    // Envelope tables for engine index 4 of both modulation slots, with different offsets, so a
    // swapped or shared table would show.
    p.engine->getModManager()->getEngine (0, 4)->setTable (ramp (0.0f));
    p.engine->getModManager()->getEngine (1, 4)->setTable (ramp (0.5f));

    const auto state = stateOf (p);
    auto& q = target.processor;
    // A single restore into a fresh target must bring back everything the source set.
    q.setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& id : p.paramIds)
        EXPECT_NEAR (normalised (q, id), normalised (p, id), 1.0e-6f) << id;
    EXPECT_EQ (q.presetName.toString(), "Bright Sweep");
    EXPECT_EQ (q.lastPresetFolder, "/presets/Bright Sweep.kapreset");
    EXPECT_TRUE (q.modDepExp.load());
    // Both depth-curve checks are expected to follow the restored depth switch.
    EXPECT_TRUE (q.engine->getAmp()->isDepthCurveOn());
    EXPECT_TRUE (q.engine->getFilterEngine (4)->isDepthCurveOn());
    EXPECT_EQ (q.getModUnitState (0).getProperty ("x0").toString(), "0.25");
    EXPECT_EQ (q.getModUnitState (1).getProperty ("y3").toString(), "0.75");
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ (KaTrivex_ModManager::getEnvelopeTableText (q.engine->getModManager(), slot),
                   KaTrivex_ModManager::getEnvelopeTableText (p.engine->getModManager(), slot));
    // The loading flag must be clear again once the restore returns.
    EXPECT_FALSE (q.stateLoading.load());
}

TEST_F (StateDocumentTest, HostStateLayoutAndNumberForm)
{
    auto& p = source.processor;
    setNormalised (p, "svf_reso", 0.3f);
    const auto state = stateOf (p);
    const auto* bytes = static_cast<const char*> (state.getData());

    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // copyXmlToBinary layout: four magic bytes, a little-endian 32-bit length, the text, then one
    // zero byte. The length counts the text without that zero, so it equals the total size minus 8
    // header bytes minus 1.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KATRIVEX pluginVersion=\"1.100000023841858\""));
    // The digits show that the value is written at full double precision, float error included.
    EXPECT_TRUE (text.contains (" svf_reso=\"0.300000011920929\"")) << "float widened to double";
    EXPECT_TRUE (text.contains (" filt_mode=\"0.0\""));
    EXPECT_TRUE (text.contains (" svf_cf=\"1.0\""));
    EXPECT_TRUE (text.contains (" svf_offset=\"0.5\""));
    // The whole document is one line, with the declaration and the root separated by a space.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // Attribute positions are fixed: pluginVersion first, filt_mode fifth, the two envelope tables
    // last, 616 attributes in all.
    EXPECT_EQ (xml->getAttributeName (0), "pluginVersion");
    EXPECT_EQ (xml->getAttributeName (4), "filt_mode");
    EXPECT_EQ (xml->getAttributeName (613), "m2_lfo_mode");
    EXPECT_EQ (xml->getAttributeName (615), "mpenv_table2");
    // The table text's exact length pins its number form.
    EXPECT_TRUE (xml->getStringAttribute ("mpenv_table1").startsWith ("4096."));
    EXPECT_EQ (xml->getStringAttribute ("mpenv_table1").length(), 5467);
}

TEST_F (StateDocumentTest, BareRootSetsEveryParameterToZeroAndKeepsTreesAndTables)
{
    auto& q = target.processor;
    juce::ValueTree points ("parent");
    points.setProperty ("x0", 0.5, nullptr);
    q.setModUnitState (0, points);
    q.engine->getModManager()->getEngine (0, 4)->setTable (ramp (0.25f));
    const auto tableBefore = KaTrivex_ModManager::getEnvelopeTableText (q.engine->getModManager(), 0);
    q.modDepExp = true;

    // A root with no attributes still counts as a full document, and every parameter is read as 0.
    EXPECT_TRUE (q.pasteStateFromClipboard ("<katrivex/>")); // the tag's letter case does not matter

    for (const auto& id : q.paramIds)
        EXPECT_EQ (normalised (q, id), 0.0f) << id;
    EXPECT_EQ (q.presetName.toString(), "");
    EXPECT_FALSE (q.modDepExp.load());
    // The mod unit tree and the envelope table stay as they were, since the bare document holds
    // nothing for them.
    EXPECT_EQ (q.getModUnitState (0).getProperty ("x0").toString(), "0.5");
    EXPECT_EQ (KaTrivex_ModManager::getEnvelopeTableText (q.engine->getModManager(), 0), tableBefore);
}

TEST_F (StateDocumentTest, DocumentsThatAreNotOursChangeNothing)
{
    auto& q = target.processor;
    setNormalised (q, "svf_cf", 0.4f);
    q.presetName = "kept";

    // Wrong root name, plain text, an attribute cut mid-value, an unclosed tag, and empty text:
    // each must return false.
    const juce::String texts[] = { "<KATRIVEXX svf_cf=\"0.9\"/>", "not xml at all", "<KATRIVEX svf_cf=", "<KATRIVEX svf_cf=\"0.9\"", "" };
    for (const auto& text : texts)
        EXPECT_FALSE (q.pasteStateFromClipboard (text)) << text;
    EXPECT_FALSE (q.readStateXml (nullptr));
    const juce::XmlElement otherRoot ("KATRIVEXX");
    EXPECT_FALSE (q.readStateXml (&otherRoot));

    // Blobs: too short, wrong magic, zero length, not XML.
    juce::MemoryBlock good;
    // A valid blob of an empty root, the base that the damaged blobs below are made from.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("KATRIVEX"), good);
    std::vector<juce::MemoryBlock> blobs;
    // Eight bytes: the header alone, with no text after it.
    blobs.emplace_back (good.getData(), 8);
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    blobs.push_back (wrongMagic);
    auto zeroLength = good;
    // Length field zeroed, so the header announces no text.
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
    blobs.push_back (zeroLength);
    juce::MemoryBlock notXml;
    // 14 bytes: the magic, a length of 5, the five text bytes and the closing zero; well formed as
    // a blob, but not XML.
    juce::MemoryOutputStream (notXml, false).write ("VC2!\x05\x00\x00\x00hello\x00", 14);
    blobs.push_back (notXml);
    for (const auto& blob : blobs)
        q.setStateInformation (blob.getData(), (int) blob.getSize());
    q.setStateInformation (nullptr, 0);

    EXPECT_FLOAT_EQ (normalised (q, "svf_cf"), 0.4f);
    EXPECT_EQ (q.presetName.toString(), "kept");
    // The flag stays set until a document is accepted, so the first real load still overrides the
    // locks.
    EXPECT_TRUE (q.ignoreLocksOnLoad) << "no document was accepted";
}

TEST_F (StateDocumentTest, NonFiniteValuesReadAsZero)
{
    auto& q = target.processor;
    // nan, inf and -inf read as 0, while the finite value beside them is applied.
    q.pasteStateFromClipboard ("<KATRIVEX svf_cf=\"nan\" svf_reso=\"inf\" filt_dw=\"-inf\" svf_drive=\"0.25\"/>");
    EXPECT_EQ (normalised (q, "svf_cf"), 0.0f);
    EXPECT_EQ (normalised (q, "svf_reso"), 0.0f);
    EXPECT_EQ (normalised (q, "filt_dw"), 0.0f);
    EXPECT_FLOAT_EQ (normalised (q, "svf_drive"), 0.25f);
}

TEST_F (StateDocumentTest, DepthSwitchReadsTheFirstCharacter)
{
    // Only the first character after leading spaces decides, in either letter case: 1, y and t
    // read as on; anything else, including "2" and empty text, reads as off.
    const std::pair<const char*, bool> cases[] = { { "1", true }, { "yes", true }, { " Y", true }, { "t", true }, { "True", true }, { "0", false }, { "no", false }, { "false", false }, { "", false }, { "2", false } };
    for (const auto& [text, expected] : cases)
    {
        target.processor.pasteStateFromClipboard ("<KATRIVEX moddepexp=\"" + juce::String (text) + "\"/>");
        EXPECT_EQ (target.processor.modDepExp.load(), expected) << "\"" << text << "\"";
    }
}

TEST_F (StateDocumentTest, LocksAreIgnoredOnlyByTheFirstLoad)
{
    auto& q = target.processor;
    // Locks on in the target before its first load.
    setNormalised (q, "in_lock", 1.0f);
    setNormalised (q, "out_lock", 1.0f);

    // The first accepted load ignores the locks, so both levels are applied.
    q.pasteStateFromClipboard ("<KATRIVEX in_lock=\"1.0\" in_lev=\"0.2\" out_lock=\"1.0\" out_lev=\"0.3\" out_lim=\"0.0\" filt_dw=\"0.5\"/>");
    EXPECT_FLOAT_EQ (normalised (q, "in_lev"), 0.2f) << "the first load overrides the locks";
    EXPECT_FLOAT_EQ (normalised (q, "out_lev"), 0.3f);

    // From the second load on, the locks hold: the lock switches, levels, limiter and bypass keep
    // their values, while filt_dw, which no lock covers, still changes.
    q.pasteStateFromClipboard ("<KATRIVEX in_lock=\"0.0\" in_lev=\"0.9\" out_lock=\"0.0\" out_lev=\"0.9\" out_lim=\"1.0\" out_byp=\"1.0\" filt_dw=\"0.75\"/>");
    EXPECT_EQ (normalised (q, "in_lock"), 1.0f);
    EXPECT_FLOAT_EQ (normalised (q, "in_lev"), 0.2f);
    EXPECT_EQ (normalised (q, "out_lock"), 1.0f);
    EXPECT_FLOAT_EQ (normalised (q, "out_lev"), 0.3f);
    EXPECT_EQ (normalised (q, "out_lim"), 0.0f);
    EXPECT_EQ (normalised (q, "out_byp"), 0.0f);
    EXPECT_FLOAT_EQ (normalised (q, "filt_dw"), 0.75f);
}

TEST_F (StateDocumentTest, ClipboardTextIsOneLineAndPastesTheSameSound)
{
    auto& p = source.processor;
    setNormalised (p, "filt_mode", 0.5f);
    setNormalised (p, "xover_low_drive", 0.7f);
    p.presetName = "Clip";

    juce::String text;
    p.copyStateToClipboard (text);
    // The clipboard text starts right at the root, with no declaration, and contains no line ends.
    EXPECT_TRUE (text.startsWith ("<KATRIVEX "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    target.processor.pasteStateFromClipboard (text);
    for (const auto& id : p.paramIds)
        EXPECT_EQ (normalised (target.processor, id), normalised (p, id)) << id;
    EXPECT_EQ (target.processor.presetName.toString(), "Clip");

    const auto element = p.saveStateToFile();
    EXPECT_EQ (element.getTagName(), "KATRIVEX");
    // The same attribute count as the host document.
    EXPECT_EQ (element.getNumAttributes(), 616);
}

TEST_F (StateDocumentTest, LoadingRestartsTheFadeAndMarksNothing)
{
    auto& q = target.processor;
    // Lets messages posted during construction run first, so what follows comes from the load
    // alone.
    katest::TestProcessor::pumpMessages (150);
    q.undoManager.clearUndoHistory();
    q.presetName = "p";
    juce::String text;
    source.processor.copyStateToClipboard (text);
    // The source writes the default name "Preset", which is replaced here so the loaded name can
    // be told apart.
    q.pasteStateFromClipboard (text.replace ("presetName=\"Preset\"", "presetName=\"loaded\""));
    katest::TestProcessor::pumpMessages (400);
    // After the messages run, the name is still exactly what was loaded, so the load itself does
    // not mark the state as changed.
    EXPECT_EQ (q.presetName.toString(), "loaded") << "no asterisk from the load itself";
    // A load sets the engine's effect reset, so the slots fade in again.
    EXPECT_TRUE (q.engine->fxResetPending.load());
}

//==============================================================================
// The crossover switches. The interlock's rules govern changes; a restore puts back the set the
// document holds, so a project sounds as it was saved, whatever order the switches arrive in.
class StateSwitchesTest : public StateDocumentTest
{
protected:
    /** solo low, mid, high, then mute low, mid, high: 0 or 1 each. */
    using Switches = std::array<int, 6>;

    static Switches switchesOf (KatrivexAudioProcessor& p)
    {
        Switches s{};
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = normalised (p, p.xoverIds[i]) > 0.5f ? 1 : 0;
        return s;
    }

    // Restores through the host blob path, the one the switch rules are checked on.
    static void restore (KatrivexAudioProcessor& p, const juce::MemoryBlock& state)
    {
        p.setStateInformation (state.getData(), (int) state.getSize());
    }

    enum class Made
    {
        onMessageThread,        // the interlock ran on each change at once
        onHostThreadSettled,    // queued by the host, replayed by the message thread's poll
        onHostThreadStillQueued // saved before the poll replayed the host's changes
    };

    /** The host state of an instance whose every parameter was set to a random value (locks off). */
    static juce::MemoryBlock randomState (int seed, Made made)
    {
        katest::TestProcessor fixture;
        auto& p = fixture.processor;
        // Gives every parameter a random value in order, then sets parameters 589 and 591 to 0;
        // those positions in getParameters must stay in step with the two lock ids.
        const auto setAll = [&p, seed]
        {
            juce::Random random (seed);
            for (auto* param : p.getParameters())
                param->setValueNotifyingHost (random.nextFloat());
            p.getParameters()[589]->setValueNotifyingHost (0.0f); // in_lock
            p.getParameters()[591]->setValueNotifyingHost (0.0f); // out_lock
        };
        // Set on the message thread, the interlock runs at each change; set from another thread,
        // the changes wait for the poll.
        if (made == Made::onMessageThread)
            setAll();
        else
            std::thread (setAll).join();
        // Pumps 60 ms only in the settled case; the still-queued case saves at once, before the
        // poll.
        if (made == Made::onHostThreadSettled)
            katest::TestProcessor::pumpMessages (60);
        return stateOf (p);
    }
};

TEST_F (StateSwitchesTest, ARestoreSetsTheDocumentsSwitchesAndTheNextChangeRunsTheInterlock)
{
    // Sets the interlock would not leave; each restored into a fresh instance and once more into the same one.
    const Switches cases[] = {
        { 1, 0, 0, 1, 0, 0 }, // low soloed and muted
        { 1, 1, 0, 0, 0, 0 }, // two solos, nothing muted
        { 0, 1, 0, 1, 0, 0 }, // mid soloed, only low muted
        { 1, 1, 1, 1, 1, 1 },
        { 0, 0, 1, 0, 0, 1 }, // high soloed and muted
    };
    for (const auto& wanted : cases)
    {
        juce::XmlElement document ("KATRIVEX");
        // Starts from a full document written by the source and overwrites only the six switch
        // attributes.
        source.processor.writeStateXml (document);
        for (size_t i = 0; i < wanted.size(); ++i)
            document.setAttribute (source.processor.xoverIds[i], (double) wanted[i]);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (document, state);

        katest::TestProcessor fresh;
        auto& q = fresh.processor;
        // Pointer difference gives the case's index for the failure messages.
        const auto caseText = "case " + juce::String (&wanted - cases);
        restore (q, state);
        EXPECT_EQ (switchesOf (q), wanted) << caseText;
        // A second restore into the same instance must not change the switches either, and the
        // blob written afterwards must match byte for byte.
        restore (q, state);
        EXPECT_EQ (switchesOf (q), wanted) << caseText << ", restored again";
        EXPECT_EQ (stateOf (q), state) << caseText;

        // A user's change after the restore keeps the rules as before.
        setNormalised (q, "xover_mid_solo", 0.0f);
        // Switching mid solo off first makes the following on a real change in every case; the
        // interlock then leaves mid soloed with low and high muted.
        setNormalised (q, "xover_mid_solo", 1.0f);
        EXPECT_EQ (switchesOf (q), (Switches{ 0, 1, 0, 1, 0, 1 })) << caseText;
    }
}

TEST_F (StateSwitchesTest, RandomStatesComeBackUnchangedFromAFreshInstance)
{
    // 60 states in all: three ways of making them times 20 seeds.
    for (const auto made : { Made::onMessageThread, Made::onHostThreadSettled, Made::onHostThreadStillQueued })
    {
        for (int seed = 1; seed <= 20; ++seed)
        {
            const auto caseText = "seed " + juce::String (seed) + ", made " + juce::String ((int) made);
            const auto state = randomState (seed, made);

            katest::TestProcessor fresh;
            auto& q = fresh.processor;
            restore (q, state);
            // The first restore into a fresh instance must write back the identical blob.
            EXPECT_EQ (stateOf (q), state) << caseText;
            restore (q, state);
            restore (q, state);
            katest::TestProcessor::pumpMessages (20); // nothing left for the poll to change either
            EXPECT_EQ (stateOf (q), state) << caseText << ", restored twice more";
        }
    }
}
} // namespace
