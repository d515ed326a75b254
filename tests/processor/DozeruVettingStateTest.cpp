/*
 * Exercises DozeruVettingState's loading and saving of settings against a file inside a temporary
 * folder. The fixture points Locations at a settings file and data folder in that folder. It can
 * pre-write a settings file in the same PROPERTIES/VALUE name-val XML layout that saving produces.
 * Tests cover defaults with no file, limits applied on read, the order and clamped values written,
 * skipped writes when nothing changed, and recovery from a malformed or unwritable file.
 */
#include "processor/DozeruVettingState.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
class DozeruVettingStateTest : public testing::Test
{
protected:
    // Built fresh on each call from the fixture's folder, so every state under test and every file
    // check use the same two paths.
    [[nodiscard]] DozeruVettingState::Locations locations() const
    {
        return { folder.getChildFile ("config/RI-Revuziz/KA-Trivex.ini"), folder.getChildFile ("data") };
    }

    void writeSettings (const juce::StringPairArray& values) const
    {
        // Each pair becomes a VALUE child with name and val attributes; an empty array gives a
        // root with no children.
        juce::XmlElement root ("PROPERTIES");
        for (const auto& key : values.getAllKeys())
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", values[key]);
        }
        // The settings file sits two folders deep, which a fresh temp folder lacks, so the parent
        // is created first.
        locations().settingsFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (root.writeTo (locations().settingsFile));
    }

    [[nodiscard]] juce::String presetPath (const char* product) const
    {
        return folder.getChildFile ("data/Audio/Presets/RI-Revuziz").getChildFile (product).getFullPathName();
    }

    katest::TempFolder folder;
};

TEST_F (DozeruVettingStateTest, DefaultsWithoutASettingsFile)
{
    DozeruVettingState state (locations());
    state.loadSettings();

    EXPECT_EQ (state.presetLocation.toString(), presetPath ("KA-Trivex"));
    EXPECT_EQ (state.presetLocationStepLfo, presetPath ("KA-Pulsor"));
    EXPECT_EQ (state.presetLocationStepSeq, presetPath ("KA-Sequor"));
    EXPECT_EQ (state.presetLocationMpEnv, presetPath ("KA-Envola"));
    EXPECT_FALSE (state.openGlOnOff);
    EXPECT_EQ (state.windowSize, (DozeruVettingState::Size{ 838, 497 }));
    EXPECT_EQ (state.windowScale, 1.0f);
    EXPECT_TRUE (state.resizeRightCorner);
    EXPECT_EQ (state.baseColour.toString(), "ff59bed2");
    EXPECT_EQ (state.presetName.toString(), "Preset");
    EXPECT_EQ (state.stateRootTag, "KATRIVEX");
    // Loading alone must leave the disk unchanged when the file is missing.
    EXPECT_FALSE (locations().settingsFile.exists()) << "reading must not create the file";
}

TEST_F (DozeruVettingStateTest, DefaultLocationsFollowTheXdgFolders)
{
    const auto defaults = DozeruVettingState::Locations::platformDefault();
    EXPECT_TRUE (defaults.settingsFile.getFullPathName().endsWith ("/RI-Revuziz/KA-Trivex.ini"));
    EXPECT_TRUE (juce::File::isAbsolutePath (defaults.dataFolder.getFullPathName()));
}

TEST_F (DozeruVettingStateTest, ReadingAppliesLimitsAndTheWidthRule)
{
    struct Case
    {
        const char* scale;
        const char* width;
        const char* height;
        const char* opengl;
        float expectedScale;
        DozeruVettingState::Size expectedSize;
        bool expectedOpenGl;
    };
    // Scale is clamped to 0.4..8 on read, so 0.1 gives 0.4 and 20 gives 8. A width equal to the
    // default 838 brings back the default height 497 despite the stored 600, while 1000 keeps 600.
    // openglonoff is read as a number, so "1" turns it on and "true" does not.
    const Case cases[] = {
        { "0.1", "838", "600", "true", 0.4f, { 838, 497 }, false }, // same width keeps the height; "true" is not a number
        { "20", "1000", "600", "1", 8.0f, { 1000, 600 }, true },
        { "1.5", "-5", "7", "0", 1.5f, { -5, 7 }, false }, // sizes are taken unchanged when read
    };

    for (const auto& c : cases)
    {
        writeSettings ({});
        juce::StringPairArray values;
        values.set ("window_scalefactor", c.scale);
        values.set ("window_width", c.width);
        values.set ("window_height", c.height);
        values.set ("openglonoff", c.opengl);
        // These two keys stay fixed across cases, checking that stored values replace the defaults
        // true and ff59bed2.
        values.set ("resize_rightcorner", "0");
        values.set ("basecolor", "ff102030");
        writeSettings (values);

        DozeruVettingState state (locations());
        state.loadSettings();
        EXPECT_EQ (state.windowScale, c.expectedScale) << c.scale;
        EXPECT_EQ (state.windowSize, c.expectedSize) << c.width << "x" << c.height;
        EXPECT_EQ (state.openGlOnOff, c.expectedOpenGl) << c.opengl;
        EXPECT_FALSE (state.resizeRightCorner);
        EXPECT_EQ (state.baseColour.toString(), "ff102030");
    }
}

