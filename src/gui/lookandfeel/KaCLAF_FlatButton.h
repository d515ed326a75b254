#pragma once

#include "KaCLAF_Base.h"

/** Outlined rounded selector button with bold centred text, squared where buttons join: the
    filter section's selectors and the randomiser's buttons.
*/
class KaCLAF_FlatButton : public KaCLAF_Base
{
public:
    KaCLAF_FlatButton() = default;
    ~KaCLAF_FlatButton() override = default;

    /** Outline only (no face): 30 % alpha when disabled, contrasted when hovered or pressed, a
        second outline in the on colour while hovered. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Bold text at a text-dependent share of the height; off text lightens under the mouse. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Font height factor for a button text: 0.67 for the effect unit texts, 0.63 for "Mod Depth"
        and "FX Type", 0.65 for "Mode 1".."Mode 3", else 0.6 (exact comparison). */
    [[nodiscard]] static float fontFactorFor (const juce::String& buttonText) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_FlatButton)
};
