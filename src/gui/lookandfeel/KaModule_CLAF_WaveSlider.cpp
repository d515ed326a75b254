/*
 * Paints one step as a faint tint over the slider's local bounds. On top goes the waveform the
 * shape registry builds for the text-value suffix and the slider value, filled with a
 * top-to-bottom gradient and then stroked. stepBounds is refreshed only when the drawing size or
 * the thumb colour changes.
 */
#include "KaModule_CLAF_WaveSlider.h"

void KaModule_CLAF_WaveSlider::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);

    if (width != cachedWidth || height != cachedHeight || thumb != cachedThumb)
    {
        cachedWidth = width;
        cachedHeight = height;
        cachedThumb = thumb;
        stepBounds = slider.getLocalBounds();
    }

    g.setColour (thumb.darker (0.1f).withAlpha ((juce::uint8) 0x21));
    g.fillRect (stepBounds);

    const auto key = slider.getTextValueSuffix();
    const auto& registry = getShapeRegistry();
    // An unknown suffix stops here, so only the tint is drawn.
    if (registry.findStepShape (key) == nullptr)
        return;

    const auto level = (float) slider.getValue();
    juce::Path shape;

    if (level > 0.0f)
    {
        registry.appendStepShape (key, shape, level, stepBounds);
    }
    else
    {
        const auto lineY = (float) (stepBounds.getY() + stepBounds.getHeight() - 2);
        shape.startNewSubPath ((float) stepBounds.getX(), lineY);
        shape.lineTo ((float) stepBounds.getRight(), lineY);
    }

    // A flat line has no inside to fill (and no height for the gradient to run over).
    const auto box = shape.getBounds();
    if (box.getHeight() > 0.0f)
    {
        // The gradient runs over the shape's own bounds, not the step's, so it always spans the
        // visible waveform from top to bottom.
        g.setGradientFill (juce::ColourGradient (thumb.brighter (0.1f).withAlpha ((juce::uint8) 0x5e), box.getCentreX(), box.getY(), thumb.darker (0.1f).withAlpha ((juce::uint8) 0x0a), box.getCentreX(), box.getBottom(), false));
        g.fillPath (shape);
    }

    g.setColour (thumb.brighter (0.1f));
    // The stroke width follows the slider width; 40 pixels gives 1.4.
    g.strokePath (shape, juce::PathStrokeType (0.035f * (float) slider.getWidth(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
