#pragma once

#include "KaCLAF_Base.h"

/** The envelope editor's push buttons: a thin outline, rounded only at outer corners, that turns
    opaque under the mouse and fills while pressed or on, with the text or, for "<" and ">", a
    chevron. The preset row and the point row differ only in the rest outline's alpha and the
    chevron's margin.
*/
class KaModule_CLAF_ArrowPushButtonBase : public KaCLAF_Base
{
public:
    /** `restAlpha`: alpha byte of the outline when not highlighted; `iconMargin`: share of
        (height - 2) kept free above and below the chevron. */
    KaModule_CLAF_ArrowPushButtonBase (juce::uint8 restAlpha, float iconMargin) noexcept
        : outlineAlpha (restAlpha)
        , chevronMargin (iconMargin)
    {
    }
    ~KaModule_CLAF_ArrowPushButtonBase() override = default;

    /** Fill in the on colour while down or on; outline in the on colour while highlighted, else in
        the button colour at the rest alpha. A button of 1 pixel or less draws nothing. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Text-on colour while held down or on, else text-off: the chevron, or the bold text at the em
        height 0.65 x (height - 2). */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    [[nodiscard]] juce::uint8 getOutlineAlpha() const noexcept { return outlineAlpha; }
    [[nodiscard]] float getChevronMargin() const noexcept { return chevronMargin; }

private:
    const juce::uint8 outlineAlpha;
    const float chevronMargin;

    // Rebuilt at every background paint; a member so that clearing it keeps its storage.
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_ArrowPushButtonBase)
};
