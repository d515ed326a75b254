#pragma once

#include "KaUI_RndRstButton.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatPushButton.h"
#include "gui/lookandfeel/KaModule_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaModule_CLAF_StepRateModeButton.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <functional>
#include <memory>

/** The step LFO's strip of global controls, left to right: the preset menu button, "Spd" and the
    speed selector, the Start, Size and Swing boxes, "Step Rate Mode" and its switch, three
    randomise/clear pairs ("Step Wave", "Step OnOff", "Step Rate") and the two shift arrows. It
    handles no clicks itself: the editor listens to its buttons. Keeps the editor-state tree
    "numbsliders" ("spd", "start", "size", "stepratemode", "swing"). Message thread only. */
class KaStepLfo_ControlPanel : public kaModulator_GuiCommon
{
public:
    static constexpr int numSpeeds = 25;
    static constexpr int defaultSpeedIndex = 6;

    KaStepLfo_ControlPanel();
    ~KaStepLfo_ControlPanel() override;

    /** Binds start, size, speed, the mode switch and swing to prefix + "start", "size", "spd",
        "stepratemode" and "swg" ("m1_slfo_"); a later call replaces the bindings. */
    void attachControls (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix);

    /** The panel's "numbsliders" tree, brought up to date ("spd" -1 while nothing is selected). */
    juce::ValueTree& getState() override;

    /** Shares `tree` and sets the controls from it with notification; `onStateApplied` runs after.
        A missing, non-finite or out-of-range value takes its default ("spd" 6, "start" 0,
        "size" 15, "stepratemode" off, "swing" 0). An invalid tree changes nothing more. */
    void setState (const juce::ValueTree& tree) override;

    /** Replaces the tree with a new "numbsliders" tree of the defaults. */
    void buildDefaultState();

    /** Runs after every setState that applied a tree. */
    std::function<void()> onStateApplied;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override {}
    void buttonClicked (juce::Button*) override {}

    [[nodiscard]] juce::Slider& getStartBox() noexcept { return startBox; }
    [[nodiscard]] juce::Slider& getSizeBox() noexcept { return sizeBox; }
    [[nodiscard]] juce::Slider& getSwingBox() noexcept { return swingBox; }
    [[nodiscard]] juce::ComboBox& getSpeedSelector() noexcept { return speedSelector; }
    [[nodiscard]] juce::TextButton& getModeSwitch() noexcept { return modeSwitch; }
    [[nodiscard]] juce::TextButton& getLeftArrow() noexcept { return leftArrow; }
    [[nodiscard]] juce::TextButton& getRightArrow() noexcept { return rightArrow; }
    [[nodiscard]] KaUI_RndRstButton& getStepValuePair() noexcept { return stepValuePair; }
    [[nodiscard]] KaUI_RndRstButton& getOnOffPair() noexcept { return onOffPair; }
    [[nodiscard]] KaUI_RndRstButton& getStepRatePair() noexcept { return stepRatePair; }
    [[nodiscard]] juce::DrawableButton* getMenuButton() noexcept { return menuButton.get(); }
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    struct Areas
    {
        juce::Rectangle<int> menu, speedText, speed, start, size, swing, modeText, mode, captions[3], pairs[3], left, right;
    };
    [[nodiscard]] const Areas& getAreas() const noexcept { return areas; }

    /** "1/32", "1/16T", ... "32/1": item ID = position + 1 = parameter value + 1. */
    [[nodiscard]] static const juce::StringArray& getSpeedTexts();

private:
    void buildMenuButton();

    KaModule_CLAF_FlatMenu menuLookAndFeel;
    KaModule_CLAF_NumbBoxSlider numberBoxLookAndFeel;
    KaModule_CLAF_FlatPushButton pushButtonLookAndFeel;
    KaModule_CLAF_StepRateModeButton modeLookAndFeel;
    Areas areas;
    const juce::StringArray captions{ "Step Wave", "Step OnOff", "Step Rate" };
    juce::ValueTree stateTree;
    const juce::Identifier treeType{ "numbsliders" };
    juce::Slider startBox, sizeBox, swingBox;
    juce::ComboBox speedSelector;
    juce::TextButton leftArrow, rightArrow;
    juce::TextButton modeSwitch;
    std::unique_ptr<KaParamBinder> binder; // after the controls: the attachments go first
    KaUI_RndRstButton stepValuePair, onOffPair, stepRatePair;
    std::unique_ptr<juce::DrawableButton> menuButton;
    std::unique_ptr<juce::Drawable> menuImage, menuOverImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepLfo_ControlPanel)
};
