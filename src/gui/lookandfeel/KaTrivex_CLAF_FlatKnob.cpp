/*
 * Draws a flat rotary knob through the look-and-feel's drawRotarySlider override. Each paint
 * compares the width and height with the last build and, when either differs, buildGeometry
 * recomputes the track, corner marks, thumb disc and pointer size into members that drawing then
 * reads. getCaptionStrip reads the slider bounds stored by that build. Only the value arc and the
 * rotated pointer are rebuilt on every paint, since they depend on the value angle.
 */
#include "KaTrivex_CLAF_FlatKnob.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
}

// The strip runs from the top down to 81% of the slider height, rounded down. For H = 100, (int)
// 81 leaves a strip 19 high, and jmin stops the height going negative. Its bounds come from the
// last buildGeometry, so the strip is empty before the first build.
juce::Rectangle<int> KaTrivex_CLAF_FlatKnob::getCaptionStrip() const noexcept
{
    const auto W = sliderBounds.getWidth(), H = sliderBounds.getHeight();
    return { 0, 0, W, H - juce::jmin ((int) (0.81f * (float) H), H) };
}

void KaTrivex_CLAF_FlatKnob::buildGeometry (int x, int y, int width, int height, int W, int H)
{
    cachedWidth = width;
    cachedHeight = height;
    sliderBounds = { 0, 0, W, H };

    // The radius is 0.37 of the drawing height and the centre sits 62% of the way down, leaving
    // the top for the caption. For height 100 at y 0, the radius is 37 and the centre y is 62.
    knobRadius = 0.74f * (float) height * 0.5f;
    knobCentreX = (float) x + 0.5f * (float) width;
    knobCentreY = (float) y + 0.62f * (float) height;
    const auto r = knobRadius;

    // Fixed angles: the track does not follow the slider's rotary range.
    trackOutline.clear();
    // In JUCE's clockwise-from-12-o'clock angles, 1.3 pi to 2.7 pi sweeps 1.4 pi symmetrically
    // about the top and leaves the bottom open.
    trackOutline.addCentredArc (knobCentreX, knobCentreY, 0.9f * r, 0.9f * r, 0.0f, 1.3f * pi, 2.7f * pi, true);
    juce::PathStrokeType (0.108f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (trackOutline, trackOutline);

    // The marks are L shapes with arms 14% of the slider width, framing the area below the
    // caption. For W = H = 100 the arms are 14 long, the top corners sit at y 21 and the bottom
    // ones at y 99.
    const auto a = (float) (int) (0.14f * (float) W);
    const auto top = (float) (int) (0.21f * (float) H);
    const auto bottom = (float) (H - 1);
    const auto right = (float) W;
    cornerMarks.clear();
    cornerMarks.startNewSubPath (0.0f, top + a);
    cornerMarks.lineTo (0.0f, top);
    cornerMarks.lineTo (a, top);
    cornerMarks.startNewSubPath (0.0f, bottom - a);
    cornerMarks.lineTo (0.0f, bottom);
    cornerMarks.lineTo (a, bottom);
    cornerMarks.startNewSubPath (right, top + a);
    cornerMarks.lineTo (right, top);
    cornerMarks.lineTo (right - a, top);
    cornerMarks.startNewSubPath (right, bottom - a);
    cornerMarks.lineTo (right, bottom);
    cornerMarks.lineTo (right - a, bottom);

    // The thumb disc is the stroked track's width less a margin of 20% of the slider width (at
    // least 1 pixel) on each side. It clamps at zero when the margins exceed the width.
    const auto margin = juce::jmax ((int) (0.2f * (float) W), 1);
    const auto side = juce::jmax (trackOutline.getBounds().getWidth() - 2.0f * (float) margin, 0.0f);
    thumbArea = juce::Rectangle<float> (side, side).withCentre ({ knobCentreX, knobCentreY });

    pointerLength = 0.65f * r;
    pointerThickness = 0.12f * 2.0f * r;
}

void KaTrivex_CLAF_FlatKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, y, width, height, slider.getWidth(), slider.getHeight());

    const auto enabled = slider.isEnabled();
    // The hover look needs the slider to be enabled, so a disabled knob never shows the corner
    // marks or the filled thumb.
    const auto highlighted = enabled && isPointerOverOrDragging (slider);
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto trackColour = slider.findColour (juce::Slider::trackColourId);

    if (highlighted)
    {
        g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId));
        g.strokePath (cornerMarks, juce::PathStrokeType (1.0f));
    }

    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
    g.fillPath (trackOutline);

    const auto t = pointerThickness;
    juce::Path pointer;
    // The bar starts 0.33 r above the origin and runs 0.65 r down, so it crosses the hub. The
    // transform rotates it by the value angle about that origin and then moves it to the knob
    // centre.
    pointer.addRoundedRectangle (-t / 2.0f, -0.33f * knobRadius, t, pointerLength, 4.0f, 4.0f);
    const auto toKnob = juce::AffineTransform::rotation (angle).translated (knobCentreX, knobCentreY);

    if (highlighted)
    {
        g.setColour (trackColour.withAlpha ((juce::uint8) 0xb3));
        g.fillEllipse (thumbArea);
        g.setColour (juce::Colour (0xaf000000));
        g.fillPath (pointer, toKnob);
    }
    else
    {
        g.setColour (trackColour.withAlpha ((juce::uint8) 0x33));
        g.drawEllipse (thumbArea, 1.0f);
        g.strokePath (pointer, juce::PathStrokeType (1.0f), toKnob);
    }

    if (enabled)
    {
        juce::Path valueArc;
        // Unlike the fixed track, this arc follows the slider's own angles. With start -2.4, end
        // 2.4 and position 0.25, it runs from -2.4 to -1.2.
        valueArc.addCentredArc (knobCentreX, knobCentreY, 0.9f * knobRadius, 0.9f * knobRadius, 0.0f, rotaryStartAngle, angle, true);
        juce::PathStrokeType (0.108f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (valueArc, valueArc);
        g.setColour (trackColour);
        g.fillPath (valueArc);
    }

    const auto strip = getCaptionStrip();
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).withAlpha ((juce::uint8) (enabled ? 0xb3 : 0x66)));
    g.setFont (fontWithPointHeight ("Bold", 0.83f * (float) strip.getHeight(), juce::Font::bold));
    g.drawFittedText (enabled ? slider.getName() : juce::String ("----"), strip, juce::Justification::centred, 1, 0.3f);
}
