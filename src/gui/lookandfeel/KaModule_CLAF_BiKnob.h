#pragma once

#include "KaCLAF_Base.h"

/** The modulation editors' centre-zero rotary knob: the track split by a gap at twelve o'clock, a
    value arc growing from the gap towards the pointer, a small triangle marking the centre, side
    labels by component name under the knob and the name as caption above. Cap, pointer, hover
    brackets and colours follow KaModule_CLAF_Knob1; the area is always filled black. Geometry is
    cached for one drawing size. Message thread only.
*/
class KaModule_CLAF_BiKnob : public KaCLAF_Base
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

    /** The cap square (side 0 when the track is too narrow for one). */
    [[nodiscard]] juce::Rectangle<float> getCapArea() const noexcept { return capArea; }

    /** Where the side labels are drawn: the bottom 15 % of the slider less its last row. */
    [[nodiscard]] juce::Rectangle<int> getLabelStrip() const noexcept { return labelStrip; }

private:
    void buildGeometry (int x, int y, int width, int height, const juce::Slider&);

    int cachedWidth = 0, cachedHeight = 0;
    float radius = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    juce::Rectangle<int> sliderBounds;
    juce::Rectangle<float> capArea;
    juce::Rectangle<int> labelStrip;
    juce::Path trackPath, bracketPath, centreMarker;
    float pointerLength = 0.0f, pointerThickness = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_BiKnob)
};
