#pragma once

#include "KaCLAF_Base.h"

/** The wave choice buttons of the LFO editor and the step wave selectors: the flat background of
    KaModule_CLAF_FlatButton with the button text drawn as the shape registry's wave icon of that
    name, stroked in a centred square; the text "Lock" is drawn as text. A text that names no icon
    draws nothing. The icon square and stroke width are cached for one button size. Message thread
    only.
*/
class KaModule_CLAF_LfoButton : public KaCLAF_Base
{
public:
    KaModule_CLAF_LfoButton() = default;
    ~KaModule_CLAF_LfoButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Square of side 0.85 x the shorter side, centred in the button last sized. */
    [[nodiscard]] juce::Rectangle<float> getIconArea() const noexcept { return iconArea; }

    /** Stroke width an icon starts from: max (0.09 x icon side, 1). */
    [[nodiscard]] float getStrokeWidth() const noexcept { return strokeWidth; }

private:
    void updateGeometry (const juce::Component&);

    int cachedWidth = 0, cachedHeight = 0;
    float strokeWidth = 1.0f;
    juce::Rectangle<float> buttonBounds, iconArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_LfoButton)
};
