/*
 * Draws a modulation-depth knob as a two-half ring with a signed value arc and a centred name.
 * drawRotarySlider calls buildGeometry whenever the width or height changes, which rebuilds the
 * ring, label area, corner marks and mark thickness. It then paints the marks, ring, value arc and
 * name in that order. valueArcAngles is static and turns the slider position into the arc's start
 * and end angles.
 */
#include "KaTrivex_CLAF_ModKnob.h"

namespace
{
// Multiplies each RGB channel by k, truncating the result, and keeps alpha. With k 0.625, a
// channel of 200 becomes 125.
juce::Colour scaledRgb (juce::Colour c, float k)
{
    const auto scale = [k] (juce::uint8 v)
    { return (juce::uint8) (int) ((float) v * k); };
    return juce::Colour (scale (c.getRed()), scale (c.getGreen()), scale (c.getBlue()), c.getAlpha());
}
} // namespace

KaTrivex_CLAF_ModKnob::ArcAngles KaTrivex_CLAF_ModKnob::valueArcAngles (float pos, float rotaryStartAngle, float rotaryEndAngle) noexcept
{
    // Measured from 12 o'clock, not from the rotary start: 0.5 is no depth.
    const auto sweep = (rotaryEndAngle - rotaryStartAngle) * (pos - 0.5f);
    if (pos < 0.5f)
        return { -0.1f, sweep };
    if (pos > 0.5f)
        return { 0.1f, sweep };
    return { 0.0f, 0.0f };
}

void KaTrivex_CLAF_ModKnob::buildGeometry (int x, int y, int width, int height, int W, int H)
{
    cachedWidth = width;
    cachedHeight = height;
    sliderBounds = { 0, 0, W, H };

    // Integer halving rounds down before the 2-pixel margin is taken off, so width 41 and height
    // 60 give a radius of 18.
    radius = (float) juce::jmin (width / 2, height / 2) - 2.0f;
    centreX = (float) x + 0.5f * (float) width;
    centreY = (float) y + 0.5f * (float) height;
    arcX = centreX - radius;
    arcY = centreY - radius;
    arcSide = 2.0f * radius;

    ringPath.clear();
    // The two halves leave 0.1 pi gaps at 12 and 6 o'clock. Each pie segment keeps only the band
    // outside 0.74 of the radius, and the value arc reuses that band so it lies on the ring.
    ringPath.addPieSegment (arcX, arcY, arcSide, arcSide, leftSegmentStart, leftSegmentEnd, ringProportion);
    ringPath.closeSubPath();
    ringPath.addPieSegment (arcX, arcY, arcSide, arcSide, rightSegmentStart, rightSegmentEnd, ringProportion);
    ringPath.closeSubPath();

    // The inset is 20% of the drawing width and is used on both axes. Clamping gives a small
    // slider an empty label area rather than a negative one.
    const auto inset = (int) (0.2f * (float) width);
    labelArea = { inset, inset, juce::jmax (0, W - 2 * inset), juce::jmax (0, H - 2 * inset) };

    const auto a = (float) (int) (0.18f * (float) W);
    const auto w = (float) W, h = (float) H;
    cornerMarks.clear();
    cornerMarks.startNewSubPath (0.0f, a);
    cornerMarks.lineTo (0.0f, 0.0f);
    cornerMarks.lineTo (a, 0.0f);
    cornerMarks.startNewSubPath (0.0f, h - a);
    cornerMarks.lineTo (0.0f, h);
    cornerMarks.lineTo (a, h);
    cornerMarks.startNewSubPath (w, a);
    cornerMarks.lineTo (w, 0.0f);
    cornerMarks.lineTo (w - a, 0.0f);
    cornerMarks.startNewSubPath (w, h - a);
    cornerMarks.lineTo (w, h);
    cornerMarks.lineTo (w - a, h);

    markThickness = juce::jmax (0.07f * (float) width, 1.0f);
}

void KaTrivex_CLAF_ModKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Keyed on both sides: the radius and the centre follow the height as well.
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, y, width, height, slider.getWidth(), slider.getHeight());

    const auto highlighted = isPointerOverOrDragging (slider) && slider.isEnabled();
    const auto ringColour = slider.findColour (juce::Slider::textBoxOutlineColourId);
    const auto valueColour = slider.findColour (juce::Slider::trackColourId);
    auto labelColour = slider.findColour (juce::Slider::textBoxTextColourId);

    if (highlighted)
    {
        labelColour = valueColour;
        g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId).brighter (0.3f));
        g.strokePath (cornerMarks, juce::PathStrokeType (markThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (ringColour);
    g.fillPath (ringPath);

    const auto arc = valueArcAngles (sliderPos, rotaryStartAngle, rotaryEndAngle);
    juce::Path valueArc;
    valueArc.addPieSegment (arcX, arcY, arcSide, arcSide, arc.from, arc.to, ringProportion);
    valueArc.closeSubPath();
    g.setColour (valueColour.withAlpha ((juce::uint8) 0xc5));
    g.fillPath (valueArc);

    // When highlighted, the name takes the value colour at full strength; otherwise it uses the
    // text colour dimmed by scaledRgb.
    g.setColour (highlighted ? labelColour : scaledRgb (labelColour, 0.625f));
    g.setFont (fontWithPointHeight ("Bold", 0.88f * (float) labelArea.getHeight(), juce::Font::bold));
    g.drawFittedText (slider.getName(), labelArea, juce::Justification::centred, 1, 0.3f);
}
