#pragma once

#include "KaModule_CLAF_KnobBase.h"

/** The modulation editors' rotary knob: a fixed track ring open at the bottom, a value arc from the
    rotary start angle, a round cap with a bar pointer, the component name as caption above, and
    four corner brackets while the enabled knob is hovered or dragged. Colours come from the
    slider's colour IDs. Geometry is cached for one drawing size. Message thread only.
*/
class KaModule_CLAF_Knob1 : public KaModule_CLAF_KnobBase
{
public:
    KaModule_CLAF_Knob1() = default;
    ~KaModule_CLAF_Knob1() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** Size the cached geometry was built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

private:
    void buildGeometry (int x, int y, int width, int height, const juce::Slider&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_Knob1)
};
