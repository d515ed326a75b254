/*
 * Draws the LFO wave display and moves its phase dot. fillTables precomputes, for waves 0..6, 512
 * dot positions as fractions of the width and height, and buildWavePath draws the matching curve
 * at the current size. resized rebuilds the grid, gradients, path and dot radius. A change of
 * phaseValue schedules handleAsyncUpdate, which reads the phase (and for wave 7 the level) as
 * text, places the dot and halo, and repaints only the area the dot left and entered.
 */
#include "KaLfo_WaveformDisp.h"

#include "gui/lookandfeel/KaLiveRegionCache.h"

#include <cmath>

namespace
{
// The values arrive as text; a string that is not a number reads as 0.
float readNumber (const juce::Value& value)
{
    return value.toString().getFloatValue();
}
} // namespace

KaLfo_WaveformDisp::KaLfo_WaveformDisp()
{
    fillTables();
    setOpaque (true);
    setBufferedToImage (true);
    KaLiveRegionCache::markLive (*this);
    // Places the dot once even if no phase change ever arrives.
    triggerAsyncUpdate();
}

KaLfo_WaveformDisp::~KaLfo_WaveformDisp()
{
    cancelPendingUpdate();
    phaseValue.removeListener (this);
}

void KaLfo_WaveformDisp::fillTables()
{
    for (auto& t : markerX)
        t.resize (tableSize);
    for (auto& t : markerY)
        t.resize (tableSize);

    for (int i = 0; i < tableSize; ++i)
    {
        // t runs 0..1 over the 512 entries; with its control at 0.5 this quadratic reduces to x =
        // 0.03 + 0.94 t, so t = 0.5 gives 0.5, matching the path's 3 % side margins.
        const float t = (float) i / 511.0f;
        const float u = 1.0f - t;
        const float x = 0.03f * u * u + 2.0f * t * u * 0.5f + 0.97f * t * t;
        for (auto& table : markerX)
            table.set (i, x);

        // Same quadratic as the sine path in buildWavePath (ends at 0.93, control at -0.75), so
        // the dot stays on the drawn hump.
        markerY[0].set (i, 0.93f * u * u + 2.0f * t * u * -0.75f + 0.93f * t * t);
        // Triangle: falls by 0.86 / 255.5 per entry from 0.93 to the middle, then rises back by
        // the same step.
        markerY[1].set (i, i <= 254 ? 0.93f - (float) i * (0.86f / 255.5f) : 0.07f + (float) (i - 256) * (0.86f / 255.5f));
        markerY[2].set (i, 0.93f - (float) i * (0.86f / 512.0f));
        markerY[3].set (i, 0.07f + (float) i * (0.86f / 512.0f));
        // 1 - t⁴ scaled towards the top; t = 0.5 gives 0.9375 × 0.865 + 0.07 ≈ 0.881.
        markerY[4].set (i, (1.0f - std::pow (t, 4.0f)) * 0.865f + 0.07f);
        // Square: the dot sits at the top for the first half, then at the bottom, as the path for
        // shape 6 does.
        markerY[6].set (i, i < 256 ? 0.07f : 0.93f);
    }

    // Wave 5 is wave 4 reversed in time, as its path is wave 4's path mirrored, so this loop must
    // run after markerY[4] is filled.
    for (int i = 0; i < tableSize; ++i)
        markerY[5].set (i, markerY[4][tableSize - 1 - i]);
}

int KaLfo_WaveformDisp::dotIndexFor (float phase) noexcept
{
    // The phase arrives as text from the engine side; keep the table look-up in range whatever it says.
    const float p = std::isfinite (phase) ? juce::jlimit (0.0f, 1.0f, phase) : 0.0f;
    // Truncation maps p = 1 to entry 511 and p = 0.5 to 255.
    return (int) (511.0f * p);
}

