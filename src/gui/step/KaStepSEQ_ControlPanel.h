#pragma once

#include "KaStepSEQ_SeqDirButton.h"
#include "KaUI_RndRstButton.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatPushButton.h"
#include "gui/lookandfeel/KaModule_CLAF_NumbBoxSlider.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <memory>

/** The step sequencer's strip of global controls, left to right: the preset menu button, the
    run-direction selector, "Spd" and the speed menu, the Start, Size and Swing boxes, two
    randomise/clear pairs ("Step Wave", "Step OnOff") and the two shift arrows. It handles no
    clicks itself: the editor listens to its buttons. Keeps the editor-state tree "numbsliders"
    ("dir", "spd", "start", "size", "swing"). Message thread only. */
class KaStepSEQ_ControlPanel : public kaModulator_GuiCommon
{
public:
    static constexpr int numSpeeds = 25;
    static constexpr int defaultSpeedIndex = 6;

    KaStepSEQ_ControlPanel();
    ~KaStepSEQ_ControlPanel() override;

    /** Binds direction, speed, start, size and swing to prefix + "dir", "spd", "start", "size"
        and "swg" ("m1_sseq_"), in that order, then lights the bound direction; a later call
        replaces the bindings. */
    void attachControls (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix);

    /** The panel's "numbsliders" tree, brought up to date ("spd" -1 while nothing is selected). */
    juce::ValueTree& getState() override;

    /** Shares `tree` and sets the controls from it with notification. "dir" is limited to 0..5; a
        missing, non-finite or unknown value takes its default ("dir" 0, "spd" 6, "start" 0,
        "size" 15, "swing" 0). An invalid tree changes nothing more. */
    void setState (const juce::ValueTree& tree) override;

    /** Replaces the tree with a new "numbsliders" tree of the defaults. */
    void buildDefaultState();

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override {}
    void buttonClicked (juce::Button*) override {}

    [[nodiscard]] KaStepSEQ_SeqDirButton& getDirection() noexcept { return direction; }
    [[nodiscard]] juce::Slider& getStartBox() noexcept { return startBox; }
    [[nodiscard]] juce::Slider& getSizeBox() noexcept { return sizeBox; }
    [[nodiscard]] juce::Slider& getSwingBox() noexcept { return swingBox; }
    [[nodiscard]] juce::ComboBox& getSpeedMenu() noexcept { return speedMenu; }
    [[nodiscard]] juce::TextButton& getLeftArrow() noexcept { return leftArrow; }
    [[nodiscard]] juce::TextButton& getRightArrow() noexcept { return rightArrow; }
    [[nodiscard]] KaUI_RndRstButton& getStepValuePair() noexcept { return stepValuePair; }
    [[nodiscard]] KaUI_RndRstButton& getOnOffPair() noexcept { return onOffPair; }
    [[nodiscard]] juce::DrawableButton* getMenuButton() noexcept { return menuButton.get(); }
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    struct Areas
    {
        juce::Rectangle<int> menu, direction, speedText, speed, start, size, swing, captions[2], pairs[2], left, right;
    };
    [[nodiscard]] const Areas& getAreas() const noexcept { return areas; }

private:
    void buildMenuButton();

    KaModule_CLAF_FlatMenu menuLookAndFeel;
    KaModule_CLAF_NumbBoxSlider numberBoxLookAndFeel;
    KaModule_CLAF_FlatPushButton pushButtonLookAndFeel;
    Areas areas;
    const juce::StringArray captions{ "Step Wave", "Step OnOff" };
    juce::ValueTree stateTree;
    const juce::Identifier treeType{ "numbsliders" };
    KaUI_RndRstButton stepValuePair, onOffPair;
    KaStepSEQ_SeqDirButton direction;
    std::unique_ptr<juce::DrawableButton> menuButton;
    std::unique_ptr<juce::Drawable> menuImage, menuDownImage;
    juce::Slider startBox, sizeBox, swingBox;
    juce::TextButton leftArrow, rightArrow;
    juce::ComboBox speedMenu;
    std::unique_ptr<KaParamBinder> binder; // after the controls: the attachments go first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepSEQ_ControlPanel)
};
