#pragma once

#include "KaStepRowLayout.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_StepOnOffButton.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <array>
#include <memory>

/** The row of 16 step on/off switches under the steps of both step editors. A press toggles the
    switch under the pointer, a drag toggles every further switch the pointer enters (leaving the
    switches and coming back counts as entering again). Switches outside the step window are
    faded, never disabled. Keeps the editor-state tree "steponoff" ("onoff_step1" .. "onoff_step16",
    1 on, 0 off). Message thread only. */
class KaStepSEQ_StepOnOffPanel : public kaModulator_GuiCommon
{
public:
    static constexpr int numSteps = KaStepRowLayout::numSteps;

    KaStepSEQ_StepOnOffPanel();
    ~KaStepSEQ_StepOnOffPanel() override;

    /** Binds switch k (1..16) to idPrefix + k ("m1_sseq_on", "m2_slfo_on", ...); a later call
        replaces the bindings. */
    void attachButtons (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix);

    /** Switches of the window (start + j) mod 16, j = 0..size, at alpha 1, the rest at 0.25; all
        stay enabled. start and size are taken within 0..15. */
    void setWindow (int start, int size);

    /** Rotates the window's states by one step: direction 1 later (the last comes first), 0
        earlier; the switches are set with notification so their parameters follow. */
    void rotateStates (int direction, int start, int size);

    /** The panel's "steponoff" tree, brought up to date. */
    juce::ValueTree& getState() override;

    /** Shares `tree` and switches each step from "onoff_step" + k (a missing one means on), with
        notification. A tree of any type is accepted; an invalid one changes nothing more. */
    void setState (const juce::ValueTree& tree) override;

    /** Replaces the tree with a new "steponoff" tree, every step 1. */
    void buildDefaultState();

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

    [[nodiscard]] juce::TextButton& getSwitch (int index) noexcept { return switches[(size_t) index]; }
    [[nodiscard]] juce::Rectangle<int> getStepRect (int index) const noexcept { return stepRects[(size_t) index]; }

    /** The bindings of the last attachButtons call (null before the first). */
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

private:
    juce::TextButton* switchAt (juce::Point<int> position);

    KaModule_CLAF_StepOnOffButton onOffLookAndFeel;
    std::array<juce::TextButton, numSteps> switches;
    std::unique_ptr<KaParamBinder> binder; // after the switches: the attachments go first
    juce::TextButton* lastSwitch = nullptr;
    std::array<juce::Rectangle<int>, numSteps> stepRects;
    juce::ValueTree state;
    const juce::Identifier stateType{ "steponoff" };
    const juce::String propertyPrefix{ "onoff_step" };
    static constexpr int defaultState = 1;
    std::array<bool, 64> scratch{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepSEQ_StepOnOffPanel)
};
