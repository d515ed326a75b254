/*
 * Draws the centre-zero knob on top of the shared knob base. Geometry is rebuilt only when the
 * drawing size changes. Each paint fills black, then draws the shared track, cap and pointer, a
 * value arc measured from straight up, the centre triangle, optional side labels chosen by the
 * slider's name, and finally the caption. The track and triangle are cached paths, while the value
 * arc is built fresh on every paint.
 */
#include "KaModule_CLAF_BiKnob.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// Half the width of the gap at twelve o'clock, in radians. The track arcs stop at 1.92 pi and
// restart at 2.08 pi, which is 0.08 pi either side of straight up.
constexpr float gapHalfWidth = 0.08f * pi;

// Each of red, green and blue scaled and truncated; alpha kept.
juce::Colour scaledRgb (juce::Colour c, float factor)
{
    // Truncates rather than rounds: 201 x 0.625 = 125.625 becomes 125.
    const auto channel = [factor] (juce::uint8 v)
    { return (juce::uint8) (int) ((float) v * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

KaModule_CLAF_BiKnob::SideLabels KaModule_CLAF_BiKnob::sideLabelsFor (const juce::String& name)
{
    if (name == "Pan")
        return { "L", "R", 0.92f };

    // The comparison is exact, so "pan" or "Gain 2" get no labels.
    for (auto* signedName : { "Width", "Low", "Mid", "High", "Gain", "Input", "Output" })
        if (name == signedName)
            return { "-", "+", 1.1f };

    return {};
}

void KaModule_CLAF_BiKnob::buildGeometry (int x, int y, int width, int height, const juce::Slider& slider)
{
    beginGeometry (x, y, width, height, slider);
    const auto sw = sliderBounds.getWidth(), sh = sliderBounds.getHeight();

    const auto r = 0.9f * radius;
    trackPath.clear();
    // Two arcs rather than one leave the gap around 2 pi, straight up. Stroking then replaces the
    // centre line with its outline, so painting only has to fill it.
    trackPath.addCentredArc (centreX, centreY, r, r, 0.0f, 1.3f * pi, 1.92f * pi, true);
    trackPath.addCentredArc (centreX, centreY, r, r, 0.0f, 2.08f * pi, 2.7f * pi, true);
    juce::PathStrokeType (0.108f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (trackPath, trackPath, {}, 1.0f);

    centreMarker.clear();
    // The triangle points down at the centre. Its corners sit at 43 % and 57 % of the width on the
    // 23 % row, and its tip at centreX on the 29 % row. All coordinates except centreX are
    // truncated to whole pixels.
    centreMarker.addTriangle ((float) (int) (0.43f * (float) sw), (float) (int) (0.23f * (float) sh), (float) (int) (0.57f * (float) sw), (float) (int) (0.23f * (float) sh), centreX, (float) (int) (0.29f * (float) sh));

    const auto inset = (int) (0.05f * (float) sw);
    // On a 100 x 100 slider the inset is 5, so the strip starts at x 5 with width 90. The top 85
    // rows are removed, then the last row, leaving rows 85 to 98. The jmin calls keep both
    // removals within the current height.
    labelStrip = { inset, 0, juce::jmax (0, sw - 2 * inset), sh };
    labelStrip.removeFromTop (juce::jmin ((int) (0.85f * (float) sh), sh));
    labelStrip.removeFromBottom (juce::jmin (1, labelStrip.getHeight()));

    finishGeometry();
}

void KaModule_CLAF_BiKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, y, width, height, slider);

    // Black whatever the slider's background colour: the knob always sits on its own dark square.
    g.fillAll (juce::Colour (0xff000000));

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    drawTrackCapAndPointer (g, slider, angle);

    const auto track = slider.findColour (juce::Slider::trackColourId);

    // The arc leaves the gap free: values close to the middle show none.
    const auto fromCentre = (sliderPos - 0.5f) * (rotaryEndAngle - rotaryStartAngle);
    juce::Path valueArc;
    if (sliderPos < 0.5f && fromCentre < -gapHalfWidth)
        valueArc.addCentredArc (centreX, centreY, 0.9f * radius, 0.9f * radius, 0.0f, -gapHalfWidth, fromCentre, true);
    else if (sliderPos > 0.5f && fromCentre > gapHalfWidth)
        valueArc.addCentredArc (centreX, centreY, 0.9f * radius, 0.9f * radius, 0.0f, gapHalfWidth, fromCentre, true);

    if (!valueArc.isEmpty())
    {
        juce::PathStrokeType (0.088f * (float) width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (valueArc, valueArc);
        g.setColour (track);
        g.fillPath (valueArc);
    }

    // The triangle takes the full track colour only when the value is exactly centred; otherwise
    // it is dimmed to 62.5 %.
    g.setColour (sliderPos == 0.5f ? track : scaledRgb (track, 0.625f));
    g.fillPath (centreMarker);

    const auto labels = sideLabelsFor (slider.getName());
    if (labels.left.isNotEmpty())
    {
        // A plain font height here, not a point height.
        g.setFont (juce::Font ("Roboto Bold", (float) (int) (labels.fontHeightPerStripHeight * (float) labelStrip.getHeight()), juce::Font::bold));
        g.setColour (scaledRgb (track, 0.71428573f));
        g.drawFittedText (labels.left, labelStrip, juce::Justification::bottomLeft, 1, 0.3f);
        g.drawFittedText (labels.right, labelStrip, juce::Justification::bottomRight, 1, 0.3f);
    }

    // The caption is drawn last, so it sits above everything painted before it.
    drawCaption (g, slider);
}
