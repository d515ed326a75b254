#pragma once

#include "KaCLAF_Base.h"

/** The editor's tooltip bar: a one-line label filled in its background colour, its text in "Bold"
    at a point height of roundToInt (0.8 x height), with the label's own justification.
*/
class KaCLAF_TooltipLabel : public KaCLAF_Base
{
public:
    KaCLAF_TooltipLabel() = default;
    ~KaCLAF_TooltipLabel() override = default;

    /** Fill in backgroundColourId, text in textColourId inside the bounds less 1 pixel all round,
        squeezed down to 0.1 of its width before it is shortened. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

    /** The label's own font. */
    juce::Font getLabelFont (juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_TooltipLabel)
};
