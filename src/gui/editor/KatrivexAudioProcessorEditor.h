#pragma once

#include "gui/editor/KaTrivex_GuiMain.h"
#include "gui/editor/TooltipComponent.h"
#include "gui/lookandfeel/KaCLAF_DefaultLookAndFeel.h"
#include "gui/lookandfeel/KaCLAF_TooltipLabel.h"
#include "gui/lookandfeel/KaCLAF_Trivex_Main.h"
#include "platform/KaJucePlatformPorts.h"

#include <juce_audio_processors/juce_audio_processors.h>

class KatrivexAudioProcessor;

/** The plug-in's window: the main panel and the tip bar, the window's size rules, the timers that
    store the size, copy the envelope point trees, feed the meters and release the effect panels,
    and the dispatch of the menu bar's and randomiser's buttons. What must outlive the window is
    written back into the processor when it closes. Message thread only. */
class KatrivexAudioProcessorEditor : public juce::AudioProcessorEditor
    , public juce::Slider::Listener
    , public juce::Button::Listener
    , public juce::Value::Listener
    , public juce::ComboBox::Listener
    , public juce::AsyncUpdater
    , public juce::MultiTimer
    , public juce::FileDragAndDropTarget
{
public:
    enum TimerIds
    {
        storeSizeTimer = 0,
        copyPointsTimer = 1,
        presetRecallTimer = 2,
        openRecallTimer = 3,
        presetBusyTimer = 4,
        meterTimer = 5,
        modDepExpTimer = 6
    };

    explicit KatrivexAudioProcessorEditor (KatrivexAudioProcessor& processor);
    ~KatrivexAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void timerCallback (int timerId) override;
    /** The processor's envelope request: 0..3 randomise or reset a slot's point editor. */
    void valueChanged (juce::Value&) override;
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override {}

    /** Unit `unit`'s multi-point-envelope editor, or null. */
    [[nodiscard]] kaModulator_GuiCommon* getEnvelopeEditor (int unit) const;

    static constexpr int baseWidth = 1198, baseHeight = 711;
    static constexpr double aspectRatio = 1.684950828552246;
    static constexpr int storeSizeDelayMs = 500, copyPointsMs = 2000, openRecallMs = 2000, meterMs = 40;

private:
    KatrivexAudioProcessor& processor;
    KaJucePlatformPorts platformPorts;
    KaCLAF_Trivex_Main mainLookAndFeel;
    std::unique_ptr<KaCLAF_DefaultLookAndFeel> defaultLookAndFeel;
    KaCLAF_TooltipLabel tooltipLookAndFeel;

public:
    std::unique_ptr<KaTrivex_GuiMain> guiMain;
    bool presetLoadBusy = false;

private:
    juce::Rectangle<int> laidOutSize, mainArea, tooltipArea;

public:
    TooltipComponent tooltipBar;

private:
    juce::HashMap<juce::String, std::pair<int, int>> buttonActions{ 101 };
    juce::Value mpenvRequest;

    void copyPointTreesToProcessor();
    void storeWindowSize();
    void feedMeters();
    void releaseEffectRecall();
    void randomizeFilterSection (int action);
    void randomizeAmpPan (int action);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KatrivexAudioProcessorEditor)
};
