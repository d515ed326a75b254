#pragma once

#include "KaCLAF_Base.h"

/** The step on/off toggles: a rounded block in the on or the button colour, no text. Only the
    toggle state counts; hover and press change nothing.
*/
class KaModule_CLAF_StepOnOffButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_StepOnOffButton() = default;
    ~KaModule_CLAF_StepOnOffButton() override = default;

    /** The whole button as a rounded rectangle (corner 3). */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Draws nothing. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_StepOnOffButton)
};
