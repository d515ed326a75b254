#pragma once

#include "KaCLAF_Base.h"

/** The step LFO's step-rate mode switch: one toggle drawn as two joined segments "0" and "1", the
    one matching the toggle state filled, the other outlined. The button's own text is not drawn.
*/
class KaModule_CLAF_StepRateModeButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_StepRateModeButton() = default;
    ~KaModule_CLAF_StepRateModeButton() override = default;

    /** Fills the active segment in the on colour and outlines the other, in the on colour while the
        mouse is over the button, else in the button colour. Nothing for a button too small. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** "0" and "1" centred in their segments, the active one in the text-on colour. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** The two segments of a button `width` x `height`; false (and nothing written) when it is
        too small for them (half the width or the height not above 1). */
    static bool segmentsFor (int width, int height, juce::Rectangle<float>& left, juce::Rectangle<float>& right) noexcept;

    /** Where a segment's label goes: its bounds to whole pixels, less the top row. */
    [[nodiscard]] static juce::Rectangle<int> textAreaFor (juce::Rectangle<float> segment) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_StepRateModeButton)
};
