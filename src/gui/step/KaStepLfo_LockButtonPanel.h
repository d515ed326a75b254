#pragma once

#include "KaStepRowLayout.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_LockButton.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <array>
#include <memory>

/** The row of 16 step locks under the steps of a step editor. A locked step is spared by its
    editor's randomise, clear and wave painting; what a lock protects is the editor's business.
    A press toggles the lock under the pointer, a drag toggles each further lock once as the
    pointer enters it. Locks outside the step window are faded, never disabled. Keeps the
    editor-state tree "steplock" ("lock_step1" .. "lock_step16", bools). Message thread only. */
class KaStepLfo_LockButtonPanel : public kaModulator_GuiCommon
{
public:
    static constexpr int numSteps = KaStepRowLayout::numSteps;

    KaStepLfo_LockButtonPanel();
    ~KaStepLfo_LockButtonPanel() override;

    /** Gives lock k (0..15) the component ID "lock" + (k + 1) and `listener` (when not null), so
        the editor hears every change of a lock as a click on "lock1" .. "lock16". */
    void addLockListener (juce::Button::Listener* listener);

    /** Binds lock k (0..15) to idPrefix + (k + 1) ("m1_slfo_lk", "m2_sseq_lk", ...); a later call
        replaces the bindings. */
    void attachLocks (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix);

    /** Locks of the window (start + j) mod 16, j = 0..size, at alpha 1, the rest at 0.25; all stay
        enabled. start and size are taken within 0..15. */
    void showStepWindow (int start, int size);

    /** Rotates the window's locks by one step: later (the last comes first) or earlier; each is set
        with notification, so parameters and listeners follow. */
    void rotateLocks (bool towardLater, int start, int size);

    /** The panel's "steplock" tree, brought up to date. */
    juce::ValueTree& getState() override;

    /** Shares `tree` and sets each lock from "lock_step" + k (missing: unlocked), with
        notification. A tree of any type is accepted; an invalid one changes nothing more. */
    void setState (const juce::ValueTree& tree) override;

    [[nodiscard]] bool isLocked (int index) const noexcept { return juce::isPositiveAndBelow (index, numSteps) && toggles[(size_t) index].getToggleState(); }

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

    [[nodiscard]] juce::TextButton& getLock (int index) noexcept { return toggles[(size_t) index]; }
    [[nodiscard]] juce::Rectangle<int> getStepRect (int index) const noexcept { return stepRects[(size_t) index]; }

    /** The bindings of the last attachLocks call (null before the first). */
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    static const char* const tooltipText;

private:
    void buildDefaultState();
    juce::TextButton* lockAt (juce::Point<int> position);

    KaModule_CLAF_LockButton lockLookAndFeel;
    std::array<juce::TextButton, numSteps> toggles;
    std::unique_ptr<KaParamBinder> binder; // after the toggles: the attachments go first
    juce::TextButton* currentToggle = nullptr;
    std::array<juce::Rectangle<int>, numSteps> stepRects;
    juce::ValueTree lockTree;
    const juce::Identifier treeType{ "steplock" };
    const juce::String propertyPrefix{ "lock_step" };
    static constexpr int defaultLock = 0;
    std::array<bool, 2 * numSteps> scratch{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaStepLfo_LockButtonPanel)
};
