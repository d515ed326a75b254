#pragma once

#include "KaCLAF_Base.h"

/** The modulation editors' number box: a rotary slider drawn as its background, one centred line
    of text in the format its component name selects, and four corner brackets, faint at rest and
    opaque and thicker while the box is hovered or dragged. The brackets are cached for one size.
    Message thread only.
*/
class KaModule_CLAF_NumbBoxSlider : public KaCLAF_Base
{
public:
    KaModule_CLAF_NumbBoxSlider() = default;
    ~KaModule_CLAF_NumbBoxSlider() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** What a box shows: its text and the font's point height as a share of the box height. */
    struct Display
    {
        juce::String text;
        float pointHeightPerBoxHeight = 0.65f;
    };

    /** The text of a box named `name` (exact, case-sensitive) at slider value `value`: "Start " and
        "Size " count from 1, "loopSpdHz" a rate in Hz, "stepratemode2" a multiplier, "Swing" a
        three-digit percentage; any other name shows itself. */
    [[nodiscard]] static Display displayFor (const juce::String& name, double value);

    [[nodiscard]] const juce::Path& getBracketPath() const noexcept { return bracketPath; }

    /** Base stroke width of the brackets (x 1.8 while hot). */
    [[nodiscard]] float getBracketThickness() const noexcept { return bracketThickness; }

private:
    int cachedWidth = 0, cachedHeight = 0;
    juce::Path bracketPath;
    float bracketThickness = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_NumbBoxSlider)
};
