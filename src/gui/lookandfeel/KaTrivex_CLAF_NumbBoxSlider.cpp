/*
 * Draws a rotary slider as a value box whose text comes from the slider's name and value.
 * drawRotarySlider ignores the rotary angles and rebuilds the corner brackets through
 * buildGeometry when the width or height changes. It then fills the box and draws the text from
 * displayFor. Finally it draws either the hover outline (for "Smth") or the brackets (for every
 * other name).
 */
#include "KaTrivex_CLAF_NumbBoxSlider.h"

#include "engine/kautils.h"

#include <cmath>

namespace
{
// Whole percent of a 0..1 value. Rounding to single precision first makes 0.29 read 29, not 28.
float percentOf (double value)
{
    return std::floor ((float) (value * 100.0));
}

juce::String threeDigits (const juce::String& text)
{
    // Pads on the left with '0' to at least three characters: "7" becomes "007", and a text
    // already three long is unchanged.
    return text.paddedLeft ('0', 3);
}
} // namespace

KaTrivex_CLAF_NumbBoxSlider::Display KaTrivex_CLAF_NumbBoxSlider::displayFor (const juce::String& name, double value)
{
    if (name == "LFO Rate")
    {
        const auto v = (float) value;
        // The rate is truncated, not rounded, to three decimals before "Hz" is appended.
        const auto hz = kautils::expRange (v, 0.01f, 20.0f);
        return { juce::String (std::floor (hz * 1000.0f) * 0.001f) + "Hz", 0.6f };
    }

    // Names are compared in order and case-sensitively. Each branch sets both the text and the
    // font's point-height share.
    const juce::String p (percentOf (value));

    if (name == "Smth")
        return { name + " " + p + "%", 0.6f };
    if (name == "Percent")
        return { p + "%", 0.65f };
    if (name == "Rnd Range")
        return { p + "%", 0.86f };
    if (name == "Dual Smth")
        return { "Smth : " + threeDigits (p) + "%", 0.65f };
    if (name == "Reso")
        return { "Reso : " + threeDigits (p), 0.65f };
    if (name == "Drive")
        return { "Drive : " + threeDigits (p), 0.65f };
    if (name == "Cutoff Smooth")
        return { "Cutoff Smooth  :  " + threeDigits (p) + "%", 0.65f };
    if (name == "Gain" || name == "Attack" || name == "Release")
        return { p, 0.65f };

    return { name, 0.65f };
}

void KaTrivex_CLAF_NumbBoxSlider::buildGeometry (int width, int height, int W, int H)
{
    cachedWidth = width;
    cachedHeight = height;
    ++numGeometryBuilds;

    // The arms follow the height on both axes.
    const auto L = (float) (int) (0.3f * (float) H);
    const auto w = (float) W, h = (float) H;
    sliderBounds = { 0, 0, W, H };

    bracketPath.clear();
    bracketPath.startNewSubPath (0.0f, L);
    bracketPath.lineTo (0.0f, 0.0f);
    bracketPath.lineTo (L, 0.0f);

    bracketPath.startNewSubPath (0.0f, h - L);
    bracketPath.lineTo (0.0f, h);
    bracketPath.lineTo (L, h);

    bracketPath.startNewSubPath (w, L);
    bracketPath.lineTo (w, 0.0f);
    bracketPath.lineTo (w - L, 0.0f);

    bracketPath.startNewSubPath (w, h - L);
    bracketPath.lineTo (w, h);
    bracketPath.lineTo (w - L, h);

    // A box 60 wide and 20 high gets arms of 6 pixels and a base stroke of 1.8, which is drawn
    // 3.24 wide while hovered.
    bracketThickness = juce::jmax (0.09f * (float) height, 1.0f);
}

void KaTrivex_CLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float, float, float, juce::Slider& slider)
{
    const auto W = slider.getWidth(), H = slider.getHeight();

    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (width, height, W, H);

    const auto name = slider.getName();
    const auto smooth = name == "Smth";

    // The fill covers the whole context: black for "Smth" and another fixed colour for every other
    // name.
    g.fillAll (juce::Colour (smooth ? 0xff000000 : 0xff2f3337));

    // Unlike the knobs, the hover state here does not require the slider to be enabled.
    const auto hovered = isPointerOverOrDragging (slider);
    const auto display = displayFor (name, slider.getValue());

    // The box keeps the context's own typeface; only its em height is set.
    const auto current = g.getCurrentFont();
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    // The point height is the display's share of the slider height, so a 20-pixel box with share
    // 0.65 is set for 13 points.
    g.setFont (current.withHeight (fontHeightForPoints (current.getTypefaceName(), display.pointHeightPerBoxHeight * (float) H)));
    g.drawFittedText (display.text, { 0, 0, W, H }, juce::Justification::centred, 1, 0.3f);

    if (smooth)
    {
        if (hovered)
        {
            g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).withAlpha ((juce::uint8) 0x73));
            g.drawRect (sliderBounds.toFloat(), 1.0f);
        }
        // The "Smth" box returns before the brackets are drawn, so it never shows them.
        return;
    }

    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId).withAlpha ((juce::uint8) (hovered ? 0xff : 0x66)));
    g.strokePath (bracketPath, juce::PathStrokeType (bracketThickness * (hovered ? 1.8f : 1.0f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
