#pragma once

#include "KaCLAF_Base.h"

/** The step sequencer's run-direction segments: joined segments, rounded only at outer corners,
    filled with the state's colour and outlined in the on colour, with the direction text.
*/
class KaModule_CLAF_SeqDirButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_SeqDirButton() = default;
    ~KaModule_CLAF_SeqDirButton() override = default;

    /** The passed colour (more saturated with focus, half alpha when disabled, contrasted while
        hovered or down) fills the segment; the outline is the on colour at alpha 0xb3 when
        highlighted, else 0x54. A button of 1 pixel or less draws nothing. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Text-on colour when on, else text-off, at the em height int (0.7 x (height - 2)). */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_SeqDirButton)
};
