/*
 * Holds the geometry the knobs share and draws their common parts. A knob calls beginGeometry to
 * store the size and centre, builds trackPath itself, and then calls finishGeometry, which derives
 * the brackets and cap from that track. Painting reads only these cached members. The cache is
 * keyed on the drawing width and height, while the brackets and caption are laid out in the
 * slider's own bounds.
 */
#include "KaModule_CLAF_KnobBase.h"

#include "KaCLAF_OutlinePaths.h"

void KaModule_CLAF_KnobBase::beginGeometry (int x, int y, int width, int height, const juce::Slider& slider)
{
    cachedWidth = width;
    cachedHeight = height;
    sliderBounds = slider.getLocalBounds();

    // With a drawing height of 100, the radius is 37 and the centre sits 62 rows down from y,
    // leaving room for the caption above.
    radius = 0.37f * (float) height;
    centreX = (float) x + 0.5f * (float) width;
    centreY = (float) y + 0.62f * (float) height;
}

void KaModule_CLAF_KnobBase::finishGeometry()
{
    const auto W = sliderBounds.getWidth(), H = sliderBounds.getHeight();

    // On a 100 x 100 slider, the arms are 14 pixels long and the brackets run from row 21 to row
    // 99 across the full width.
    const auto arm = (float) (int) (0.14f * (float) W);
    const auto top = (float) (int) (0.21f * (float) H);
    makeCornerBracketPath (bracketPath, { 0.0f, top, (float) W, (float) (H - 1) - top }, arm);

    // The cap side is the stroked track's width minus twice 20 % of the slider width (at least 1
    // pixel each side), clamped at 0.
    const auto side = juce::jmax (0.0f, trackPath.getBounds().getWidth() - 2.0f * (float) juce::jmax ((int) (0.2f * (float) W), 1));
    capArea = juce::Rectangle<float> (side, side).withCentre ({ centreX, centreY });

    pointerLength = 0.65f * radius;
    pointerThickness = 0.24f * radius;
}

void KaModule_CLAF_KnobBase::drawTrackCapAndPointer (juce::Graphics& g, juce::Slider& slider, float angle) const
{
    // A disabled knob never shows the hover look, even while it is being dragged.
    const auto hot = isPointerOverOrDragging (slider) && slider.isEnabled();

    juce::Path pointer;
    // The pointer is built upright around the origin, spanning from 0.33 radius above it to 0.32
    // below. It is then rotated to `angle` and moved to the centre.
    pointer.addRoundedRectangle (-0.5f * pointerThickness, -0.33f * radius, pointerThickness, pointerLength, 4.0f, 4.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));

    const auto track = slider.findColour (juce::Slider::trackColourId);
    const juce::PathStrokeType thinLine (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // When hot, the knob shows the brackets, a filled cap and a near-black pointer. Otherwise the
    // cap and pointer are only outlined, in the track colour at alpha 0x33.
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
}

void KaModule_CLAF_KnobBase::drawCaption (juce::Graphics& g, const juce::Slider& slider) const
{
    const auto H = sliderBounds.getHeight();
    // The caption strip is what is left above the truncated 80 % of the height. On a height of 100
    // it is 20 rows, which gives a point height of 16.
    const juce::Rectangle<int> caption (0, 0, sliderBounds.getWidth(), H - juce::jmin ((int) (0.8f * (float) H), H));
    g.setFont (fontWithPointHeight ("Bold", 0.8f * (float) caption.getHeight(), juce::Font::bold));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.drawFittedText (slider.getName(), caption, juce::Justification::centred, 1, 0.3f);
}
