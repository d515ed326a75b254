#pragma once

#include "KaCLAF_Base.h"

/** The envelope editor's Sync toggle: an unfilled outline, rounded only at outer corners, in the on
    colour while on or under the mouse, and the button's text in the context's own typeface.
*/
class KaModule_CLAF_MPE_SyncButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_MPE_SyncButton() = default;
    ~KaModule_CLAF_MPE_SyncButton() override = default;

    /** Outline in the on colour while highlighted or on, else in the button colour. A button of
        1 pixel or less draws nothing. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Text-on colour while held down or on, else text-off, at the em height
        trunc (0.65 x (height - 2)), fitted into (2, 1, w - 4, h - 2). */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    // Rebuilt at every background paint; a member so that clearing it keeps its storage.
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_MPE_SyncButton)
};
