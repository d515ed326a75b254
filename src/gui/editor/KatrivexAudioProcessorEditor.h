#pragma once

#include "gui/editor/KaMainMenuHandler.h"
#include "gui/editor/KaTrivex_GuiMain.h"
#include "gui/editor/TooltipComponent.h"
#include "gui/lookandfeel/KaCLAF_DefaultLookAndFeel.h"
#include "gui/lookandfeel/KaCLAF_TooltipLabel.h"
#include "gui/lookandfeel/KaCLAF_Trivex_Main.h"
#include "platform/KaJucePlatformPorts.h"
#include "platform/KaXEventWaker.h"

#include <juce_audio_processors/juce_audio_processors.h>

class KatrivexAudioProcessor;

/** The plug-in's window: the main panel and the tip bar, the window's size rules, the timers that
    store the size, copy the envelope point trees, feed the meters and release the effect panels,
    the dispatch of the menu bar's and randomiser's buttons, the main menu, and preset archives
    (save, load, drop). What must outlive the window is written back into the processor when it
    closes. Boxes, choosers and menus go through the platform ports and never wait. Message
    thread only. */
class KatrivexAudioProcessorEditor : public juce::AudioProcessorEditor
    , public KaMainMenuHandler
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

    /** With the desktop's own clipboard, boxes, choosers and browser. */
    explicit KatrivexAudioProcessorEditor (KatrivexAudioProcessor& processor);

    /** With the given ports, which must outlive the editor. */
    KatrivexAudioProcessorEditor (KatrivexAudioProcessor& processor, KaPlatformPorts ports);
    ~KatrivexAudioProcessorEditor() override;

    /** Main-menu result IDs; results from 1 to the size of presetPaths are presets of the list. */
    enum MenuIds
    {
        saveId = 100000001,
        saveAsId = 100000002,
        initialiseId = 100000003,
        setFolderId = 100000006,
        openFolderId = 100000007,
        homeId = 100000008,
        manualId = 100000009,
        bugReportId = 100000010,
        aboutId = 100000013,
        resetSizeId = 100000014,
        copyId = 100000015,
        pasteId = 100000016,
        cornerResizerId = 100000018,
        firstScaleId = 100000019, ///< "50%"; "200%" is firstScaleId + 15
        numScales = 16
    };

    static constexpr const char* aboutText = "KA-Trivex 1.1.2\nStereo multi-mode filter\n\n(c) 2026 RI-Revuziz\nKA-Trivex and RI-Revuziz are trademarks of RI-Revuziz.";
    static constexpr const char* presetPatterns = "*.kapreset;*.zip;";

    /** The main menu as the "menu" button shows it, given `popupLookAndFeel`. */
    [[nodiscard]] juce::PopupMenu buildMainMenu();

    /** Performs a main-menu result or loads the listed preset `result` (1-based); anything else
        does nothing. */
    void handleMenuResult (int result);

    /** Mode 0 "Save" over the current preset after asking, mode 1 "Save as" through a chooser
        (also mode 0 without a current preset). Answers arrive later; the current preset, its name
        and the save folder change only once the archive is completely written. */
    void savePreset (int mode);

    /** Applies the first entry of the archive `file`. True when the processor took it; then it is
        the current preset and both envelope editors show its points. An archive that cannot be
        read changes nothing and says so. Ends by starting timers 1, 2, 4 and 6. */
    bool loadPresetArchive (const juce::File& file);

    /** The archive path and the entry's file name that a save-as target `chosen` gives: ".zip"
        is dropped, ".kapreset" added unless present in any case, then the archive is the entry's
        path with ".zip" in place of its extension. */
    [[nodiscard]] static std::pair<juce::File, juce::String> presetFilesFor (const juce::File& chosen);

    /** The preset name of an entry: its file name without the extension. */
    [[nodiscard]] static juce::String presetNameOf (const juce::String& entryName);

    /** Writes the current state, named after `entryName`, as an archive with that one entry
        (deflate, level 1), through a temporary file that replaces `archive` only once complete.
        Missing parent folders of `archive` are created first. */
    [[nodiscard]] bool writePresetArchive (const juce::File& archive, const juce::String& entryName);

    /** The first entry of an archive as a complete state document, or null. */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> readPresetArchive (const juce::File& archive);

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Covers the area the parent gives the editor when that is larger than the editor: a host
        whose window does not shrink hands its own size back after a smaller one was asked for. */
    void parentSizeChanged() override;

    /** The smallest size at `aspectRatio`, within the resize limits, that covers `width` by
        `height`. */
    [[nodiscard]] static juce::Point<int> sizeCovering (int width, int height);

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
    static constexpr int minWidth = (int) ((float) baseWidth * 0.4f), minHeight = (int) ((float) baseHeight * 0.4f);
    static constexpr int maxWidth = baseWidth * 8, maxHeight = baseHeight * 8;
    static constexpr int storeSizeDelayMs = 500, copyPointsMs = 2000, openRecallMs = 2000, meterMs = 40;
    static constexpr int presetRecallMs = 500, presetBusyMs = 50, modDepExpMs = 100;

private:
    KatrivexAudioProcessorEditor (KatrivexAudioProcessor& processor, const KaPlatformPorts* givenPorts);

    KatrivexAudioProcessor& processor;
    std::unique_ptr<KaJucePlatformPorts> ownPorts;
    KaPlatformPorts ports;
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
    KaXEventWaker xEventWaker{ *this };

    void copyPointTreesToProcessor();
    void storeWindowSize();
    void feedMeters();
    void releaseEffectRecall();
    void randomizeFilterSection (int action);
    void randomizeAmpPan (int action);

    void showMainMenu (juce::Button& button);
    void showPresetList (juce::Button& button);
    void loadListedPreset (int result);
    void initialiseAllParameters();
    void pasteFromClipboard();
    void chooseScale (int k);
    void toggleCornerResizer();
    void applyCornerResizer();
    void openPresetFolder();
    void choosePresetFolder();
    void handEnvelopeTreesToEditors();
    unsigned pointTreesSeen = 0; ///< the processor's restore count the envelope editors hold
    [[nodiscard]] juce::String presetFolderText() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KatrivexAudioProcessorEditor)
};