void KaLfo_WaveformDisp::buildWavePath()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Same 3 % side margins and 7 % / 93 % heights as the dot tables, so the dot lies on the line.
    const float left = 0.03f * w, right = w - 0.03f * w, mid = 0.5f * w;
    const float top = 0.07f * h, bottom = 0.93f * h;

    // Shape 7 clears the path here and handleAsyncUpdate draws its level line instead.
    if (juce::isPositiveAndBelow (shape, 8))
    {
        wavePath.clear();
        switch (shape)
        {
            case 0:
                wavePath.startNewSubPath (left, bottom);
                // The control point above the top gives the peak at 0.25 × 0.93 + 0.5 × (-0.75) +
                // 0.25 × 0.93 = 0.09 of the height.
                wavePath.quadraticTo (mid, -0.75f * h, right, bottom);
                break;
            case 1:
                wavePath.startNewSubPath (left, bottom);
                wavePath.lineTo (mid, top);
                wavePath.lineTo (right, bottom);
                break;
            case 2:
                wavePath.startNewSubPath (left, bottom);
                wavePath.lineTo (right, top);
                break;
            case 3:
                wavePath.startNewSubPath (left, top);
                wavePath.lineTo (right, bottom);
                break;
            case 4:
            case 5:
            {
                const float span = 0.97f - 0.03f;
                wavePath.startNewSubPath (left, bottom);
                for (int i = 0; i < tableSize; ++i)
                {
                    const float t = (float) i / 511.0f;
                    wavePath.lineTo ((0.03f + span * t) * w, ((1.0f - std::pow (t, 4.0f)) * 0.86f + 0.07f) * h);
                }
                // Mirroring about the path's own horizontal centre turns the rising curve into the
                // falling one without a second loop.
                if (shape == 5)
                {
                    const float cx = wavePath.getBounds().getCentreX();
                    wavePath.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 2.0f * cx, 0.0f, 1.0f, 0.0f));
                }
                break;
            }
            case 6:
                wavePath.startNewSubPath (left, top);
                wavePath.lineTo (mid, top);
                wavePath.lineTo (mid, bottom);
                wavePath.lineTo (right, bottom);
                break;
            default:
                break;
        }
    }

    strokeWidth = juce::jmax (0.015f * h, 1.0f);
}

