/*
 * Static helpers shared by the step editors: reading the clamped step window, recognising the
 * window boxes, mirroring lock buttons into the lock map, and setting on/off switches over
 * unlocked window steps.
 */
#include "KaStepEditorParts.h"

std::pair<int, int> KaStepEditorParts::getStepWindow (const juce::Slider& startBox, const juce::Slider& sizeBox)
{
    // Each value is truncated, then clamped to 0..numSteps - 1, so -2.7 becomes -2 and then 0, and
    // the window never points past the last step.
    return { juce::jlimit (0, numSteps - 1, (int) startBox.getValue()),
             juce::jlimit (0, numSteps - 1, (int) sizeBox.getValue()) };
}

bool KaStepEditorParts::isWindowBox (const juce::Slider& slider)
{
    const auto id = slider.getComponentID();
    return id == "stepstart" || id == "stepsize";
}

void KaStepEditorParts::followLockButton (const juce::String& id, bool toggled, KaStepLfo_StepPanel& stepPanel)
{
    // Lock buttons click on every change of their parameter too, so the map follows presets,
    // the host and rotations.
    const auto step = id.fromFirstOccurrenceOf ("lock", false, false);
    if (stepPanel.lockFlags.contains (step))
        stepPanel.lockFlags.set (step, toggled);
}

void KaStepEditorParts::randomiseOnOff (std::pair<int, int> window, const KaStepLfo_LockButtonPanel& locks, KaStepSEQ_StepOnOffPanel& onOff, juce::Random& random)
{
    forUnlockedWindowSteps (window, locks, [&] (int j)
                            { onOff.getSwitch (j).setToggleState (random.nextFloat() > 0.3f, juce::sendNotificationSync); });
}

void KaStepEditorParts::resetOnOff (std::pair<int, int> window, const KaStepLfo_LockButtonPanel& locks, KaStepSEQ_StepOnOffPanel& onOff)
{
    forUnlockedWindowSteps (window, locks, [&] (int j)
                            { onOff.getSwitch (j).setToggleState (true, juce::sendNotificationSync); });
}
