#pragma once

#include "KaStepLfo_LockButtonPanel.h"
#include "KaStepLfo_StepPanel.h"
#include "KaStepRowLayout.h"
#include "KaStepSEQ_StepOnOffPanel.h"
#include "gui/modulation/kaModulator_GuiCommon.h"

#include <utility>

/** What the two step editors do alike with their control strips, lock rows and preset menus.
    Message thread only. */
struct KaStepEditorParts
{
    static constexpr int numSteps = KaStepRowLayout::numSteps;

    /** The step window from a strip's boxes: start and size, each within 0..15. */
    [[nodiscard]] static std::pair<int, int> getStepWindow (const juce::Slider& startBox, const juce::Slider& sizeBox);

    /** Calls `action (j)` for each step j of `window` that `locks` leaves unlocked, in window order. */
    template <typename Action>
    static void forUnlockedWindowSteps (std::pair<int, int> window, const KaStepLfo_LockButtonPanel& locks, Action&& action)
    {
        const auto [start, size] = window;
        for (int i = 0; i <= size; ++i)
        {
            const int j = (start + i) % numSteps;
            if (!locks.isLocked (j))
                action (j);
        }
    }

    /** True for the strip's start and size boxes, whose changes move the step window. */
    [[nodiscard]] static bool isWindowBox (const juce::Slider& slider);

    /** Copies a "lockN" button's state into `stepPanel`'s lock map, for steps the map holds. */
    static void followLockButton (const juce::String& id, bool toggled, KaStepLfo_StepPanel& stepPanel);

    /** Names the strip's value and on/off pairs and its arrows, and routes the menu button and
        arrows to `buttons` and the start and size boxes to `boxes`. */
    template <typename Strip>
    static void listenToStrip (Strip& strip, juce::Button::Listener* buttons, juce::Slider::Listener* boxes)
    {
        if (auto* menuButton = strip.getMenuButton())
            menuButton->addListener (buttons);
        strip.getStepValuePair().setIds (buttons, "stepval");
        strip.getOnOffPair().setIds (buttons, "steponoff");
        strip.getLeftArrow().setComponentID ("arrow_left");
        strip.getRightArrow().setComponentID ("arrow_right");
        strip.getLeftArrow().addListener (buttons);
        strip.getRightArrow().addListener (buttons);
        strip.getStartBox().addListener (boxes);
        strip.getSizeBox().addListener (boxes);
    }

    /** Switches each unlocked step of `window` on with probability 0.7, drawing from `random`. */
    static void randomiseOnOff (std::pair<int, int> window, const KaStepLfo_LockButtonPanel& locks, KaStepSEQ_StepOnOffPanel& onOff, juce::Random& random);

    /** Switches each unlocked step of `window` on. */
    static void resetOnOff (std::pair<int, int> window, const KaStepLfo_LockButtonPanel& locks, KaStepSEQ_StepOnOffPanel& onOff);

    /** Undoes `listenToStrip`'s hold on the start and size boxes. */
    template <typename Strip>
    static void stopListeningToStrip (Strip& strip, juce::Slider::Listener* boxes)
    {
        strip.getStartBox().removeListener (boxes);
        strip.getSizeBox().removeListener (boxes);
    }

    /** Shows `editor`'s preset menu at the strip's menu button (the editor when there is none)
        and hands the choice back to the editor while it still exists; the button drops its
        pressed look at once. */
    template <typename Editor>
    static void showPresetMenu (Editor& editor, KaDialogPort& dialogs, juce::DrawableButton* menuButton)
    {
        juce::Component& target = menuButton != nullptr ? static_cast<juce::Component&> (*menuButton) : editor;
        editor.showPopupMenu (dialogs, editor.buildPresetMenu(), target, [safeEditor = juce::Component::SafePointer<Editor> (&editor)] (int result)
                              {
                                  if (safeEditor != nullptr && result > 0)
                                      safeEditor->handleMenuResult (result, safeEditor.getComponent()); });
        if (menuButton != nullptr)
            menuButton->setState (juce::Button::buttonNormal);
    }
};
