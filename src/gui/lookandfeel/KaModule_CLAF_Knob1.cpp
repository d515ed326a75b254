/*
 * Draws the plain rotary knob on the shared knob base. A change of drawing size rebuilds the track
 * ring. Each paint then fills the slider's background colour and draws the track, cap and pointer,
 * the value arc and the caption, in that order.
 */
#include "KaModule_CLAF_Knob1.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
}

void KaModule_CLAF_Knob1::buildGeometry (int x, int y, int width, int height, const juce::Slider& slider)
{
    beginGeometry (x, y, width, height, slider);

    // The track keeps its own span; the slider's rotary angles only move the value arc.
    trackPath.clear();
    // JUCE angles run clockwise from twelve o'clock, so 1.3 pi to 2.7 pi is a 252-degree ring
    // whose opening is at the bottom.
    trackPath.addCentredArc (centreX, centreY, 0.9f * radius, 0.9f * radius, 0.0f, 1.3f * pi, 2.7f * pi, true);
    juce::PathStrokeType (0.108f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (trackPath, trackPath);

    finishGeometry();
}

void KaModule_CLAF_Knob1::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, y, width, height, slider);

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // Unlike the centre-zero knob, this one takes its fill from the slider's background colour.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    drawTrackCapAndPointer (g, slider, angle);

    juce::Path valueArc;
    // The arc is rebuilt on every paint from the rotary start angle, so at sliderPos 0 it spans no
    // angle at all.
    valueArc.addCentredArc (centreX, centreY, 0.9f * radius, 0.9f * radius, 0.0f, rotaryStartAngle, angle, true);
    juce::PathStrokeType (0.108f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (valueArc, valueArc);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillPath (valueArc);

    drawCaption (g, slider);
}
