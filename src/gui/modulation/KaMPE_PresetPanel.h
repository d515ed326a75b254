#pragma once

#include "gui/lookandfeel/KaModule_CLAF_MPE_PresetButton.h"
#include "kaModulator_GuiCommon.h"

/** The envelope editor's preset row: "<", the menu button showing the preset name, ">". The
    buttons report to the editor; `displayedName` follows the editor's preset name, and an empty
    name leaves the button's text as it is. Message thread only. */
class KaMPE_PresetPanel : public kaModulator_GuiCommon
{
public:
    KaMPE_PresetPanel();
    ~KaMPE_PresetPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void updateLayout() override;

    KaModule_CLAF_MPE_PresetButton lookAndFeel;
    juce::TextButton previousButton, nextButton, menuButton;
    juce::Value displayedName;

private:
    juce::Rectangle<int> previousArea, nextArea, menuArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMPE_PresetPanel)
};