TEST_F (DozeruVettingStateTest, SavingWritesTheTenKeysInOrder)
{
    {
        DozeruVettingState state (locations());
        state.loadSettings();
        // Out-of-range values show the save rules: scale 0.3 is written as 0.4, and width 0 makes
        // the default 838 by 497 be written.
        state.windowScale = 0.3f;
        state.windowSize = { 0, 900 };
        state.openGlOnOff = true;
        state.baseColour = "ffaabbcc";
        state.saveSettings();
    }

    const auto xml = juce::parseXML (locations().settingsFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    juce::StringArray keys;
    for (auto* e : xml->getChildIterator())
        keys.add (e->getStringAttribute ("name"));
    EXPECT_EQ (keys, juce::StringArray ({ "presetLocation", "presetLocation_steplfo", "presetLocation_stepseq", "presetLocation_mpenv", "openglonoff", "window_width", "window_height", "window_scalefactor", "resize_rightcorner", "basecolor" }));

    const auto value = [&] (const char* key)
    { return xml->getChildByAttribute ("name", key)->getStringAttribute ("val"); };
    // The clamped 0.4f is written at double precision, hence the long digit string.
    EXPECT_EQ (value ("window_scalefactor"), "0.4000000059604645");
    EXPECT_EQ (value ("window_width"), "838");
    EXPECT_EQ (value ("window_height"), "497");
    EXPECT_EQ (value ("openglonoff"), "1");
    EXPECT_EQ (value ("basecolor"), "ffaabbcc");

    DozeruVettingState reread (locations());
    reread.loadSettings();
    EXPECT_EQ (reread.baseColour.toString(), "ffaabbcc");
    EXPECT_TRUE (reread.openGlOnOff);
}

TEST_F (DozeruVettingStateTest, WritesOnlyWhenSomethingChanged)
{
    DozeruVettingState state (locations());
    state.loadSettings();
    state.saveSettings();
    const auto written = locations().settingsFile.getLastModificationTime();
    ASSERT_TRUE (locations().settingsFile.existsAsFile());

    // Pushing the timestamp back 10 s makes a rewrite visible even when the next save falls within
    // the file system's timestamp resolution.
    ASSERT_TRUE (locations().settingsFile.setLastModificationTime (written - juce::RelativeTime::seconds (10)));
    const auto backdated = locations().settingsFile.getLastModificationTime();
    state.saveSettings();
    EXPECT_EQ (locations().settingsFile.getLastModificationTime(), backdated);

    state.windowScale = 2.0f;
    state.saveSettings();
    EXPECT_NE (locations().settingsFile.getLastModificationTime(), backdated);
}

TEST_F (DozeruVettingStateTest, MalformedFileGivesDefaultsAndUnwritableFileIsRetried)
{
    locations().settingsFile.getParentDirectory().createDirectory();
    // The XML is cut off before its closing tags, so parsing fails and the stored scale 3 is
    // ignored.
    ASSERT_TRUE (locations().settingsFile.replaceWithText ("<PROPERTIES><VALUE name=\"window_scalefactor\" val=\"3\""));

    DozeruVettingState state (locations());
    state.loadSettings();
    EXPECT_EQ (state.windowScale, 1.0f);

    // A folder in the file's place cannot be written; the values survive and the next save succeeds.
    ASSERT_TRUE (locations().settingsFile.deleteFile());
    ASSERT_TRUE (locations().settingsFile.createDirectory());
    state.windowScale = 2.5f;
    // The save fails against the folder, and the in-memory value is kept.
    state.saveSettings();
    EXPECT_EQ (state.windowScale, 2.5f);

    ASSERT_TRUE (locations().settingsFile.deleteRecursively());
    // This save can only succeed once the folder is gone; the reread shows that the failed save
    // was not treated as written.
    state.saveSettings();
    DozeruVettingState reread (locations());
    reread.loadSettings();
    EXPECT_EQ (reread.windowScale, 2.5f);
}
} // namespace
