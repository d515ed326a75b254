#pragma once

#include "KaCLAF_Base.h"

/** Draws the shaded knob cap whose outline is the circle `capOutline`, centred in `knobColour`
    darkened by 0.13, over a soft drop shadow. Shared by the normal and bipolar knobs. */
void paintKnobCap (juce::Graphics& g, const juce::Path& capOutline, juce::Colour knobColour);

/** Where a filter-side knob sits in its slider: the caption strip on top, the knob area below a
    small gap, the knob's radius and centre, and the frame its hover brackets follow. Shared by the
    normal and bipolar knobs. */
struct KaKnobFrame
{
    /** The layout for a slider drawn at `x` with the given width and height. */
    [[nodiscard]] static KaKnobFrame compute (int x, int width, int height) noexcept;

    juce::Rectangle<int> captionArea;
    int knobTop = 0, knobHeight = 0;
    float radius = 0.0f, centreX = 0.0f, centreY = 0.0f;
    juce::Rectangle<float> bracketArea;
    float bracketThickness = 1.0f;
};

/** The filter section's standard rotary knob: fixed 270-degree track ring, dark discs, shaded cap,
    rotating pointer, caption above (or the filter-type letters for "SVF_MODE"), and corner brackets
    while the enabled knob is hovered or dragged. Geometry is cached for one width and height.
*/
class KaTrivex_CLAF_NormalKnob : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_NormalKnob() = default;
    ~KaTrivex_CLAF_NormalKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** Size the cached geometry was built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

    [[nodiscard]] float getKnobRadius() const noexcept { return knobRadius; }
    [[nodiscard]] juce::Point<float> getKnobCentre() const noexcept { return { knobCentreX, knobCentreY }; }
    [[nodiscard]] juce::Rectangle<int> getCaptionArea() const noexcept { return captionArea; }
    [[nodiscard]] float getBracketThickness() const noexcept { return bracketThickness; }

private:
    void buildGeometry (int x, int width, int height);

    int cachedWidth = 0, cachedHeight = 0;
    float knobRadius = 0.0f;
    float knobCentreX = 0.0f, knobCentreY = 0.0f;
    float arcX = 0.0f, arcY = 0.0f;
    float arcDiameter = 0.0f;
    const float trackInnerProportion = 0.93f;
    float bracketThickness = 1.0f;
    juce::Rectangle<int> sliderBounds;
    juce::Path trackPath, capPath, pointerPath, pointerOutlinePath, bracketPath;
    juce::Rectangle<float> outerDiscArea, innerDiscArea;
    juce::Rectangle<int> captionArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_NormalKnob)
};
