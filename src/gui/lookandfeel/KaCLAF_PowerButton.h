#pragma once

#include "KaCLAF_Base.h"

/** On/off switch drawn as a power symbol: a ring open at the top and a stem reaching into the
    opening, in the on colour or the off colour by toggle state; a frame in the on colour while the
    mouse is over it. No background, no text, no pressed look; nothing cached.
*/
class KaCLAF_PowerButton : public KaCLAF_Base
{
public:
    KaCLAF_PowerButton() = default;
    ~KaCLAF_PowerButton() override = default;

    /** Ring and stem in buttonOnColourId (on) or buttonColourId (off); when highlighted a 1-pixel
        frame in buttonOnColourId at alpha 0xb3. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Draws nothing. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** The ring for a button w x h: a band from 0.69 r to r = 0.45 w about the centre, open over
        0.4 pi at 12 o'clock. Empty (nothing to fill) for zero width. */
    [[nodiscard]] static juce::Path makeRingPath (int width, int height);

    /** The stem's rectangle for a button w x h: (int) (0.45 h) rows off the bottom and
        (int) (0.447 w) columns off each side. */
    [[nodiscard]] static juce::Rectangle<int> stemArea (int width, int height) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_PowerButton)
};
