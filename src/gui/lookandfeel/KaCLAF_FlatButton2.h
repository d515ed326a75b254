#pragma once

#include "KaCLAF_Base.h"

/** Dark framed pill with a filled inner face: the unit select, routing, "Limiter" and "Bypass"
    buttons. Reads the four TextButton colour IDs of the button it draws.
*/
class KaCLAF_FlatButton2 : public KaCLAF_Base
{
public:
    KaCLAF_FlatButton2() = default;
    ~KaCLAF_FlatButton2() override = default;

    /** Frame, inner face in the button (on) colour, inner outline; a lighter outline on hover. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Bold text, 0.52 of the inner face's height, fitted into the face of the button drawn last. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Inner face margin for a button `height` pixels high: max (0.09 x height, 1). */
    [[nodiscard]] static float marginFor (float height) noexcept { return juce::jmax (0.09f * height, 1.0f); }

    [[nodiscard]] juce::Rectangle<float> getFrameArea() const noexcept { return frameArea; }
    [[nodiscard]] juce::Rectangle<float> getInnerArea() const noexcept { return innerArea; }

private:
    // Rewritten by every background paint; JUCE paints the background before the text.
    juce::Rectangle<float> frameArea, innerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_FlatButton2)
};
