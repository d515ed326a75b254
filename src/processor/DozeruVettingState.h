#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Processor base with what the plug-in keeps for the user between sessions (preset folders, window
    size and scale, corner resizer, base colour, OpenGL switch) and the preset name and state-document
    flags. Message thread only. */
class DozeruVettingState
{
public:
    /** Where the settings file and the default preset folders live; tests point these at temporary folders. */
    struct Locations
    {
        juce::File settingsFile; ///< the properties file itself
        juce::File dataFolder;   ///< parent of "Audio/Presets/RI-Revuziz/..."

        /** $XDG_CONFIG_HOME/RI-Revuziz/KA-Trivex.ini and $XDG_DATA_HOME. */
        static Locations platformDefault();
    };

    explicit DozeruVettingState (Locations locations = Locations::platformDefault());
    virtual ~DozeruVettingState();

    /** Opens the settings file and reads it; a missing or unreadable file gives the defaults. */
    void loadSettings();

    /** Writes the ten keys; the file is written only when a value changed. A failed write is kept
        pending and retried at the next save. */
    void saveSettings();

    struct Size
    {
        int width, height;
        bool operator== (const Size& other) const { return width == other.width && height == other.height; }
    };

    const Locations locations;
    std::unique_ptr<juce::PropertiesFile> appProperties;
    juce::Value presetLocation{ juce::var (juce::String()) };
    juce::String presetLocationStepLfo, presetLocationStepSeq, presetLocationMpEnv;
    bool openGlOnOff = false;
    Size windowSize{ 838, 497 };
    const Size defaultWindowSize{ 838, 497 };
    float windowScale = 1.0f;
    bool resizeRightCorner = true;
    juce::Value baseColour{ juce::var ("ff59bed2") };
    /** The preset name of a new instance, also the name of the plug-in's one program. */
    static constexpr const char* initialPresetName = "Preset";
    juce::Value presetName{ juce::var (initialPresetName) };
    juce::String lastPresetFolder;
    juce::String presetSaveFolder;
    juce::String stateRootTag{ "KATRIVEX" };
    bool ignoreLocksOnLoad = true;
    std::atomic<bool> stateLoading{ false };

    /** The default preset folder of `product` ("KA-Trivex", "KA-Pulsor", ...) below the data folder. */
    [[nodiscard]] juce::String defaultPresetFolder (const char* product) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DozeruVettingState)
};
