/*
 * Maps exact string keys to static path builders. Step shapes, keys "0" to "12", append one cell's
 * outline for a level to the caller's path without clearing it, so several cells can be collected
 * into one path. Wave icons replace the caller's path with a small picture for an area, and only
 * "Rnd" sets the stroke width. Unknown keys give a null builder, and the append or build call then
 * returns false and leaves the path untouched. The reversed icons draw their source into a
 * temporary path and mirror it.
 */
#include "KaCLAF_ShapeRegistry.h"

namespace
{
// Level line: measured from 0, not from the cell's top (readers pass cells whose top is 0).
float levelLine (float level, int h) { return (float) (int) ((1.0f - level) * (float) h); }
// Integer halving rounds an odd width's centre down: x 10 and width 7 give 13.
float middle (const juce::Rectangle<int>& c) { return (float) (c.getX() + c.getWidth() / 2); }
float bottom (const juce::Rectangle<int>& c) { return (float) (c.getY() + c.getHeight()); }

// Mirrors a source icon vertically: y' = k * H - y, H being the source path's bounds height
// (control points included), so the reversed picture sits where the original one did.
void reversed (juce::Path& out, const juce::Rectangle<float>& area, float& strokeWidth, KaCLAF_ShapeRegistry::WaveIconBuilder source, float k)
{
    // For "TriRev" on height 10, the source spans y 2 to 9.3, giving a bounds height of 7.3. With
    // k 1.5, y' = 10.95 - y, so 9.3 maps to 1.65 and 2 maps to 8.95.
    juce::Path temp;
    source (temp, area, strokeWidth);
    out = temp;
    out.applyTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -1.0f, k * temp.getBounds().getHeight()));
}
} // namespace

KaCLAF_ShapeRegistry::KaCLAF_ShapeRegistry()
    : stepShapes{ { "0", makeStepShape0 },
                  { "1", makeStepShape1 },
                  { "2", makeStepShape2 },
                  { "3", makeStepShape3 },
                  { "4", makeStepShape4 },
                  { "5", makeStepShape5 },
                  { "6", makeStepShape6 },
                  { "7", makeStepShape7 },
                  { "8", makeStepShape8 },
                  { "9", makeStepShape9 },
                  { "10", makeStepShape10 },
                  { "11", makeStepShape11 },
                  { "12", makeStepShape12 } }
    , waveIcons{ { "Sin", makeWaveIconSin },
                 { "SinRev", makeWaveIconSinRev },
                 { "Tri", makeWaveIconTri },
                 { "TriRev", makeWaveIconTriRev },
                 { "Up", makeWaveIconUp },
                 { "UpC1", makeWaveIconUpC1 },
                 { "UpC2", makeWaveIconUpC2 },
                 { "Down", makeWaveIconDown },
                 { "DownC1", makeWaveIconDownC1 },
                 { "DownC2", makeWaveIconDownC2 },
                 { "RectUp", makeWaveIconRectUp },
                 { "RectDown", makeWaveIconRectDown },
                 { "Bias", makeWaveIconBias },
                 { "Rnd", makeWaveIconRnd } }
{
}

KaCLAF_ShapeRegistry::~KaCLAF_ShapeRegistry()
{
    waveIcons.clear();
    stepShapes.clear();
}

KaCLAF_ShapeRegistry::StepShapeBuilder KaCLAF_ShapeRegistry::findStepShape (const juce::String& key) const
{
    // Returns nullptr for a key that is absent, including any difference in case.
    const auto found = stepShapes.find (key);
    return found != stepShapes.end() ? found->second : nullptr;
}

KaCLAF_ShapeRegistry::WaveIconBuilder KaCLAF_ShapeRegistry::findWaveIcon (const juce::String& key) const
{
    const auto found = waveIcons.find (key);
    return found != waveIcons.end() ? found->second : nullptr;
}

