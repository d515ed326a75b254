/*
 * Draws the follower level as a left-to-right sweep. Every levelValue change schedules
 * handleAsyncUpdate, which appends one point to tracePath and copies it into fillPath. resized
 * fixes the plot area, the line thickness and both gradients, and paint only draws what those two
 * have prepared.
 */
#include "KaEnvF_SignalDisp.h"

#include <cmath>

KaEnvF_SignalDisp::KaEnvF_SignalDisp() = default;

KaEnvF_SignalDisp::~KaEnvF_SignalDisp()
{
    cancelPendingUpdate();
    // The editor registers this display as a listener of levelValue, so it removes itself here.
    levelValue.removeListener (this);
}

void KaEnvF_SignalDisp::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    layoutBounds = { 0, 0, getWidth(), getHeight() };
    layoutBoundsF = layoutBounds.toFloat();
    plotArea = { 0.02f * w, 0.05f * h, juce::jmax (w - 0.04f * w, 0.0f), juce::jmax (h - 0.1f * h, 0.0f) };
    lineThickness = juce::jmax (0.021f * h, 1.0f);
    x0 = 0.02f * w;
    y0 = 0.05f * h;

    if (firstLayout)
    {
        firstLayout = false;
        tracePath.clear();
        // Seeds the path at the lower left only on the first layout; later layouts keep the
        // current sweep.
        tracePath.startNewSubPath (0.0f, plotArea.getHeight());
    }

    const auto base = getBaseColour();
    fillGradient = juce::ColourGradient (base.withAlpha ((juce::uint8) 0x73),
                                         w / 2.0f,
                                         plotArea.getY(),
                                         base.withAlpha ((juce::uint8) 0),
                                         w / 2.0f,
                                         1.3f * plotArea.getHeight(),
                                         false);

    const float midY = plotArea.getY() + plotArea.getHeight() / 2.0f;
    lineGradient = juce::ColourGradient (traceColour.withAlpha ((juce::uint8) 0xb3), 0.0f, midY, traceColour.withAlpha ((juce::uint8) 0xb3), w, midY, false);
    lineGradient.addColour (0.5, traceColour.brighter (0.5f));

    // Setting step to its top value makes the next update start a fresh sweep.
    step = highestStep;
}

void KaEnvF_SignalDisp::valueChanged (juce::Value&)
{
    if (!isEnabled()) // false under a disabled parent too
        return;

    cancelPendingUpdate();
    // Several changes that arrive before the message loop runs add only one point.
    triggerAsyncUpdate();
}

void KaEnvF_SignalDisp::handleAsyncUpdate()
{
    const float pw = plotArea.getWidth(), ph = plotArea.getHeight();

    if (++step > highestStep)
    {
        step = 0;
        // A new sweep replaces the old one; keeping it would grow the path for as long as the editor is open.
        tracePath.clear();
        // The new sweep enters from beyond the left edge at the previous level, so it starts at
        // the old line's height.
        tracePath.startNewSubPath (-0.1f * pw, ph + y0);
        tracePath.lineTo (-0.1f * pw, lastLevel * ph + y0);
        tracePath.lineTo (x0, lastLevel * ph + y0);
    }

    const float level = levelValue.toString().getFloatValue();
    // Inverted so that level 1 sits at the top. Example: plot height 90, y0 5 and level 0.25 give
    // v 0.75 and y 72.5. Step runs from 0 to 129, so x reaches 129/128 of the plot width.
    const float v = 1.0f - (std::isfinite (level) ? level : 0.0f);
    lastLevel = juce::jmax (v, 0.0001f);
    tracePath.lineTo ((float) step / 128.0f * pw + x0, v * ph + y0);

    fillPath = tracePath;
    fillPath.lineTo (tracePath.getBounds().getRight(), plotArea.getY() + ph + y0);

    repaint();
}

void KaEnvF_SignalDisp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x50));
    g.drawRect (layoutBoundsF, 1.0f);

    g.setGradientFill (fillGradient);
    g.fillPath (fillPath);

    g.setGradientFill (lineGradient);
    g.strokePath (tracePath, juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
