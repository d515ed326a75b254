#pragma once

#include "KaCLAF_Base.h"

/** The randomiser's six range captions: filled in the label's background colour, text centred in
    "Bold" at a point height of 0.63 x the label's height. One instance per process, held by the
    randomiser panels through a `juce::SharedResourcePointer`.
*/
class KaTrivex_CLAF_RndParamLabel : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_RndParamLabel() = default;
    ~KaTrivex_CLAF_RndParamLabel() override = default;

    /** Fill in backgroundColourId, text in textColourId over the whole label. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_RndParamLabel)
};
