#pragma once

#include "KaCLAF_Base.h"

/** The step editors' "Lock" toggles: text only, in the text-on colour when locked. */
class KaModule_CLAF_LockButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_LockButton() = default;
    ~KaModule_CLAF_LockButton() override = default;

    /** Draws nothing: the row behind shows through. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Bold text at the em height int (1.3 x (height - 2)), fitted into (2, 1, w - 4, h - 2). */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_LockButton)
};