bool KaCLAF_ShapeRegistry::appendStepShape (const juce::String& key, juce::Path& out, float level, const juce::Rectangle<int>& cell) const
{
    // The builder appends to `out`, so the caller clears it when a fresh outline is wanted.
    if (auto* builder = findStepShape (key))
    {
        builder (out, level, cell);
        return true;
    }
    return false;
}

bool KaCLAF_ShapeRegistry::buildWaveIcon (const juce::String& key, juce::Path& out, const juce::Rectangle<float>& area, float& strokeWidth) const
{
    // Every wave builder replaces `out`, and `strokeWidth` keeps the caller's value except for
    // "Rnd".
    if (auto* builder = findWaveIcon (key))
    {
        builder (out, area, strokeWidth);
        return true;
    }
    return false;
}

//==============================================================================
void KaCLAF_ShapeRegistry::makeStepShape0 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    // The control point sits at (1 - 2v) h, so the curve's midpoint lands at (1 - v) h, exactly on
    // the unrounded level, when the cell's top is 0.
    const auto x = (float) c.getX(), w = (float) c.getWidth(), h = (float) c.getHeight();
    p.startNewSubPath (x, bottom (c));
    p.quadraticTo (middle (c), (1.0f - 2.0f * v) * h, x + w, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape1 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth(), h = (float) c.getHeight();
    // The sides reach one pixel past the cell and start below it at h (1 + v), so neighbouring
    // cells overlap. The dip's midpoint, 0.5 L + 0.5 h (1 + v), comes back to about h for any
    // level.
    const auto L = levelLine (v, c.getHeight());
    p.startNewSubPath (x - 1.0f, h * (1.0f + v));
    p.lineTo (x - 1.0f, L);
    p.quadraticTo (middle (c), h * (1.0f + v), x + w + 1.0f, L);
    p.lineTo (x + w + 1.0f, h * (1.0f + v));
}

void KaCLAF_ShapeRegistry::makeStepShape2 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth();
    p.startNewSubPath (x, bottom (c));
    p.lineTo (middle (c), levelLine (v, c.getHeight()));
    p.lineTo (x + w, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape3 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth(), h = (float) c.getHeight();
    // A V shape: the level at both extended edges and the floor h at the centre. h equals
    // bottom(c) only for cells whose top is 0.
    const auto L = levelLine (v, c.getHeight());
    p.startNewSubPath (x - 1.0f, h);
    p.lineTo (x - 1.0f, L);
    p.lineTo (middle (c), h);
    p.lineTo (x + w + 1.0f, L);
    p.lineTo (x + w + 1.0f, h);
}

