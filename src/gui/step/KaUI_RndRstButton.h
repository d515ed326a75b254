#pragma once

#include "gui/lookandfeel/KaModule_CLAF_FlatPushButton.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

/** A randomise ("R") and a clear ("C") momentary button side by side, next to a group of step
    settings. The pair acts on nothing itself: its owner gives the buttons the component IDs
    "rnd_" + suffix and "rst_" + suffix and a listener that dispatches on them. Its colours are
    fixed and ignore the base colour. Message thread only. */
class KaUI_RndRstButton : public kaModulator_GuiCommon
{
public:
    KaUI_RndRstButton();
    ~KaUI_RndRstButton() override;

    /** IDs "rnd_" + suffix and "rst_" + suffix; `listener` (may be null) is added to both buttons,
        once however often this is called. */
    void setIds (juce::Button::Listener* listener, const juce::String& suffix);

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;

    /** Nothing: the pair keeps its construction colours whatever base colour it is given. */
    void updateColours() override {}

    [[nodiscard]] juce::TextButton& getRandomiseButton() noexcept { return randomiseButton; }
    [[nodiscard]] juce::TextButton& getClearButton() noexcept { return clearButton; }
    [[nodiscard]] juce::Rectangle<int> getRandomiseArea() const noexcept { return randomiseArea; }
    [[nodiscard]] juce::Rectangle<int> getClearArea() const noexcept { return clearArea; }

private:
    KaModule_CLAF_FlatPushButton pushButtonLookAndFeel;
    juce::TextButton randomiseButton, clearButton;
    juce::Rectangle<int> randomiseArea, clearArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaUI_RndRstButton)
};
