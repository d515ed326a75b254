#pragma once

#include "KaModule_CLAF_KnobBase.h"

/** The modulation editors' centre-zero rotary knob: the track split by a gap at twelve o'clock, a
    value arc growing from the gap towards the pointer, a small triangle marking the centre, side
    labels by component name under the knob and the name as caption above. Cap, pointer, hover
    brackets and colours follow KaModule_CLAF_Knob1; the area is always filled black. Geometry is
    cached for one drawing size. Message thread only.
*/
class KaModule_CLAF_BiKnob : public KaModule_CLAF_KnobBase
{
public:
    KaModule_CLAF_BiKnob() = default;
    ~KaModule_CLAF_BiKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The side labels for a component name (exact, case-sensitive): "L"/"R" for "Pan", "-"/"+" for
        "Width", "Low", "Mid", "High", "Gain", "Input" and "Output", none (empty) otherwise. */
    struct SideLabels
    {
        juce::String left, right;
        float fontHeightPerStripHeight = 0.0f;
    };
    [[nodiscard]] static SideLabels sideLabelsFor (const juce::String& name);

    /** Where the side labels are drawn: the bottom 15 % of the slider less its last row. */
    [[nodiscard]] juce::Rectangle<int> getLabelStrip() const noexcept { return labelStrip; }

private:
    void buildGeometry (int x, int y, int width, int height, const juce::Slider&);

    juce::Rectangle<int> labelStrip;
    juce::Path centreMarker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_BiKnob)
};
