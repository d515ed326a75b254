#pragma once

#include "KaCLAF_Base.h"

/** The modulation editors' flat text button (the LFO editor's "Sync"): a black square under a
    filled rounded face, squared where buttons join, outlined in the on colour while hovered, with
    the button text centred in "Roboto Bold". Nothing is cached. Message thread only.
*/
class KaModule_CLAF_FlatButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_FlatButton() = default;
    ~KaModule_CLAF_FlatButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** The text, off colour brightened by 0.7 while the mouse is over the button. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** The flat background both modulator button looks share: black, then the face in
        `backgroundColour` (saturation x 1.3 when focused, alpha halved when disabled, contrasted by
        0.2 pressed or 0.1 highlighted), then while highlighted an outline in the button-on colour at
        alpha 0xb3. Buttons 1 pixel or less across get the black alone. */
    static void paintFlatBackground (juce::Graphics&, juce::Button&, juce::Colour backgroundColour, bool highlighted, bool down);

    /** Text colour: on colour when toggled on, else the off colour, brightened by 0.7 when `over`. */
    [[nodiscard]] static juce::Colour textColourFor (const juce::Button&, bool over);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_FlatButton)
};
