#pragma once

#include "KaCLAF_Base.h"

/** The effect panel's flat parameter knob: a thick track arc, a thumb disc (hovered) or ring with
    a bar pointer, a value arc while enabled, a caption above ("----" while disabled) and corner
    marks while the enabled knob is hovered or dragged. One instance draws a panel's four knobs;
    geometry is cached for one drawing size. Message thread only.
*/
class KaTrivex_CLAF_FlatKnob : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_FlatKnob() = default;
    ~KaTrivex_CLAF_FlatKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** Drawing size the cached geometry was built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

    [[nodiscard]] float getKnobRadius() const noexcept { return knobRadius; }
    [[nodiscard]] juce::Point<float> getKnobCentre() const noexcept { return { knobCentreX, knobCentreY }; }
    [[nodiscard]] juce::Rectangle<float> getThumbArea() const noexcept { return thumbArea; }
    [[nodiscard]] const juce::Path& getTrackOutline() const noexcept { return trackOutline; }
    [[nodiscard]] const juce::Path& getCornerMarks() const noexcept { return cornerMarks; }
    [[nodiscard]] float getPointerLength() const noexcept { return pointerLength; }
    [[nodiscard]] float getPointerThickness() const noexcept { return pointerThickness; }

    /** Top strip of the slider that holds the caption. */
    [[nodiscard]] juce::Rectangle<int> getCaptionStrip() const noexcept;

private:
    void buildGeometry (int x, int y, int width, int height, int sliderWidth, int sliderHeight);

    int cachedWidth = 0, cachedHeight = 0;
    float knobRadius = 0.0f;
    float knobCentreX = 0.0f, knobCentreY = 0.0f;
    juce::Rectangle<int> sliderBounds;
    juce::Rectangle<float> thumbArea;
    juce::Path trackOutline, cornerMarks;
    float pointerLength = 0.0f, pointerThickness = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_FlatKnob)
};
