#pragma once

#include <juce_core/juce_core.h>

/** Names of the 18 effect types and the captions of their four knobs, four buttons and mix control.
    One instance per process, held through `juce::SharedResourcePointer<KaFxLib_FxTypeInfo>`.
    "---" marks an unused control; button captions are keys ("sync", "lphp", "offon", "sprd",
    "width", "+-") that the button look draws as word pairs. Read-only after construction. */
class KaFxLib_FxTypeInfo
{
public:
    static constexpr int numTypes = 18;

    KaFxLib_FxTypeInfo();

    juce::String typeNames[numTypes];
    juce::String knobLabels[numTypes * 4];   // type x 4 + knob 0..3
    juce::String buttonLabels[numTypes * 4]; // type x 4 + button 0..3
    juce::String mixLabels[numTypes];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_FxTypeInfo)
};
