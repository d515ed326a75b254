#pragma once

#include "KaCLAF_Base.h"

/** The effect panel's mix slider: a thick rounded track line with a value line and a round thumb
    in its lower part, the caption above ("D/W" reads "Dry / Wet"; "----" while disabled) and
    corner marks while the enabled slider is hovered or dragged. Geometry is cached for one drawing
    size. Message thread only.
*/
class KaCLAF_FxMixSlider : public KaCLAF_Base
{
public:
    KaCLAF_FxMixSlider() = default;
    ~KaCLAF_FxMixSlider() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** The caption a slider of this name shows when enabled (a disabled one shows "----"). */
    [[nodiscard]] static juce::String captionFor (const juce::String& name);

    /** Drawing size the cached geometry was built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

    /** Track, value line and thumb size: 0.17 x drawing height, at least 3. */
    [[nodiscard]] float getLineThickness() const noexcept { return lineThickness; }
    [[nodiscard]] juce::Rectangle<int> getCaptionStrip() const noexcept { return captionStrip; }
    [[nodiscard]] juce::Line<float> getTrackLine() const noexcept { return trackLine; }
    [[nodiscard]] const juce::Path& getCornerMarks() const noexcept { return cornerMarks; }

private:
    void buildGeometry (int x, int y, int width, int height, int sliderWidth, int sliderHeight);

    int cachedWidth = 0, cachedHeight = 0;
    float lineThickness = 0.0f;
    juce::Rectangle<int> captionStrip;
    juce::Line<float> trackLine;
    juce::Path cornerMarks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_FxMixSlider)
};
