/*
 * Paints the balance slider from geometry that buildGeometry caches. The text strip, line ends and
 * thickness are recomputed only when the drawing width or height differs from the cached pair.
 * Each paint draws the name, the "F1" and "F2" captions, the line in the background colour, and
 * the value triangle in the thumb colour.
 */
#include "KaTrivex_CLAF_BalSlider.h"

void KaTrivex_CLAF_BalSlider::buildGeometry (int x, int width, int height, int W, int H)
{
    cachedWidth = width;
    cachedHeight = height;
    sliderBounds = { 0, 0, W, H };
    // The strip is the top 32 percent of the slider: H = 40 gives 40 - int (27.2) = 13 pixels.
    textStrip = { 0, 0, W, H - juce::jmin ((int) (0.68f * (float) H), H) };
    // Height 20 gives 3, and height 40 gives 6, which is capped at 5.
    lineThickness = juce::jmin (0.15f * (float) height, 5.0f);

    // Half the drawing height, without the area's y (0 for this slider).
    lineStartX = (float) x;
    lineEndX = (float) (x + width);
    // The line spans the drawn x range at half the drawing height.
    lineStartY = lineEndY = 0.5f * (float) height;
}

void KaTrivex_CLAF_BalSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, width, height, slider.getWidth(), slider.getHeight());

    const auto thumb = slider.findColour (juce::Slider::thumbColourId);
    const auto stripHeight = (float) textStrip.getHeight();

    g.setFont (fontWithPointHeight ("Bold", 0.95f * stripHeight, juce::Font::bold));
    // The name turns the thumb colour while hovered or dragged and is grey otherwise. The enabled
    // state is not checked.
    g.setColour (isPointerOverOrDragging (slider) ? thumb : juce::Colour (0xffa0a0a0));
    g.drawFittedText (slider.getName(), textStrip, juce::Justification::centredTop, 1, 0.3f);

    // The captions sit 4.5 percent in from each side: a slider 200 wide gives an inset of 9 and a
    // caption area 182 wide.
    const auto inset = (int) (0.045f * (float) sliderBounds.getWidth());
    const juce::Rectangle<int> captionArea (textStrip.getX() + inset, textStrip.getY(), juce::jmax (0, textStrip.getWidth() - 2 * inset), textStrip.getHeight());
    g.setFont (fontWithPointHeight ("Bold", stripHeight, juce::Font::bold));
    g.setColour (juce::Colour (0xffc5c5c5));
    g.drawFittedText ("F1", captionArea, juce::Justification::left, 1, 0.3f);
    g.drawFittedText ("F2", captionArea, juce::Justification::right, 1, 0.3f);

    juce::Path line;
    line.startNewSubPath (lineStartX, lineStartY);
    line.lineTo (lineEndX, lineEndY);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (line, juce::PathStrokeType (lineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto t = lineThickness;
    const auto base = (float) y + 0.7f * (float) height;
    juce::Path marker;
    // The apex points up at base - 1.2t and the two lower corners sit at base + t, t to either
    // side of sliderPos. With height 40, y 0 and t = 5, that is an apex at y 22 and corners at y
    // 33.
    marker.addTriangle (sliderPos - t, base + t, sliderPos, base - 1.2f * t, sliderPos + t, base + t);
    g.setColour (thumb);
    g.fillPath (marker);
}
