#pragma once

#include "KaCLAF_Base.h"

/** Section titles ("LFO", "EQ", "Input" ...) and the crossover read-outs: a 1-pixel frame in the
    label's background colour and the text centred in "Medium" at a point height of 0.6 x the
    label's height ("Randomizer" at 0.49 x), whatever the label's own justification.
*/
class KaTrivex_CLAF_SectionLabel : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_SectionLabel() = default;
    ~KaTrivex_CLAF_SectionLabel() override = default;

    /** Frame in backgroundColourId (never a fill), text in textColourId inside the label's border. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

    /** The label's own font. */
    juce::Font getLabelFont (juce::Label&) override;

    /** Point height of the title text for a label `height` pixels high: roundToInt (0.6 x height),
        or roundToInt (0.49 x height) for exactly "Randomizer". */
    [[nodiscard]] static float pointHeightFor (const juce::String& text, int height) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_SectionLabel)
};
