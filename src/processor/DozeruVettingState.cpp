/*
 * Reads the user's settings from an XML properties file and writes them back. The constructor sets
 * the three secondary preset folders to their defaults below the data folder, so loadSettings
 * falls back to those, while the main folder's default is worked out during the read. saveSettings
 * does nothing until loadSettings has created the file object, which otherwise saves on its own 3
 * s after a change.
 */
#include "processor/DozeruVettingState.h"

#include "platform/KaPlatformFolders.h"

namespace
{
// Bounds of the window scale on read and on write, so a stored 12.0 comes back as 8.0.
constexpr float minScale = 0.4f, maxScale = 8.0f;
}

DozeruVettingState::Locations DozeruVettingState::Locations::platformDefault()
{
    return { kafolders::userConfigFolder().getChildFile ("RI-Revuziz/KA-Trivex.ini"), kafolders::sharedDataFolder() };
}

DozeruVettingState::DozeruVettingState (Locations where)
    : locations (std::move (where))
    , presetLocationStepLfo (defaultPresetFolder ("KA-Pulsor"))
    , presetLocationStepSeq (defaultPresetFolder ("KA-Sequor"))
    , presetLocationMpEnv (defaultPresetFolder ("KA-Envola"))
{
}

DozeruVettingState::~DozeruVettingState() = default;

juce::String DozeruVettingState::defaultPresetFolder (const char* product) const
{
    return locations.dataFolder.getChildFile ("Audio/Presets/RI-Revuziz").getChildFile (product).getFullPathName();
}

void DozeruVettingState::loadSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KA-Trivex";
    options.filenameSuffix = "ini";
    options.folderName = "RI-Revuziz";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // The path comes from locations, so the names in the options do not choose the file.
    appProperties = std::make_unique<juce::PropertiesFile> (locations.settingsFile, options);
    auto& file = *appProperties;

    presetLocation = file.getValue ("presetLocation", defaultPresetFolder ("KA-Trivex"));
    presetLocationStepLfo = file.getValue ("presetLocation_steplfo", presetLocationStepLfo);
    presetLocationStepSeq = file.getValue ("presetLocation_stepseq", presetLocationStepSeq);
    presetLocationMpEnv = file.getValue ("presetLocation_mpenv", presetLocationMpEnv);
    // Any nonzero stored integer counts as on.
    openGlOnOff = file.getIntValue ("openglonoff", 0) != 0;

    // Missing size keys give the 838 by 497 default.
    const int width = file.getIntValue ("window_width", defaultWindowSize.width);
    const int height = file.getIntValue ("window_height", defaultWindowSize.height);
    windowScale = (float) juce::jlimit ((double) minScale, (double) maxScale, file.getDoubleValue ("window_scalefactor", 1.0));
    resizeRightCorner = file.getIntValue ("resize_rightcorner", 1) != 0;

    // The editor stores a new height only together with a new width.
    if (width != windowSize.width)
        windowSize = { width, height };

    baseColour = file.getValue ("basecolor", "ff59bed2");
}

void DozeruVettingState::saveSettings()
{
    if (appProperties == nullptr)
        return;

    auto& file = *appProperties;
    // A width of 0 or less, as before any size is known, is written as the default 838 by 497.
    const auto size = windowSize.width > 0 ? windowSize : defaultWindowSize;

    file.setValue ("presetLocation", presetLocation.toString());
    file.setValue ("presetLocation_steplfo", presetLocationStepLfo);
    file.setValue ("presetLocation_stepseq", presetLocationStepSeq);
    file.setValue ("presetLocation_mpenv", presetLocationMpEnv);
    file.setValue ("openglonoff", openGlOnOff ? 1 : 0);
    file.setValue ("window_width", size.width);
    file.setValue ("window_height", size.height);
    // Clamped again because windowScale is public and may hold any value since loading; 0.1 would
    // be written as 0.4.
    file.setValue ("window_scalefactor", (double) juce::jlimit (minScale, maxScale, windowScale));
    file.setValue ("resize_rightcorner", resizeRightCorner ? 1 : 0);
    file.setValue ("basecolor", baseColour.toString());

    file.saveIfNeeded();
}
