#pragma once

#include "KaStepRowLayout.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"
#include "gui/lookandfeel/KaModule_CLAF_NumbBoxSlider.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <array>
#include <memory>

/** The step LFO's row of per-step rates under the step bars: in mode 1 a selector of 26 note
    values per step ("Slave", "1/64" .. "4/1"), in mode 2 a box with a multiplier of the LFO's
    speed ("x0.1" .. "x20"); only the current mode's controls are visible. Keeps the editor-state
    tree "steprate" ("rate_mode1_step" + k item ID, "rate_mode2_step" + k box value). Message
    thread only. */
class KaStepLfo_StepRatePanel : public kaModulator_GuiCommon
{
public:
    static constexpr int numSteps = KaStepRowLayout::numSteps;
    static constexpr int numRates = 26;

    KaStepLfo_StepRatePanel();
    ~KaStepLfo_StepRatePanel() override;

    /** Binds selector k to mode1Prefix + k and box k to mode2Prefix + k; a later call replaces the
        bindings. */
    void attachRates (juce::AudioProcessorValueTreeState& parameterState, const juce::String& mode1Prefix, const juce::String& mode2Prefix);

    /** Replaces the tree with a new "steprate" tree: every step ID 1.0 and box 0.5, as doubles. */
    void buildDefaultState();

    /** Shows the selectors when `rateMode` is 0, the boxes when it is 1, neither otherwise. */
    void setRateMode();

    /** Rotates the window's box values and selector IDs together by one step: direction other
        than 0 later (the last comes first), 0 earlier. Nothing for a negative size. */
    void rotateRates (int direction, int start, int size);

    /** Steps of the window (start + j) mod 16 at alpha 1, the rest at 0.25; all stay enabled. */
    void showStepWindow (int start, int size);

    /** The panel's "steprate" tree, brought up to date (ID 0 for a selector showing nothing). */
    juce::ValueTree& getState() override;

    /** Shares `tree` and sets every step from it with notification. An ID outside 1..26, or
        missing, selects "Slave" (1); a missing or non-finite box value reads 0.5. An invalid tree
        changes nothing more. */
    void setState (const juce::ValueTree& tree) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

    [[nodiscard]] juce::ComboBox& getRateMenu (int index) noexcept { return rateMenus[(size_t) index]; }
    [[nodiscard]] juce::Slider& getRateSlider (int index) noexcept { return rateSliders[(size_t) index]; }
    [[nodiscard]] juce::Rectangle<int> getStepRect (int index) const noexcept { return stepRects[(size_t) index]; }
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    /** "Slave", "1/64", "1/32T", ... "4/1": item ID = position + 1. */
    [[nodiscard]] static const juce::StringArray& getRateTexts();

    /** 0: mode 1 (selectors), 1: mode 2 (boxes); the editor writes it, then calls setRateMode. */
    int rateMode = 0;

private:
    KaModule_CLAF_FlatMenu menuLookAndFeel;
    KaModule_CLAF_NumbBoxSlider numberBoxLookAndFeel;
    std::array<juce::ComboBox, numSteps> rateMenus;
    std::array<juce::Slider, numSteps> rateSliders;
    std::unique_ptr<KaParamBinder> binder; // after the controls: the attachments go first
    std::array<juce::Rectangle<int>, numSteps> stepRects;
    juce::ValueTree stateTree;
    const juce::Identifier treeType{ "steprate" };
    const juce::String mode1Prefix{ "rate_mode1_step" }, mode2Prefix{ "rate_mode2_step" };
    static constexpr float mode1Default = 1.0f, mode2Default = 0.5f;
    std::array<float, 4 * numSteps> scratchValues{};
    std::array<int, 4 * numSteps> scratchIds{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepLfo_StepRatePanel)
};
