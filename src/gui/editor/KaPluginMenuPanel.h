#pragma once

#include "gui/lookandfeel/KaCLAF_MenuButton.h"
#include "gui/lookandfeel/KaCLAF_ModExpButton.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "processor/KatrivexAudioProcessor.h"

#include <array>

/** The bar across the top of the editor: version, the command buttons that report to the editor
    by component ID ("menu", "preset", "preset_left", "preset_right", "save", "saveas", "undo",
    "redo"), the current preset name on "Preset", and the "Mod Dep Exp" toggle, which switches the
    depth curve of every modulation depth. Binds no parameter. Message thread. */
class KaPluginMenuPanel : public KaTrivex_GuiCommon
{
public:
    /** `commandListener` (the editor) receives the command buttons' clicks; it may be null. */
    KaPluginMenuPanel (KatrivexAudioProcessor& processor, juce::Button::Listener* commandListener);
    ~KaPluginMenuPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The preset name changed: shown unless empty. */
    void valueChanged (juce::Value&) override;

    /** The bar's colours do not follow the base colour. */
    void updateColours() override {}

    /** Shows the processor's "moddepexp" flag on the toggle, without acting on it. */
    void showModDepExpFlag();

    static constexpr const char* versionText = "ver 1.1.2";

private:
    KaCLAF_MenuButton menuLookAndFeel;
    KaCLAF_ModExpButton modExpLookAndFeel;

public:
    juce::TextButton versionLabel, menuButton, presetButton, previousButton, nextButton, saveButton, saveAsButton, modDepExpButton, undoButton, redoButton;

    /** Refers to the processor's preset name. */
    juce::Value presetNameValue;

private:
    void modDepExpClicked();

    KatrivexAudioProcessor& processor;
    juce::Rectangle<int> laidOutSize;
    std::array<juce::Rectangle<int>, 10> areas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaPluginMenuPanel)
};
