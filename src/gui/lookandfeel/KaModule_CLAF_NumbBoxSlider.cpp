/*
 * Paints the modulation editors' number box in three layers: a background fill, one centred line
 * of text, and corner brackets on top. displayFor picks the text and its size share from the
 * slider's component name and value. The bracket path and base thickness are members, rebuilt only
 * when the drawing width or height changes. They are state carried from one paint to the next.
 */
#include "KaModule_CLAF_NumbBoxSlider.h"

#include "KaCLAF_OutlinePaths.h"
#include "engine/kautils.h"

#include <cmath>

KaModule_CLAF_NumbBoxSlider::Display KaModule_CLAF_NumbBoxSlider::displayFor (const juce::String& name, double value)
{
    // Both names already end in a space, so the result holds two spaces. Value 3.7 truncates to 3
    // and shows as 4, counting from 1.
    if (name == "Start " || name == "Size ")
        return { name + " " + juce::String ((int) value + 1) };

    if (name == "loopSpdHz")
    {
        // The value is mapped through expRange between 0.01 and 10, then floored to thousandths;
        // for example, 2.34567 becomes 2.345.
        const auto hz = kautils::expRange ((float) value, 0.01f, 10.0f);
        return { juce::String (std::floor (hz * 1000.0f) * 0.001f) + "Hz" };
    }

    if (name == "stepratemode2")
    {
        const auto f = (float) value;
        auto m = 1.0f;
        // The multiplier runs from 0.1 to 20 with 1 at the midpoint. For example, f = 0.75 gives
        // 0.5 x 19 + 1 = 10.5, and f = 0.25 gives 0.5 x 0.9 + 0.1 = 0.55.
        if (f > 0.5f)
            m = ((f - 0.5f) + (f - 0.5f)) * 19.0f + 1.0f;
        else if (f < 0.5f)
            m = (f + f) * 0.9f + 0.1f;
        return { "x" + juce::String (std::floor (m * 100.0f) * 0.01f), 0.6f };
    }

    if (name == "Swing")
    {
        // Rounding to single precision before the floor keeps 0.29 at 29, not 28.
        const auto percent = std::floor ((float) (value * 100.0));
        return { "Swg : " + juce::String (percent).paddedLeft ('0', 3) + "%" };
    }

    return { name };
}

void KaModule_CLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float, float, float, juce::Slider& slider)
{
    const auto W = slider.getWidth(), H = slider.getHeight();

    // The cache key is the drawing size, but the path itself is built from the slider's own
    // bounds. With H = 20, the bracket length is int (6.0) = 6 and the thickness is max (1.8, 1) =
    // 1.8.
    if (width != cachedWidth || height != cachedHeight)
    {
        cachedWidth = width;
        cachedHeight = height;
        makeCornerBracketPath (bracketPath, { 0.0f, 0.0f, (float) W, (float) H }, (float) (int) (0.3f * (float) H));
        bracketThickness = juce::jmax (0.09f * (float) height, 1.0f);
    }

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    const auto hot = isPointerOverOrDragging (slider);
    const auto display = displayFor (slider.getName(), slider.getValue());

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (fontWithPointHeight ("Roboto Bold", (float) (int) (display.pointHeightPerBoxHeight * (float) H), juce::Font::bold));
    g.drawFittedText (display.text, { 0, 0, W, H }, juce::Justification::centred, 1, 0.3f);

    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId).withAlpha (hot ? 1.0f : 0.4f));
    // While hot, the stroke is 1.8 times the base width, so 1.8 becomes 3.24.
    g.strokePath (bracketPath, juce::PathStrokeType (bracketThickness * (hot ? 1.8f : 1.0f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
