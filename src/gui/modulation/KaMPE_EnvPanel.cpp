/*
 * Lays out the envelope field with its grid, help lines and position bar, and moves the bar with
 * the engine's playback position. setEngine passes the engine to the field and points
 * positionValue at the field's engine's display value, or at the field's fallback value. Each
 * change then runs valueChanged, which animates the bar to the new position. updateLayout must
 * have run first, since valueChanged places the bar from fieldArea and barArea.
 */
#include "KaMPE_EnvPanel.h"

#include "engine/KaModEngine_UnitBase.h"

#include <cmath>

KaMPE_EnvPanel::KaMPE_EnvPanel()
{
    bar.setOpaque (true);
    addAndMakeVisible (field);
    addAndMakeVisible (bar);
    updateColours();
    setOpaque (true);
}

KaMPE_EnvPanel::~KaMPE_EnvPanel()
{
    // Stops the bar's animations before the members are torn down.
    animator.cancelAllAnimations (false);
    positionValue.removeListener (this);
}

void KaMPE_EnvPanel::setEngine (KaModEngine_UnitBase* engine)
{
    field.setEngine (engine);

    // The listener is detached while positionValue changes its source, then attached again.
    positionValue.removeListener (this);
    if (auto* fieldEngine = field.getEngine())
        positionValue.referTo (fieldEngine->displayValue);
    else
        positionValue.referTo (field.getFallbackPositionValue());
    positionValue.addListener (this);
}

juce::ValueTree& KaMPE_EnvPanel::getState()
{
    return field.getState();
}

void KaMPE_EnvPanel::valueChanged (juce::Value&)
{
    if (!isEnabled())
        return;

    auto pos = (float) positionValue.toString().getDoubleValue();
    pos = std::isfinite (pos) ? juce::jlimit (0.0f, 1.0f, pos) : 0.0f;

    // With a 400 px field, position 0.5 puts the bar's left edge at x = 200.
    barArea.setX ((int) ((float) fieldArea.getWidth() * pos));
    // Only a rise glides; a fall or an equal position moves at once (0 ms).
    lastMoveMs = pos > lastPosition ? riseMilliseconds : 0;

    // Finishing the running animation first puts the bar at its last target, so the new move
    // starts from there.
    animator.cancelAllAnimations (true);
    if (bar.isShowing())
        animator.fadeOut (&bar, 5);
    bar.setVisible (false);
    animator.animateComponent (&bar, barArea, 0.99f, lastMoveMs, true, 0.0, 0.0);

    lastPosition = pos;
}

void KaMPE_EnvPanel::updateColours()
{
    field.setBaseColour (getBaseColour()); // also runs the field's updateColours
    repaint();
}

void KaMPE_EnvPanel::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();

    const float W = (float) w, H = (float) h;
    // At H = 200: m = 10.2, ih = 179.6, ts = 5, y0 = 15.2, bs = 16 and the field height is 158.6.
    const float m = 0.051f * H;
    const float iw = juce::jmax (W - 2.0f * m, 0.0f);
    const float ih = juce::jmax (H - 2.0f * m, 0.0f);
    const float ts = juce::jmin (ih, juce::jmax (0.025f * H, 1.0f));
    const float y0 = m + ts;
    const float r = ih - ts;
    const float bs = juce::jmin (r, 0.08f * H);
    const float fh = r - bs;

    fieldArea = { juce::roundToInt (m), juce::roundToInt (y0), juce::roundToInt (iw), juce::roundToInt (fh) };

    // The help row takes what is left below the field, starting a pixel under it, split 34 % /
    // rest up to 93 % of the width.
    const int tt = fieldArea.getBottom() + 1;
    const int rowY = juce::jmin (tt, h - 1);
    const int rowH = juce::jmax (h - 1 - tt, 0);
    const int w1 = juce::jmax ((int) ((float) fieldArea.getWidth() * 0.34f), 0);
    helpArea1 = { fieldArea.getX(), rowY, w1, rowH };
    const int x2 = fieldArea.getX() + w1 + 1;
    const int e = (int) (0.93f * W);
    helpArea2 = { juce::jmin (x2, e), rowY, juce::jmax (e - x2, 0), rowH };

    gridPath.clear();
    gridPath.addRectangle (m, y0, iw, fh);
    gridThickness = juce::jlimit (0.2f, 3.0f, 0.002f * fh);
    const float step = iw / 16.0f;
    for (int k = 1; k <= 15; ++k)
    {
        const float x = m + (float) k * step;
        // Sixteen columns; the ninth line has double thickness.
        gridPath.addLineSegment ({ x, y0, x, y0 + fh }, k == 9 ? 2.0f * gridThickness : gridThickness);
    }
    for (const float f : { 0.25f, 0.5f, 0.75f })
        gridPath.addLineSegment ({ m, y0 + f * fh, m + iw, y0 + f * fh }, 0.1f * gridThickness);

    const int pad = juce::jmax ((int) (0.022f * H), 1);
    // The bar is 1/64 of the field wide and fits in the strip above the field, pad away from the
    // top and from the field.
    barArea = { 0, juce::jmin (pad, fieldArea.getY() - pad), juce::jmax (fieldArea.getWidth() / 64, 0), juce::jmax (fieldArea.getY() - 2 * pad, 0) };
}

void KaMPE_EnvPanel::resized()
{
    updateLayout();
    // Layout first, so the field and bar get the areas just computed.
    field.setBounds (fieldArea);
    bar.setBounds (barArea);
}

void KaMPE_EnvPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x21));
    g.strokePath (gridPath, juce::PathStrokeType (gridThickness, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x47));
    g.drawRect (fieldArea.toFloat(), 1.0f);

    g.setColour (getBaseColour().brighter (3.0f).withAlpha ((juce::uint8) 0xb3));
    g.setFont ((float) helpArea1.getHeight() * 0.55f);
    g.drawFittedText (helpLine1, helpArea1, juce::Justification::centred, 1, 0.3f);
    g.drawFittedText (helpLine2, helpArea2, juce::Justification::centred, 1, 0.3f);
}
