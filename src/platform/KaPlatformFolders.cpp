/*
 * Each folder comes from its XDG environment variable when that holds an absolute path, and
 * otherwise from a fixed path under the home directory.
 */
#include "platform/KaPlatformFolders.h"

namespace kafolders
{
namespace
{
juce::File fromEnvironment (const char* variable, const char* fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

    // The XDG rules ignore relative paths.
    if (juce::File::isAbsolutePath (value))
        return juce::File (value);

    // For example, XDG_CONFIG_HOME unset, empty or "cfg" gives ~/.config.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}
} // namespace

juce::File userConfigFolder() { return fromEnvironment ("XDG_CONFIG_HOME", ".config"); }

juce::File sharedDataFolder() { return fromEnvironment ("XDG_DATA_HOME", ".local/share"); }
} // namespace kafolders
