/*
 * Paints the centre-zero knob from paths and areas that buildGeometry caches for one drawing width
 * and height. Those are built from the frame that KaKnobFrame::compute returns for the knob
 * height, radius, centre, caption strip and bracket area. Each paint fills the split track, the
 * centre mark, two discs and the shared cap, then rotates the pointer bar to the value's angle. It
 * then writes the caption and the end labels chosen by component name.
 */
#include "KaTrivex_CLAF_BipolarKnob.h"
#include "KaCLAF_OutlinePaths.h"

#include "KaTrivex_CLAF_NormalKnob.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
}

// Only the two exact names get letter labels, at a font share of 0.8. Anything else, including an
// empty name, falls back to "-" and "+" at 0.9.
KaTrivex_CLAF_BipolarKnob::EndLabels KaTrivex_CLAF_BipolarKnob::endLabelsFor (const juce::String& name) noexcept
{
    if (name == "Pan")
        return { "L", "R", 0.8f };
    if (name == "Dry/Wet")
        return { "D", "W", 0.8f };
    return { "-", "+", 0.9f };
}

juce::Rectangle<int> KaTrivex_CLAF_BipolarKnob::labelAreaFor (int width, int height) noexcept
{
    // The strip runs from 83 to 93 percent of the height: height 100 gives y 83 and h 10.
    auto y = (int) (0.83f * (float) height);
    auto h = (int) (0.93f * (float) height) - y;
    // For small heights the truncated bounds can meet. Height 5 gives int (4.15) = int (4.65) = 4,
    // so the area collapses to zero height at the lower bound.
    if (h <= 0)
    {
        y = (int) (0.93f * (float) height);
        h = 0;
    }
    // A width of 80 gives an inset of 4 and a strip 72 wide.
    const auto inset = (int) (0.05f * (float) width);
    return { inset, y, juce::jmax (width - 2 * inset, 0), h };
}

void KaTrivex_CLAF_BipolarKnob::buildGeometry (int x, int width, int height)
{
    const auto W = width;
    cachedWidth = width;
    cachedHeight = height;
    sliderBounds = { 0, 0, width, height };

    const auto frame = KaKnobFrame::compute (x, width, height);
    const auto kH = frame.knobHeight;
    captionArea = frame.captionArea;
    knobRadius = frame.radius;
    knobCentreX = frame.centreX;
    knobCentreY = frame.centreY;
    arcX = knobCentreX - knobRadius;
    arcY = knobCentreY - knobRadius;
    arcDiameter = 2.0f * knobRadius;

    trackPath.clear();
    // Angles run clockwise from 12 o'clock, so the two arcs of 0.65 pi each leave a 0.1 pi gap
    // centred at the top (2 pi). The inner proportion of 0.93 makes the ring 7 percent of the
    // radius thick.
    trackPath.addPieSegment (arcX, arcY, arcDiameter, arcDiameter, 1.3f * pi, 1.95f * pi, trackInnerProportion);
    trackPath.closeSubPath();
    trackPath.addPieSegment (arcX, arcY, arcDiameter, arcDiameter, 2.05f * pi, 2.7f * pi, trackInnerProportion);
    trackPath.closeSubPath();

    const auto wT = trackPath.getBounds().getWidth();
    // The outer disc is the track's bounding width less 8 percent on each side; a width of 100
    // gives 84.
    const auto m = juce::jmax (wT - 2.0f * 0.08f * wT, 0.0f);
    outerDiscArea = { knobCentreX - m / 2.0f, knobCentreY - m / 2.0f, m, m };

    // The mark's heights are shares of the knob area's height, measured from the slider's top.
    const auto markTop = (float) (int) (0.25f * (float) kH);
    centreMarkPath.clear();
    centreMarkPath.addTriangle ((float) (int) (0.44f * (float) W), markTop, (float) (int) (0.56f * (float) W), markTop, knobCentreX, (float) (int) (0.35f * (float) kH));

    // The inner disc, which is also the cap, is 2 percent smaller on each side; 84 gives 80.64.
    const auto u = juce::jmax (m - 2.0f * 0.02f * m, 0.0f);
    innerDiscArea = { knobCentreX - u / 2.0f, knobCentreY - u / 2.0f, u, u };
    capPath.clear();
    capPath.addEllipse (innerDiscArea);

    const auto r = knobRadius, D = arcDiameter;
    pointerPath.clear();
    // The bar is built around the origin, pointing up from -0.8r to -0.6r and 0.24r wide, so
    // rotating and then translating it at paint time turns it about the knob centre. With r = 40
    // it spans x -4.8 to 4.8 and y -32 to -24.
    pointerPath.addRectangle (-0.06f * D, -0.8f * r, 0.12f * D, 0.2f * r);

    makeCornerBracketPath (bracketPath, frame.bracketArea, 0.093f * frame.bracketArea.getWidth());
    bracketThickness = frame.bracketThickness;
}

void KaTrivex_CLAF_BipolarKnob::drawRotarySlider (juce::Graphics& g, int x, int, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (width != cachedWidth || height != cachedHeight)
        buildGeometry (x, width, height);

    const auto accent = slider.findColour (juce::Slider::thumbColourId);

    // Brackets appear only while the knob is both enabled and hovered or dragged.
    if (isPointerOverOrDragging (slider) && slider.isEnabled())
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0xcc));
        g.strokePath (bracketPath, juce::PathStrokeType (bracketThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // For example, start 1.2 pi, end 2.8 pi and sliderPos 0.5 give 2 pi, straight up into the
    // track gap.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // The paint order sets the layering: the discs cover the track's centre, the cap goes over the
    // discs, and the pointer is painted last so it stays visible.
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillPath (trackPath);
    g.setColour (accent.brighter (0.1f));
    g.fillPath (centreMarkPath);
    g.setColour (juce::Colour (0xff070707));
    g.fillEllipse (outerDiscArea);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillEllipse (innerDiscArea);

    paintKnobCap (g, capPath, accent);

    g.setColour (juce::Colour (0xffcfcfcf));
    g.fillPath (pointerPath, juce::AffineTransform::rotation (angle).translated (knobCentreX, knobCentreY));

    const auto n = (float) captionArea.getHeight();
    const auto name = slider.getName();
    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);

    // Plain font heights: these texts are sized to their strips, not on the em.
    g.setColour (textColour);
    g.setFont (juce::Font ("Bold", 0.85f * n, juce::Font::bold));
    g.drawFittedText (name, captionArea, juce::Justification::centred, 1, 0.5f);

    const auto labels = endLabelsFor (name);
    // The strip is computed from the cached drawing size, which buildGeometry stores in
    // sliderBounds.
    const auto labelArea = labelAreaFor (sliderBounds.getWidth(), sliderBounds.getHeight());
    g.setColour (textColour.withAlpha ((juce::uint8) 0xd9));
    // The end labels' size is a share of the caption strip height, so both texts scale together.
    g.setFont (juce::Font ("Bold", labels.heightPerCaptionStrip * n, juce::Font::bold));
    g.drawFittedText (labels.left, labelArea, juce::Justification::left, 1, 0.5f);
    g.drawFittedText (labels.right, labelArea, juce::Justification::right, 1, 0.5f);
}
