/*
 * Draws the crossover knob from the drawing area alone. geometryFor places the ring, ringSector
 * builds each band, and the pointer bar is rotated to the value angle and then moved to the ring's
 * centre.
 */
#include "KaTrivex_CLAF_XFreqKnob.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float innerProportion = 0.87f;

// A ring sector between 0.87 r and r, outer edge first, as one closed sub-path.
juce::Path ringSector (KaTrivex_CLAF_XFreqKnob::Geometry geo, float from, float to)
{
    const auto r = geo.radius, ri = innerProportion * r;
    const auto cx = geo.centre.x, cy = geo.centre.y;
    juce::Path p;
    // JUCE arc angles run clockwise from twelve o'clock, so this is the outer edge's point at
    // angle from, where the first arc begins.
    p.startNewSubPath (cx + r * std::sin (from), cy - r * std::cos (from));
    p.addArc (cx - r, cy - r, 2.0f * r, 2.0f * r, from, to);
    // Running the inner arc back from to to from lets closeSubPath join both ends into one band.
    p.addArc (cx - ri, cy - ri, 2.0f * ri, 2.0f * ri, to, from);
    p.closeSubPath();
    return p;
}
} // namespace

KaTrivex_CLAF_XFreqKnob::Geometry KaTrivex_CLAF_XFreqKnob::geometryFor (juce::Rectangle<int> area) noexcept
{
    return { 0.74f * (float) area.getHeight() * 0.5f,
             { (float) area.getX() + 0.5f * (float) area.getWidth(), (float) area.getY() + 0.37f * (float) area.getHeight() } };
}

void KaTrivex_CLAF_XFreqKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto geo = geometryFor ({ x, y, width, height });
    const auto r = geo.radius;

    g.setColour (juce::Colour (0xcca3a3a3));
    // Angle −π points straight down, so this grey band fills the middle of the gap the dark track
    // leaves between 0.7π and 1.3π.
    g.fillPath (ringSector (geo, -0.8f * pi, -1.2f * pi));

    // Fixed angles: the track does not follow the slider's rotary range.
    g.setColour (juce::Colour (0xff474747));
    g.fillPath (ringSector (geo, 1.3f * pi, 2.7f * pi));

    if (!slider.isEnabled())
        return;

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    juce::Path pointer;
    // The bar stands upright above the origin, from 0.8 r out to 0.2 r out. With a 1.3π..2.7π
    // range, position 0.5 gives 2π and the bar points straight up.
    pointer.addRectangle (-0.09f * r, -0.8f * r, 0.18f * r, 0.6f * r);

    const auto active = isPointerOver (slider) || isPointerDown (slider);
    g.setColour (active ? slider.findColour (juce::Slider::thumbColourId) : juce::Colour (0x7affffff));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (geo.centre));
}
