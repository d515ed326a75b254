#pragma once

#include "gui/lookandfeel/KaCLAF_FlatPushButton.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

/** A momentary randomise/clear pair ("R" and "C") side by side. The owner gives both buttons their
    component IDs and listener. Message thread. */
class KaRndRstButton : public KaTrivex_GuiCommon
{
public:
    KaRndRstButton();
    ~KaRndRstButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

private:
    KaCLAF_FlatPushButton pushLookAndFeel;

public:
    juce::TextButton randomButton, clearButton;

private:
    juce::Rectangle<int> randomArea, clearArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaRndRstButton)
};
