/*
 * Draws the filter section's rotary knob and supplies the shaded cap and frame layout shared with
 * other knobs. KaKnobFrame::compute turns a size into caption, knob and bracket areas.
 * buildGeometry stores that layout, together with the track, discs, cap outline, pointer shapes
 * and brackets, whenever the drawing size changes. drawRotarySlider then paints back to front, and
 * paintKnobCap works from its outline's bounds alone.
 */
#include "KaTrivex_CLAF_NormalKnob.h"
#include "KaCLAF_OutlinePaths.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
}

void paintKnobCap (juce::Graphics& g, const juce::Path& capOutline, juce::Colour knobColour)
{
    const auto b = capOutline.getBounds();
    const auto ax = b.getX(), ay = b.getY(), aw = b.getWidth(), ah = b.getHeight();

    juce::Path shadowOutline;
    // The shadow ellipse is inset by 3% of the cap width on every side, its height included. The
    // 4-pixel drop shadow is offset right by 10% of the width and down by 15% of the height.
    shadowOutline.addEllipse (ax + 0.03f * aw, ay + 0.03f * aw, juce::jmax (aw - 0.06f * aw, 0.0f), juce::jmax (ah - 0.06f * aw, 0.0f));
    juce::DropShadow (juce::Colour (0x73000000), 4, { (int) (0.1f * aw), (int) (0.15f * ah) }).drawForPath (g, shadowOutline);

    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillEllipse (ax, ay, aw, ah);

    // Both gradients are placed from the slider's origin, not from the cap's corner.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xb32a2a2a), aw / 2.0f, ah / 2.0f, juce::Colour (0xb3000000), aw / 2.0f, ah, true));
    g.fillPath (capOutline);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x0cffffff), 0.0f, 0.0f, juce::Colour (0x19000000), aw, ah, false));
    g.fillPath (capOutline);

    // Two flat discs finish the cap. A black one is inset 7% of the cap width, and the darkened
    // knob-colour disc inside it is inset a further 8% of that disc's width, leaving a black rim.
    const juce::Rectangle<float> disc1 (ax + 0.07f * aw, ay + 0.07f * aw, juce::jmax (aw - 0.14f * aw, 0.0f), juce::jmax (ah - 0.14f * aw, 0.0f));
    g.setColour (juce::Colours::black);
    g.fillEllipse (disc1);

    const auto inset = 0.08f * disc1.getWidth();
    const juce::Rectangle<float> disc2 (disc1.getX() + inset, disc1.getY() + inset, juce::jmax (disc1.getWidth() - 2.0f * inset, 0.0f), juce::jmax (disc1.getHeight() - 2.0f * inset, 0.0f));
    g.setColour (knobColour.darker (0.13f));
    g.fillEllipse (disc2);
}

KaKnobFrame KaKnobFrame::compute (int x, int width, int height) noexcept
{
    KaKnobFrame frame;
    // The caption takes what remains above 82% of the height. For height 100 it is 18 high, the
    // 3-pixel gap puts the knob top at 21, the knob height is 79 and the centre y is 21 + 39 = 60.
    const auto n = juce::jmax (height - (int) (0.82f * (float) height), 0);
    frame.captionArea = { 0, 0, width, n };

    const auto gap = juce::jmax ((int) (0.03f * (float) height), 1);
    frame.knobTop = n + gap;
    frame.knobHeight = height - frame.knobTop;
    // Tiny heights can push the knob top past the bottom. For height 1 the top would be 2, so the
    // knob area collapses to zero height at the bottom edge.
    if (frame.knobHeight <= 0)
    {
        frame.knobTop = height;
        frame.knobHeight = 0;
    }

    // The radius follows the full height, not the knob area: for height 100 it is 37, less than
    // half of the 79-pixel knob area.
    frame.radius = (float) height * 0.74f * 0.5f;
    frame.centreX = (float) x + (float) width * 0.5f;
    frame.centreY = (float) (frame.knobTop + frame.knobHeight / 2);

    const auto innerWidth = (float) juce::jmax (width - 2, 0);
    frame.bracketArea = { 1.0f, (float) (frame.knobTop + 1), innerWidth, (float) juce::jmax (frame.knobHeight - 2, 0) };
    frame.bracketThickness = juce::jmax (0.015f * innerWidth, 1.0f);
    return frame;
}

