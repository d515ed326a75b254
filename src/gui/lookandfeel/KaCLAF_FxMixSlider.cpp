/*
 * Draws the effect mix slider as a horizontal line with a filled value segment and round thumb, a
 * caption above it, and four corner brackets while hovered or dragged. Geometry is cached from the
 * track size and rebuilt only when that width or height changes.
 */
#include "KaCLAF_FxMixSlider.h"

juce::String KaCLAF_FxMixSlider::captionFor (const juce::String& name)
{
    return name == "D/W" ? juce::String ("Dry / Wet") : name;
}

// x, y, width and height are the track rectangle JUCE passes in; W and H are the whole component,
// which sizes the caption strip and corner marks.
void KaCLAF_FxMixSlider::buildGeometry (int x, int y, int width, int height, int W, int H)
{
    cachedWidth = width;
    cachedHeight = height;
    // The caption takes the top part left after 0.6 x H: for H = 50 that is 50 - 30 = 20 pixels.
    captionStrip = { 0, 0, W, juce::jmax (H - (int) (0.6f * (float) H), 0) };
    // Thickness is 17 % of the track height but at least 3, e.g. 5.1 for a 30-pixel track; the
    // thumb radius equals it.
    lineThickness = juce::jmax (0.17f * (float) height, 3.0f);

    const auto lineY = (float) y + 0.67f * (float) height;
    trackLine = { (float) x, lineY, (float) (x + width), lineY };

    // The arms follow the height only.
    const auto right = (float) (juce::jmax (W - 2, 0) + 1);
    const auto h2 = (float) juce::jmax (H - 2, 0);
    const auto bottom = h2 + 1.0f;
    // Each corner gets an L of two arms of length a, e.g. 9.6 for H = 50.
    const auto a = 0.2f * h2;
    cornerMarks.clear();
    cornerMarks.startNewSubPath (1.0f, 1.0f + a);
    cornerMarks.lineTo (1.0f, 1.0f);
    cornerMarks.lineTo (1.0f + a, 1.0f);
    cornerMarks.startNewSubPath (1.0f, bottom - a);
    cornerMarks.lineTo (1.0f, bottom);
    cornerMarks.lineTo (1.0f + a, bottom);
    cornerMarks.startNewSubPath (right, 1.0f + a);
    cornerMarks.lineTo (right, 1.0f);
    cornerMarks.lineTo (right - a, 1.0f);
    cornerMarks.startNewSubPath (right, bottom - a);
    cornerMarks.lineTo (right, bottom);
    cornerMarks.lineTo (right - a, bottom);
}

void KaCLAF_FxMixSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // x, y and the component size are read only when width or height changes.
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, y, width, height, slider.getWidth(), slider.getHeight());

    const auto thumb = slider.findColour (juce::Slider::thumbColourId);
    const auto enabled = slider.isEnabled();
    const auto t = lineThickness;
    const juce::PathStrokeType stroke (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.startNewSubPath (trackLine.getStart());
    track.lineTo (trackLine.getEnd());
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (track, stroke);

    if (enabled)
    {
        const juce::Point<float> value (sliderPos, trackLine.getStartY());
        juce::Path valueLine;
        valueLine.startNewSubPath (trackLine.getStart());
        valueLine.lineTo (value);
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.strokePath (valueLine, stroke);

        g.setColour (thumb);
        g.fillEllipse (value.x - t, value.y - t, 2.0f * t, 2.0f * t);
    }

    const auto hovered = enabled && isPointerOverOrDragging (slider);
    // Caption alpha is 0x4c when disabled, full when hovered or dragged, 0x7f otherwise.
    g.setColour (thumb.withAlpha ((juce::uint8) (!enabled ? 0x4c : hovered ? 0xff
                                                                           : 0x7f)));
    g.setFont (fontWithPointHeight ("Bold", 0.84f * (float) captionStrip.getHeight(), juce::Font::bold));
    g.drawFittedText (enabled ? captionFor (slider.getName()) : juce::String ("----"), captionStrip, juce::Justification::centred, 1, 0.3f);

    if (hovered)
    {
        g.setColour (thumb.withAlpha ((juce::uint8) 0x99));
        g.strokePath (cornerMarks, juce::PathStrokeType (1.0f));
    }
}
