#pragma once

#include "KaCLAF_Base.h"

/** The base-colour chooser's swatch: a rounded rectangle filled with a radial gradient of the
    button colour under a faint white outline. Never draws text.
*/
class KaCLAF_ColorButton : public KaCLAF_Base
{
public:
    KaCLAF_ColorButton() = default;
    ~KaCLAF_ColorButton() override = default;

    /** Radial gradient from the centre (button colour brightened by 0.1, or by 1.0 when
        highlighted) to (w / 2, 1.1 w) (brightened by 0.1 at alpha 0x08), white outline at 0x4c. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Draws nothing. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_ColorButton)
};