//==============================================================================
void KaTrivex_CLAF_NormalKnob::buildGeometry (int x, int width, int height)
{
    cachedWidth = width;
    cachedHeight = height;
    sliderBounds = { 0, 0, width, height };

    const auto frame = KaKnobFrame::compute (x, width, height);
    captionArea = frame.captionArea;
    knobRadius = frame.radius;
    knobCentreX = frame.centreX;
    knobCentreY = frame.centreY;
    arcX = knobCentreX - knobRadius;
    arcY = knobCentreY - knobRadius;
    arcDiameter = 2.0f * knobRadius;

    trackPath.clear();
    // 1.25 pi to 2.75 pi is a 270-degree ring open at the bottom. Its bounds span the full
    // diameter because the ring passes 3 and 9 o'clock.
    trackPath.addPieSegment (arcX, arcY, arcDiameter, arcDiameter, 1.25f * pi, 2.75f * pi, trackInnerProportion);
    trackPath.closeSubPath();

    const auto wT = trackPath.getBounds().getWidth();
    // For a 74-pixel track, the outer disc is 84% of the track, about 62.2, and the inner disc is
    // 96% of that, about 59.7. The cap is drawn inside the inner disc's circle.
    const auto m = juce::jmax (wT - 2.0f * 0.08f * wT, 0.0f);
    outerDiscArea = { knobCentreX - m / 2.0f, knobCentreY - m / 2.0f, m, m };

    const auto u = juce::jmax (m - 2.0f * 0.02f * m, 0.0f);
    innerDiscArea = { knobCentreX - u / 2.0f, knobCentreY - u / 2.0f, u, u };

    capPath.clear();
    capPath.addEllipse (innerDiscArea);

    const auto r = knobRadius, D = arcDiameter;
    pointerPath.clear();
    // The pointer sits near the rim, from 0.82 r to 0.62 r above the origin. Its black outline is
    // wider and reaches 0.59 r, so once both are rotated and moved to the centre, black shows
    // along the sides and the inner end.
    pointerPath.addRectangle (-0.06f * D, -0.82f * r, 0.12f * D, 0.2f * r);
    pointerOutlinePath.clear();
    pointerOutlinePath.addRectangle (-0.07f * D, -0.82f * r, 0.14f * D, 0.23f * r);

    makeCornerBracketPath (bracketPath, frame.bracketArea, 0.093f * frame.bracketArea.getWidth());
    bracketThickness = frame.bracketThickness;
}

void KaTrivex_CLAF_NormalKnob::drawRotarySlider (juce::Graphics& g, int x, int, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, width, height);

    const auto thumb = slider.findColour (juce::Slider::thumbColourId);

    if (isPointerOverOrDragging (slider) && slider.isEnabled())
    {
        g.setColour (thumb.withAlpha ((juce::uint8) 0xcc));
        g.strokePath (bracketPath, juce::PathStrokeType (bracketThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillPath (trackPath);
    g.setColour (juce::Colour (0xff070707));
    g.fillEllipse (outerDiscArea);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillEllipse (innerDiscArea);

    paintKnobCap (g, capPath, thumb);

    const auto toKnob = juce::AffineTransform::rotation (angle).translated (knobCentreX, knobCentreY);
    g.setColour (juce::Colours::black);
    g.fillPath (pointerOutlinePath, toKnob);
    g.setColour (juce::Colour (0xffcfcfcf));
    g.fillPath (pointerPath, toKnob);

    const auto H = sliderBounds.getHeight(), W = sliderBounds.getWidth();
    const auto name = slider.getName();
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));

    // Plain font heights: these texts are sized to their strips, not on the em.
    if (name == "SVF_MODE")
    {
        // The mode knob replaces its caption with letters. For H = 100 the letter strip is 20
        // high: "BP" sits at the bottom of the caption, and "LP" and "HP" sit in the bottom
        // corners of the strip starting at y 80.
        const auto letterStrip = H - (int) (0.8f * (float) H);
        g.setFont (juce::Font ("Bold", 0.57f * (float) letterStrip, juce::Font::bold));
        g.drawFittedText ("BP", captionArea, juce::Justification::centredBottom, 1, 0.3f);
        const juce::Rectangle<int> bottomStrip (1, (int) (0.8f * (float) H), juce::jmax (W - 2, 0), juce::jmax (letterStrip, 0));
        g.drawFittedText ("LP", bottomStrip, juce::Justification::bottomLeft, 1, 0.3f);
        g.drawFittedText ("HP", bottomStrip, juce::Justification::bottomRight, 1, 0.3f);
    }
    else
    {
        g.setFont (juce::Font ("Bold", 0.8f * (float) captionArea.getHeight(), juce::Font::bold));
        g.drawFittedText (name, captionArea, juce::Justification::centred, 1, 0.5f);
    }
}