void KaCLAF_ShapeRegistry::makeStepShape4 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    // Rises in a straight line from the bottom-left to the level, one pixel past the right edge.
    const auto x = (float) c.getX(), w = (float) c.getWidth();
    p.startNewSubPath (x, bottom (c));
    p.lineTo (x + w + 1.0f, levelLine (v, c.getHeight()));
    p.lineTo (x + w + 1.0f, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape5 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth();
    p.startNewSubPath (x - 1.0f, bottom (c));
    p.lineTo (x - 1.0f, levelLine (v, c.getHeight()));
    p.lineTo (x + w, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape6 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth();
    const auto L = levelLine (v, c.getHeight());
    p.startNewSubPath (x, bottom (c));
    // The control point lies on the bottom, a truncated 15% of the width right of centre (3 pixels
    // for width 20). The curve stays low and climbs late to the level.
    p.quadraticTo (middle (c) + (float) (int) (0.15f * w), bottom (c), x + w + 1.0f, L);
    p.lineTo (x + w + 1.0f, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape7 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth();
    const auto L = levelLine (v, c.getHeight());
    p.startNewSubPath (x + w, bottom (c));
    // The same curve as shape 6, mirrored: it starts at the bottom-right and climbs toward the
    // left.
    p.quadraticTo (middle (c) - (float) (int) (0.15f * w), bottom (c), x - 1.0f, L);
    p.lineTo (x - 1.0f, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape8 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth();
    const auto L = levelLine (v, c.getHeight());
    p.startNewSubPath (x, bottom (c));
    // The control point at the level makes the curve rise early and flatten out into the level at
    // the right.
    p.quadraticTo (middle (c), L, x + w + 1.0f, L);
    p.lineTo (x + w + 1.0f, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape9 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth();
    const auto L = levelLine (v, c.getHeight());
    p.startNewSubPath (x + w, bottom (c));
    p.quadraticTo (middle (c), L, x - 1.0f, L);
    p.lineTo (x - 1.0f, bottom (c));
}

void KaCLAF_ShapeRegistry::makeStepShape10 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth(), B = bottom (c);
    const auto L = levelLine (v, c.getHeight());
    // The floor runs one pixel above the bottom, then steps up to the level at the centre.
    p.startNewSubPath (x - 1.0f, B - 1.0f);
    p.lineTo (middle (c), B - 1.0f);
    p.lineTo (middle (c), L);
    p.lineTo (x + w + 1.0f, L);
    p.lineTo (x + w + 1.0f, B - 1.0f);
}

void KaCLAF_ShapeRegistry::makeStepShape11 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth(), B = bottom (c);
    const auto L = levelLine (v, c.getHeight());
    // Starts at the level and steps down at the centre to the floor, which runs one pixel above
    // the bottom.
    p.startNewSubPath (x - 1.0f, B - 1.0f);
    p.lineTo (x - 1.0f, L);
    p.lineTo (middle (c), L);
    p.lineTo (middle (c), B - 1.0f);
    p.lineTo (x + w + 1.0f, B - 1.0f);
}

void KaCLAF_ShapeRegistry::makeStepShape12 (juce::Path& p, const float& v, const juce::Rectangle<int>& c)
{
    const auto x = (float) c.getX(), w = (float) c.getWidth(), B = bottom (c);
    const auto L = levelLine (v, c.getHeight());
    // A flat block at the level across the cell, one pixel wider on each side, closed down to the
    // bottom.
    p.startNewSubPath (x - 1.0f, B);
    p.lineTo (x - 1.0f, L);
    p.lineTo (x + w + 1.0f, L);
    p.lineTo (x + w + 1.0f, B);
}

//==============================================================================
// Icon heights are fractions of h measured from 0 (the area's top is not added, except in "Bias").
void KaCLAF_ShapeRegistry::makeWaveIconSin (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    p.clear();
    // The control point at -0.5 h puts the curve's top at 0.215 h, close to the 0.2 h peak the
    // other icons use.
    p.startNewSubPath (a.getX(), 0.93f * a.getHeight());
    p.quadraticTo (a.getX() + 0.5f * a.getWidth(), -0.5f * a.getHeight(), a.getRight(), 0.93f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconSinRev (juce::Path& p, const juce::Rectangle<float>& a, float& s)
{
    reversed (p, a, s, makeWaveIconSin, 0.8f);
}

void KaCLAF_ShapeRegistry::makeWaveIconTri (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    p.clear();
    p.startNewSubPath (a.getX(), 0.93f * a.getHeight());
    p.lineTo (a.getX() + 0.5f * a.getWidth(), 0.2f * a.getHeight());
    p.lineTo (a.getRight(), 0.93f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconTriRev (juce::Path& p, const juce::Rectangle<float>& a, float& s)
{
    reversed (p, a, s, makeWaveIconTri, 1.5f);
}

void KaCLAF_ShapeRegistry::makeWaveIconUp (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    p.clear();
    p.startNewSubPath (a.getX(), 0.93f * a.getHeight());
    p.lineTo (a.getRight(), 0.2f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconUpC1 (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    p.clear();
    p.startNewSubPath (a.getX(), 0.93f * a.getHeight());
    // The control point at 1.03 h, below the start, makes the curve sag before rising late to 0.2
    // h.
    p.quadraticTo (a.getX() + 0.6f * a.getWidth(), 1.03f * a.getHeight(), a.getRight(), 0.2f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconUpC2 (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    p.clear();
    p.startNewSubPath (a.getX(), 0.93f * a.getHeight());
    // The control point at 0.1 h makes the curve rise early and level off toward 0.2 h.
    p.quadraticTo (a.getX() + 0.4f * a.getWidth(), 0.1f * a.getHeight(), a.getRight(), 0.2f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconDown (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    p.clear();
    p.startNewSubPath (a.getX(), 0.2f * a.getHeight());
    p.lineTo (a.getRight(), 0.93f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconDownC1 (juce::Path& p, const juce::Rectangle<float>& a, float& s)
{
    // Mirrors "UpC2". Its bounds height is 0.83 h, so y' = 1.0873 h - y, moving 0.93 h to 0.157 h
    // and 0.2 h to 0.887 h.
    reversed (p, a, s, makeWaveIconUpC2, 1.31f);
}

void KaCLAF_ShapeRegistry::makeWaveIconDownC2 (juce::Path& p, const juce::Rectangle<float>& a, float& s)
{
    reversed (p, a, s, makeWaveIconUpC1, 1.31f);
}

void KaCLAF_ShapeRegistry::makeWaveIconRectUp (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    // A single step at the centre from the low line, 0.93 h, to the high line, 0.2 h. "RectDown"
    // is the reverse.
    const auto mid = a.getX() + 0.5f * a.getWidth();
    p.clear();
    p.startNewSubPath (a.getX(), 0.93f * a.getHeight());
    p.lineTo (mid, 0.93f * a.getHeight());
    p.lineTo (mid, 0.2f * a.getHeight());
    p.lineTo (a.getRight(), 0.2f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconRectDown (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    const auto mid = a.getX() + 0.5f * a.getWidth();
    p.clear();
    p.startNewSubPath (a.getX(), 0.2f * a.getHeight());
    p.lineTo (mid, 0.2f * a.getHeight());
    p.lineTo (mid, 0.93f * a.getHeight());
    p.lineTo (a.getRight(), 0.93f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconBias (juce::Path& p, const juce::Rectangle<float>& a, float&)
{
    p.clear();
    // The only icon offset by the area's top, so it sits at the true vertical centre.
    p.startNewSubPath (a.getX(), a.getY() + 0.5f * a.getHeight());
    p.lineTo (a.getRight(), a.getY() + 0.5f * a.getHeight());
}

void KaCLAF_ShapeRegistry::makeWaveIconRnd (juce::Path& p, const juce::Rectangle<float>& a, float& strokeWidth)
{
    // Six steps of 0.165 w each cover 0.99 w; the last horizontal run, from 0.825 w, reaches the
    // right edge.
    const auto x = a.getX(), w = a.getWidth(), h = a.getHeight(), s = 0.165f * w;
    p.clear();
    p.startNewSubPath (x, 0.5f * h);
    p.lineTo (x + s, 0.5f * h);
    p.lineTo (x + s, 0.4f * h);
    p.lineTo (x + 2.0f * s, 0.4f * h);
    p.lineTo (x + 2.0f * s, 0.93f * h);
    p.lineTo (x + 3.0f * s, 0.93f * h);
    p.lineTo (x + 3.0f * s, 0.71f * h);
    p.lineTo (x + 4.0f * s, 0.71f * h);
    p.lineTo (x + 4.0f * s, 0.2f * h);
    p.lineTo (x + 5.0f * s, 0.2f * h);
    p.lineTo (x + 5.0f * s, 0.5f * h);
    p.lineTo (x + w, 0.5f * h);
    // The stroke is a tenth of the height but never under 1 pixel: h 30 gives 3, h 6 gives 1.
    strokeWidth = juce::jmax (0.1f * h, 1.0f);
}
