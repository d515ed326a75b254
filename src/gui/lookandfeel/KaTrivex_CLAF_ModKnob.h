#pragma once

#include "KaCLAF_Base.h"

/** The small modulation-depth knob beside a modulatable knob: a ring split into a left and a right
    half, a value arc growing from 12 o'clock into the left half below 0.5 and into the right half
    above, the knob's name in the middle, and corner marks while the enabled knob is hovered or
    dragged. One instance draws both depth knobs of a panel; its geometry is cached for one width
    and height. Message thread only.
*/
class KaTrivex_CLAF_ModKnob : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_ModKnob() = default;
    ~KaTrivex_CLAF_ModKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** Start and end of the value arc (radians, clockwise from 12 o'clock). */
    struct ArcAngles
    {
        float from = 0.0f, to = 0.0f;
    };

    /** Angles (radians, clockwise from 12 o'clock) of the value arc for a position 0..1 between
        the given rotary angles: it starts 0.1 rad from 12 o'clock, inside the ring's top gap. */
    [[nodiscard]] static ArcAngles valueArcAngles (float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle) noexcept;

    /** Drawing size the cached geometry was built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

    [[nodiscard]] float getRadius() const noexcept { return radius; }
    [[nodiscard]] juce::Point<float> getCentre() const noexcept { return { centreX, centreY }; }
    [[nodiscard]] juce::Rectangle<float> getArcBox() const noexcept { return { arcX, arcY, arcSide, arcSide }; }
    [[nodiscard]] juce::Rectangle<int> getLabelArea() const noexcept { return labelArea; }
    [[nodiscard]] float getMarkThickness() const noexcept { return markThickness; }
    [[nodiscard]] const juce::Path& getCornerMarks() const noexcept { return cornerMarks; }

private:
    void buildGeometry (int x, int y, int width, int height, int sliderWidth, int sliderHeight);

    const float leftSegmentStart = 1.05f * juce::MathConstants<float>::pi, leftSegmentEnd = 1.95f * juce::MathConstants<float>::pi;
    const float rightSegmentStart = 2.05f * juce::MathConstants<float>::pi, rightSegmentEnd = 2.95f * juce::MathConstants<float>::pi;
    const float ringProportion = 0.74f;
    float markThickness = 0.0f;
    int cachedWidth = 0, cachedHeight = 0;
    float radius = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    float arcX = 0.0f, arcY = 0.0f, arcSide = 0.0f;
    juce::Path ringPath, cornerMarks;
    juce::Rectangle<int> sliderBounds, labelArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_ModKnob)
};
