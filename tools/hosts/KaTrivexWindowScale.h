#pragma once

#include "platform/KaPlatformFolders.h"

#include <juce_data_structures/juce_data_structures.h>

/** Writes the editor's opening scale into the plug-in's settings file under the user's config
    folder, as a user's earlier resize would have left it; false when the file cannot be written. */
inline bool writeWindowScale (double scale)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KA-Trivex";
    options.filenameSuffix = "ini";
    options.folderName = "RI-Revuziz";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (kafolders::userConfigFolder().getChildFile ("RI-Revuziz/KA-Trivex.ini"), options);
    settings.setValue ("window_scalefactor", scale);
    return settings.save();
}
