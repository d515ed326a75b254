#pragma once

#include "KaCLAF_Base.h"

/** The filter section's centre-zero knob (pan, level, offset, width, dry/wet, EQ, input and output
    level): a track ring split at 12 o'clock, a centre mark in the accent colour, dark discs, the
    shared shaded cap, a light pointer bar, the caption above and two end labels below ("L"/"R" for
    "Pan", "D"/"W" for "Dry/Wet", else "-"/"+"), and corner brackets while the enabled knob is
    hovered or dragged. Geometry is cached for one width and height. Message thread only.
*/
class KaTrivex_CLAF_BipolarKnob : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_BipolarKnob() = default;
    ~KaTrivex_CLAF_BipolarKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The end labels a knob of this name shows, left then right. */
    struct EndLabels
    {
        const char* left;
        const char* right;
        float heightPerCaptionStrip; // font height as a share of the caption strip
    };

    /** End labels by component name (exact, case-sensitive). */
    [[nodiscard]] static EndLabels endLabelsFor (const juce::String& name) noexcept;

    /** Strip below the knob that holds the end labels, for a slider of `width` x `height`. */
    [[nodiscard]] static juce::Rectangle<int> labelAreaFor (int width, int height) noexcept;

    /** Size the cached geometry was built for ((0, 0) until the first paint at another size). */
    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }

    [[nodiscard]] float getKnobRadius() const noexcept { return knobRadius; }
    [[nodiscard]] juce::Point<float> getKnobCentre() const noexcept { return { knobCentreX, knobCentreY }; }
    [[nodiscard]] juce::Rectangle<int> getCaptionArea() const noexcept { return captionArea; }
    [[nodiscard]] const juce::Path& getCentreMarkPath() const noexcept { return centreMarkPath; }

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
    juce::Path trackPath, centreMarkPath, capPath, pointerPath, bracketPath;
    juce::Rectangle<float> outerDiscArea, innerDiscArea;
    juce::Rectangle<int> captionArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_BipolarKnob)
};
