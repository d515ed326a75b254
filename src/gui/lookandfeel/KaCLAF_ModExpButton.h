#pragma once

#include "KaCLAF_Base.h"

/** The menu bar's depth-curve toggle ("Mod Dep Exp"): a framed rectangle, filled in the on colour
    while on, with its text centred in "Bold" at 0.6 of the height.
*/
class KaCLAF_ModExpButton : public KaCLAF_Base
{
public:
    KaCLAF_ModExpButton() = default;
    ~KaCLAF_ModExpButton() override = default;

    /** On: filled in buttonOnColourId; off: filled in buttonColourId. Then a 0xff313131 frame and
        over it buttonOnColourId at alpha 0xd4 (highlighted) or 0x4a. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Text in textColourOnId / textColourOffId by toggle state, font height 0.6 x height. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_ModExpButton)
};
