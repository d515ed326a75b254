#pragma once

#include "KaMPE_PresetMenuHandler.h"
#include "gui/KaParamBinder.h"

#include <array>
#include <memory>

/** Editor of a slot's multi-point envelope: the envelope panel above a strip with the caption
    "Loop Speed", the free-rate box ("loopSpdHz", shown while Sync is off) or the 28 tempo
    divisions (shown while it is on), the Sync switch, the preset row and four push buttons:
    randomise "R", clear "C", shift left "<" and right ">" (the arrows repeat every 200 ms after
    280 ms).

    Binds "mN_mpenv_frate", "mN_mpenv_srate" and "mN_mpenv_sync". Its state is the points tree
    with "presetname" and "loadedpresetpath". Message thread only. */
class KaMPE_MainPanel : public KaMPE_PresetMenuHandler
    , public kaModulator_GuiCommon
{
public:
    static constexpr int numDivisions = 28;

    explicit KaMPE_MainPanel (KaPlatformPorts platformPorts);
    ~KaMPE_MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;

    /** Binds the loop-speed box, the division box and Sync of unit 0 or 1; a later call replaces
        the earlier bindings. */
    void attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex) override;

    /** Hands the slot's envelope engine to the envelope panel. */
    void setEngine (KaModEngine_UnitBase* engine) override;

    /** The points tree plus "presetname" and "loadedpresetpath". */
    juce::ValueTree& getState() override;

    /** Takes "presetname" (default "Preset"), "loadedpresetpath" (default none) and the points;
        a tree without points keeps the current ones. */
    void setState (const juce::ValueTree& tree) override;

    /** 0 randomises the points, 1 resets them; other values do nothing. */
    void randomiseOrReset (int action) override;

    void setPresetFolder (juce::String folder) override;
    [[nodiscard]] juce::String getPresetFolder() override;

    void handleAsyncUpdate() override;
    void updateColours() override;
    void updateLayout() override;

    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }
    [[nodiscard]] KaMPE_EnvPointsControlField& getField() noexcept { return envPanel.getField(); }
    [[nodiscard]] juce::TextButton& getPushButton (int index) noexcept { return *pushButtons[(size_t) index]; }

private:
    void setupPushButton (juce::TextButton& button, const juce::String& id, const juce::String& text, int edges);
    void showSpeedControlForSync();

    juce::Rectangle<int> envArea, captionArea, speedArea, syncArea, presetArea;
    std::array<juce::Rectangle<int>, 4> pushAreas;
    juce::ValueTree stateTree;
    juce::TextButton rndButton, rstButton, leftButton, rightButton;
    std::array<juce::TextButton*, 4> pushButtons{ &rndButton, &rstButton, &leftButton, &rightButton };
    std::unique_ptr<KaParamBinder> binder; // after the controls: the attachments go first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMPE_MainPanel)
};
