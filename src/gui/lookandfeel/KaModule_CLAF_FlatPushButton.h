#pragma once

#include "KaCLAF_Base.h"

/** The step editors' momentary buttons (shift arrows, randomise and clear): a square outline that
    turns opaque under the mouse and a fill while pressed; "<" and ">" as chevrons, other texts bold.
*/
class KaModule_CLAF_FlatPushButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_FlatPushButton() = default;
    ~KaModule_CLAF_FlatPushButton() override = default;

    /** Filled in the on colour while down; always outlined in the on colour, at alpha 0.35 unless
        highlighted. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Text-on colour while the button is held down, else text-off: the chevron, or the text at the
        em height 0.85 x (height - 2). */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_FlatPushButton)
};
