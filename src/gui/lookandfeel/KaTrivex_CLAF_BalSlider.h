#pragma once

#include "KaCLAF_Base.h"

/** The Dual page's balance slider: the name centred at the top between the end captions "F1" and
    "F2", a horizontal line across the travel and a triangle under it pointing up at the value. A
    disabled slider looks the same. Geometry is cached for one drawing size. Message thread only.
*/
class KaTrivex_CLAF_BalSlider : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_BalSlider() = default;
    ~KaTrivex_CLAF_BalSlider() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** Drawing size the cached geometry was built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

    /** Line thickness: 0.15 x drawing height, at most 5. */
    [[nodiscard]] float getLineThickness() const noexcept { return lineThickness; }

    /** Top strip of the slider holding the name and the end captions. */
    [[nodiscard]] juce::Rectangle<int> getTextStrip() const noexcept { return textStrip; }

    [[nodiscard]] juce::Line<float> getLine() const noexcept { return { lineStartX, lineStartY, lineEndX, lineEndY }; }

private:
    void buildGeometry (int x, int width, int height, int sliderWidth, int sliderHeight);

    int cachedWidth = 0, cachedHeight = 0;
    float lineThickness = 0.0f;
    juce::Rectangle<int> sliderBounds, textStrip;
    float lineStartX = 0.0f, lineStartY = 0.0f;
    float lineEndX = 0.0f, lineEndY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_BalSlider)
};
