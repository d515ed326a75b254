#pragma once

#include <juce_core/juce_core.h>

/** Where per-user settings and shared preset folders live on this platform (XDG base directories
    in place of the macOS Library folders). */
namespace kafolders
{
/** $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute. */
[[nodiscard]] juce::File userConfigFolder();

/** $XDG_DATA_HOME, or ~/.local/share; stands where the common application data folder would. */
[[nodiscard]] juce::File sharedDataFolder();
} // namespace kafolders
