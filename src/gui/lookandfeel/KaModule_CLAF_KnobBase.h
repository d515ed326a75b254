#pragma once

#include "KaCLAF_Base.h"

/** What the modulation editors' rotary knobs share: the cached geometry of one drawing size, the
    cap with its bar pointer and hover brackets, and the name as caption above. Each knob builds
    its own track and draws its own value. Message thread only.
*/
class KaModule_CLAF_KnobBase : public KaCLAF_Base
{
public:
    ~KaModule_CLAF_KnobBase() override = default;

    /** The cap square (side 0 when the track is too narrow for one). */
    [[nodiscard]] juce::Rectangle<float> getCapArea() const noexcept { return capArea; }

protected:
    KaModule_CLAF_KnobBase() = default;

    /** Stores the drawing size and the slider's bounds, and places the centre and radius. */
    void beginGeometry (int x, int y, int width, int height, const juce::Slider&);

    /** Brackets, cap and pointer sizes; needs `trackPath` built first. */
    void finishGeometry();

    /** The track, cap and pointer at `angle`, hovered or not. */
    void drawTrackCapAndPointer (juce::Graphics&, juce::Slider&, float angle) const;

    /** The slider's name centred in the strip above the knob. */
    void drawCaption (juce::Graphics&, const juce::Slider&) const;

    int cachedWidth = 0, cachedHeight = 0;
    float radius = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    juce::Rectangle<int> sliderBounds;
    juce::Rectangle<float> capArea;
    juce::Path trackPath, bracketPath;
    float pointerLength = 0.0f, pointerThickness = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_KnobBase)
};
