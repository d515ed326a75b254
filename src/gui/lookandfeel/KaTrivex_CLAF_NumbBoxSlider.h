#pragma once

#include "KaCLAF_Base.h"

/** Draws a rotary slider as a small value box: a dark rectangle, the value as centred text in the
    format its component name selects, and corner brackets that brighten and thicken while the box
    is hovered or dragged. The name "Smth" gets a black box with a thin outline only while hovered.
    The bracket geometry is cached for one width and height. Message thread only.
*/
class KaTrivex_CLAF_NumbBoxSlider : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_NumbBoxSlider() = default;
    ~KaTrivex_CLAF_NumbBoxSlider() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** What a box shows: its text and the font's point height as a share of the box height. */
    struct Display
    {
        juce::String text;
        float pointHeightPerBoxHeight = 0.65f;
    };

    /** The text of a box named `name` (exact, case-sensitive) at slider value `value` (0..1);
        names outside the format table show themselves. */
    [[nodiscard]] static Display displayFor (const juce::String& name, double value);

    /** Size the cached brackets were built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

    /** Base stroke width of the brackets (x 1.8 while hovered). */
    [[nodiscard]] float getBracketThickness() const noexcept { return bracketThickness; }
    [[nodiscard]] const juce::Path& getBracketPath() const noexcept { return bracketPath; }

    /** Number of bracket builds so far. */
    [[nodiscard]] int getNumGeometryBuilds() const noexcept { return numGeometryBuilds; }

private:
    void buildGeometry (int width, int height, int sliderWidth, int sliderHeight);

    int cachedWidth = 0, cachedHeight = 0;
    juce::Rectangle<int> sliderBounds;
    juce::Path bracketPath;
    float bracketThickness = 0.0f;
    int numGeometryBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_NumbBoxSlider)
};