void KaLfo_WaveformDisp::showShape (int newShape)
{
    shape = newShape;
    buildWavePath();
    repaint();
    // Cancelling before triggering moves the dot onto the new wave once, at its current phase.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaLfo_WaveformDisp::resized()
{
    const int w = getWidth(), h = getHeight();
    plotArea = { 0, 0, w, h };
    layoutBoundsF = { 0.0f, 0.0f, (float) w, (float) h };

    gridPath.clear();
    // 31 vertical lines split the width into 32 parts; 19 horizontal lines at 5 % steps split the
    // height into 20.
    const float s = 0.03125f * (float) w;
    float x = 0.0f;
    for (int i = 0; i < 31; ++i)
    {
        x += s;
        gridPath.startNewSubPath (x, 0.0f);
        gridPath.lineTo (x, (float) h);
    }
    const float right = x + s;
    const float d = 0.05f * (float) h;
    float y = (float) plotArea.getY();
    for (int i = 0; i < 19; ++i)
    {
        y += d;
        gridPath.startNewSubPath ((float) plotArea.getX(), y);
        gridPath.lineTo (right, y);
    }

    const auto base = getBaseColour();
    const auto& b = layoutBoundsF;
    const auto gridColour = base.brighter (0.3f);
    // A radial gradient from the plot's centre, transparent at 1.2 times the height, fades the
    // grid towards the edges.
    gridGradient = juce::ColourGradient (gridColour.withAlpha ((juce::uint8) 0x42),
                                         b.getX() + 0.5f * b.getWidth(),
                                         b.getY() + 0.5f * b.getHeight(),
                                         gridColour.withAlpha ((juce::uint8) 0),
                                         b.getX() + 0.5f * b.getWidth(),
                                         1.2f * b.getHeight(),
                                         true);

    // Transparent at both sides and brightest at the middle stop, so the wave fades out at its
    // ends.
    waveGradient = juce::ColourGradient (base.withAlpha ((juce::uint8) 0),
                                         b.getX(),
                                         b.getY() + 0.5f * b.getHeight(),
                                         base.withAlpha ((juce::uint8) 0),
                                         b.getX() + b.getWidth(),
                                         b.getY() + 0.5f * b.getHeight(),
                                         false);
    waveGradient.addColour (0.5, base.brighter (0.5f));

    // The path depends on the size, so it is rebuilt before the dot's new position is scheduled.
    buildWavePath();

    plotWidth = (float) w;
    plotHeight = (float) h;
    dotRadius = juce::jmax (0.03f * (float) h, 1.0f);

    repaint();
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaLfo_WaveformDisp::updateColours()
{
    // The gradients hold the base colour from when resized ran, so a colour change reruns resized
    // to rebuild them.
    resized();
}

void KaLfo_WaveformDisp::valueChanged (juce::Value&)
{
    cancelPendingUpdate();
    if (isEnabled()) // false under a disabled parent too
        triggerAsyncUpdate();
}

void KaLfo_WaveformDisp::handleAsyncUpdate()
{
    const float p = readNumber (phaseValue);
    const auto previousHalo = haloPath.getBounds();
    dotPath.clear();

    float cx = 0.0f, cy = 0.0f;
    // Waves 0..6 take the dot from their tables; the y entries are fractions from the top.
    if (juce::isPositiveAndBelow (shape, numTableWaves))
    {
        const int i = dotIndexFor (p);
        cx = plotWidth * markerX[(size_t) shape][i];
        cy = plotHeight * markerY[(size_t) shape][i];
    }
    else if (shape == randomWave)
    {
        const float level = readNumber (levelValue);
        // A level of 1 is the top, so it becomes a fraction from the top; a non-finite level
        // counts as 0, the bottom.
        levelY = 1.0f - (std::isfinite (level) ? level : 0.0f);
        cx = plotWidth * (std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f);
        cy = plotHeight * levelY;
        // The random wave's path is a flat line at the level, rebuilt on each update, which is why
        // it repaints whole.
        wavePath.clear();
        wavePath.startNewSubPath (0.0f, cy);
        wavePath.lineTo (plotWidth, cy);
    }

    dotCentre = { cx, cy };
    if (dotRadius > 0.0f)
        dotPath.addCentredArc (cx, cy, dotRadius, dotRadius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    dotPath.closeSubPath();

    haloPath = dotPath;
    // Scales the dot by 2.5 about its own centre: x' = 2.5 x - 1.5 cx leaves (cx, cy) fixed.
    haloPath.applyTransform (juce::AffineTransform (2.5f, 0.0f, -1.5f * cx, 0.0f, 2.5f, -1.5f * cy));

    // The phase moves only the dot: redrawing where it was and where it is keeps the idle editor
    // cheap. The random wave's line moves with the level, so that one redraws whole.
    if (shape == randomWave)
        repaint();
    else
        repaint (previousHalo.getUnion (haloPath.getBounds()).getSmallestIntegerContainer().expanded (2));
}

void KaLfo_WaveformDisp::paint (juce::Graphics& g)
{
    const auto base = getBaseColour();
    g.fillAll (themeColour[0]);

    // Wave, halo and dot go first; the translucent plot fill and the grid are laid over them.
    const juce::PathStrokeType waveStroke (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setGradientFill (waveGradient);
    g.strokePath (wavePath, waveStroke);

    g.setColour (base.brighter (0.6f).withAlpha ((juce::uint8) 0x2e));
    g.fillPath (haloPath);
    g.setColour (base.brighter (0.5f));
    g.fillPath (dotPath);

    g.setColour (base.withAlpha ((juce::uint8) 0x1e));
    g.fillRect (plotArea);

    g.setGradientFill (gridGradient);
    g.strokePath (gridPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (base.brighter (0.5f).withAlpha ((juce::uint8) 0x33));
    g.drawRect (plotArea.toFloat(), 1.0f);
}
