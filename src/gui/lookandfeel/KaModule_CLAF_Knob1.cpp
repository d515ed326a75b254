#include "KaModule_CLAF_Knob1.h"

#include "KaCLAF_OutlinePaths.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
}

void KaModule_CLAF_Knob1::buildGeometry (int x, int y, int width, int height, const juce::Slider& slider)
{
    cachedWidth = width;
    cachedHeight = height;
    sliderBounds = slider.getLocalBounds();
    const auto W = sliderBounds.getWidth(), H = sliderBounds.getHeight();

    radius = 0.74f * (float) height * 0.5f;
    centreX = (float) x + 0.5f * (float) width;
    centreY = (float) y + 0.62f * (float) height;

    // The track keeps its own span; the slider's rotary angles only move the value arc.
    trackPath.clear();
    trackPath.addCentredArc (centreX, centreY, 0.9f * radius, 0.9f * radius, 0.0f, 1.3f * pi, 2.7f * pi, true);
    juce::PathStrokeType (0.108f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (trackPath, trackPath);

    const auto arm = (float) (int) (0.14f * (float) W);
    const auto top = (float) (int) (0.21f * (float) H);
    makeCornerBracketPath (bracketPath, { 0.0f, top, (float) W, (float) (H - 1) - top }, arm);

    const auto side = juce::jmax (0.0f, trackPath.getBounds().getWidth() - 2.0f * (float) juce::jmax ((int) (0.2f * (float) W), 1));
    capArea = juce::Rectangle<float> (side, side).withCentre ({ centreX, centreY });

    pointerLength = 0.65f * radius;
    pointerThickness = 0.12f * 2.0f * radius;
}

void KaModule_CLAF_Knob1::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, y, width, height, slider);

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto hot = isPointerOverOrDragging (slider) && slider.isEnabled();

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    juce::Path pointer;
    pointer.addRoundedRectangle (-0.5f * pointerThickness, -0.33f * radius, pointerThickness, pointerLength, 4.0f, 4.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));

    const auto track = slider.findColour (juce::Slider::trackColourId);
    const juce::PathStrokeType thinLine (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    if (hot)
    {
        g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId));
        g.strokePath (bracketPath, thinLine);
        g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
        g.fillPath (trackPath);
        g.setColour (track.withAlpha ((juce::uint8) 0xb3));
        g.fillEllipse (capArea);
        g.setColour (juce::Colour (0xff111111));
        g.fillPath (pointer);
    }
    else
    {
        g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
        g.fillPath (trackPath);
        g.setColour (track.withAlpha ((juce::uint8) 0x33));
        g.drawEllipse (capArea, 1.0f);
        g.strokePath (pointer, thinLine);
    }

    juce::Path valueArc;
    valueArc.addCentredArc (centreX, centreY, 0.9f * radius, 0.9f * radius, 0.0f, rotaryStartAngle, angle, true);
    juce::PathStrokeType (0.108f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (valueArc, valueArc);
    g.setColour (track);
    g.fillPath (valueArc);

    const auto H = sliderBounds.getHeight();
    const juce::Rectangle<int> caption (0, 0, sliderBounds.getWidth(), H - juce::jmin ((int) (0.8f * (float) H), H));
    g.setFont (fontWithPointHeight ("Bold", 0.8f * (float) caption.getHeight(), juce::Font::bold));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.drawFittedText (slider.getName(), caption, juce::Justification::centred, 1, 0.3f);
}
