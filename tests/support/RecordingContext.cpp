/*
 * Records what a paint sends to a graphics context while forwarding every call to a software
 * context that draws into the recording's image. A stack of State entries follows save and
 * restore, keeping the transform, fill, opacity and font, so each fill is stored with its colour
 * and with bounds in image coordinates. Successive glyphs are joined into text runs. recordCall
 * wires the image, the context and a Graphics together around one paint and returns what was
 * recorded.
 */
#include "support/RecordingContext.h"

namespace katest
{
std::vector<juce::Colour> Recording::fillColours() const
{
    // Gradient and image fills are skipped, so the result can be shorter than fills.
    std::vector<juce::Colour> colours;
    for (const auto& f : fills)
        if (f.fill.isColour())
            colours.push_back (f.fill.colour);
    return colours;
}

const RecordedText* Recording::findText (const juce::String& text) const
{
    // Runs are matched whole and exactly; the pointer points into texts and lasts only while that
    // vector is unchanged.
    for (const auto& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

juce::String Recording::allText() const
{
    // Runs "ab" and "c" give "ab|c"; no runs give an empty string.
    juce::StringArray parts;
    for (const auto& t : texts)
        parts.add (t.text);
    return parts.joinIntoString ("|");
}

std::vector<RecordedFill> Recording::fillsOfKind (RecordedFill::Kind kind) const
{
    std::vector<RecordedFill> out;
    for (const auto& f : fills)
        if (f.kind == kind)
            out.push_back (f);
    return out;
}

//==============================================================================
RecordingContext::RecordingContext (Recording& target, juce::Image& image)
    : recording (target)
    , inner (image.createLowLevelContext())
{
}

RecordingContext::~RecordingContext() = default;

void RecordingContext::setOrigin (juce::Point<int> o)
{
    // The shift goes in front of the current transform, as in the inner context: after a scale of
    // 2, origin (10, 5) maps local (1, 1) to (11, 6), then to (22, 12).
    stack.back().transform = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (stack.back().transform);
    inner->setOrigin (o);
}

void RecordingContext::addTransform (const juce::AffineTransform& t)
{
    stack.back().transform = t.followedBy (stack.back().transform);
    inner->addTransform (t);
}

float RecordingContext::getPhysicalPixelScaleFactor() { return inner->getPhysicalPixelScaleFactor(); }
// Clips are only forwarded, so recorded bounds are not cut to the clip.
bool RecordingContext::clipToRectangle (const juce::Rectangle<int>& r) { return inner->clipToRectangle (r); }
bool RecordingContext::clipToRectangleList (const juce::RectangleList<int>& r) { return inner->clipToRectangleList (r); }
void RecordingContext::excludeClipRectangle (const juce::Rectangle<int>& r) { inner->excludeClipRectangle (r); }
void RecordingContext::clipToPath (const juce::Path& p, const juce::AffineTransform& t) { inner->clipToPath (p, t); }
void RecordingContext::clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) { inner->clipToImageAlpha (i, t); }
bool RecordingContext::clipRegionIntersects (const juce::Rectangle<int>& r) { return inner->clipRegionIntersects (r); }
juce::Rectangle<int> RecordingContext::getClipBounds() const { return inner->getClipBounds(); }
bool RecordingContext::isClipEmpty() const { return inner->isClipEmpty(); }

void RecordingContext::saveState()
{
    stack.push_back (stack.back());
    inner->saveState();
}

void RecordingContext::restoreState()
{
    // The bottom state is never popped, so stack.back() stays valid even after extra restores.
    if (stack.size() > 1)
        stack.pop_back();
    inner->restoreState();
}

void RecordingContext::beginTransparencyLayer (float opacity)
{
    stack.push_back (stack.back());
    inner->beginTransparencyLayer (opacity);
}

void RecordingContext::endTransparencyLayer()
{
    if (stack.size() > 1)
        stack.pop_back();
    inner->endTransparencyLayer();
}

void RecordingContext::setFill (const juce::FillType& f)
{
    stack.back().fill = f;
    inner->setFill (f);
}

void RecordingContext::setOpacity (float o)
{
    stack.back().opacity = o;
    inner->setOpacity (o);
}

void RecordingContext::setInterpolationQuality (juce::Graphics::ResamplingQuality q) { inner->setInterpolationQuality (q); }

void RecordingContext::addFill (RecordedFill::Kind kind, juce::Rectangle<float> localBounds, juce::Path path, bool evenOdd)
{
    // Any fill ends the current text run, so glyphs drawn after it start a new RecordedText.
    lastWasGlyph = false;
    RecordedFill f;
    f.kind = kind;
    f.fill = stack.back().fill;
    f.opacity = stack.back().opacity;
    f.evenOdd = evenOdd;
    // A path's bounds are taken after transforming its points, which is tighter than a transformed
    // box when a rotation is in effect.
    if (!path.isEmpty())
    {
        path.applyTransform (stack.back().transform);
        f.bounds = path.getBounds();
        f.path = std::move (path);
    }
    else
    {
        f.bounds = localBounds.transformedBy (stack.back().transform);
    }
    recording.fills.push_back (std::move (f));
}

void RecordingContext::fillAll()
{
    // The inner clip bounds stand in for the filled area and are mapped by the current transform
    // like other local bounds.
    addFill (RecordedFill::Kind::all, inner->getClipBounds().toFloat());
    inner->fillAll();
}

void RecordingContext::fillRect (const juce::Rectangle<int>& r, bool replace)
{
    addFill (RecordedFill::Kind::rect, r.toFloat());
    inner->fillRect (r, replace);
}

void RecordingContext::fillRect (const juce::Rectangle<float>& r)
{
    addFill (RecordedFill::Kind::rect, r);
    inner->fillRect (r);
}

void RecordingContext::fillRectList (const juce::RectangleList<float>& list)
{
    addFill (RecordedFill::Kind::rectList, list.getBounds());
    inner->fillRectList (list);
}

void RecordingContext::fillPath (const juce::Path& p, const juce::AffineTransform& t)
{
    // The call's own transform is applied here and the state transform in addFill, leaving the
    // stored path in image coordinates; the inner context gets the original path and transform.
    juce::Path copy (p);
    copy.applyTransform (t);
    addFill (RecordedFill::Kind::path, {}, copy, !p.isUsingNonZeroWinding());
    inner->fillPath (p, t);
}

void RecordingContext::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    addFill (RecordedFill::Kind::image, image.getBounds().toFloat().transformedBy (t));
    inner->drawImage (image, t);
}

void RecordingContext::drawLine (const juce::Line<float>& l)
{
    // The box spans both end points, so a horizontal line gives a box of zero height.
    addFill (RecordedFill::Kind::line, juce::Rectangle<float> (l.getStart(), l.getEnd()));
    inner->drawLine (l);
}

void RecordingContext::setFont (const juce::Font& f)
{
    stack.back().font = f;
    inner->setFont (f);
}

// Answers from the stack, so the font follows save and restore the same way the recorded font
// does.
const juce::Font& RecordingContext::getFont() { return stack.back().font; }

void RecordingContext::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    const auto& state = stack.back();
    // anchor is the glyph origin on the baseline, in image coordinates.
    const auto full = t.followedBy (state.transform);
    const auto anchor = juce::Point<float>().transformedBy (full);
    const auto character = (juce::juce_wchar) glyphNumber;
    const auto advance = state.font.getStringWidthFloat (juce::String::charToString (character));
    // The translation is dropped so that advance and height map as vectors, not as positions.
    const auto linear = juce::AffineTransform (full.mat00, full.mat01, 0.0f, full.mat10, full.mat11, 0.0f);
    const auto advanceVector = juce::Point<float> (advance, 0.0f).transformedBy (linear);
    const auto heightVector = juce::Point<float> (0.0f, state.font.getHeight()).transformedBy (linear);
    // The box rises from the baseline by the ascent share of the height: a 20-pixel font with
    // ascent 16 under an identity transform gives a top 16 above the baseline and a height of 20;
    // jmax keeps a zero-height font from dividing by zero.
    const juce::Rectangle<float> box (anchor.x,
                                      anchor.y - heightVector.y * (state.font.getAscent() / juce::jmax (0.001f, state.font.getHeight())),
                                      advanceVector.x,
                                      heightVector.y);

    auto* run = recording.texts.empty() ? nullptr : &recording.texts.back();
    // Runs split on a change of font or fill colour; run is non-null whenever continues holds,
    // since sameFont checks it.
    const auto sameFont = run != nullptr && run->font == state.font && run->colour == state.fill.colour;
    const auto blank = juce::Point<float> (state.font.getStringWidthFloat (" "), 0.0f).transformedBy (linear).x;
    const auto gap = anchor.x - expectedNextX;
    // A glyph continues the run when it follows on the same baseline; blanks are not drawn, so a
    // gap of more than half a blank stands for one, and a jump back or far ahead starts a new text.
    const auto continues = lastWasGlyph && sameFont && std::abs (anchor.y - lastBaseline) < 0.5f
                           && gap > -0.5f && gap < 3.0f * blank + 0.5f;

    // With blank 5 and expectedNextX 100, a glyph at 100.2 joins directly, one at 104 passes 2.5
    // and gets a space first, and one at 116 passes the 15.5 limit and starts a new run.
    if (continues)
    {
        if (gap > 0.5f * blank)
            run->text << ' ';
        run->text << juce::String::charToString (character);
        run->bounds = run->bounds.getUnion (box);
    }
    else
    {
        RecordedText text;
        text.text = juce::String::charToString (character);
        text.font = state.font;
        text.colour = state.fill.colour;
        text.bounds = box;
        text.firstGlyph = anchor;
        recording.texts.push_back (text);
    }

    lastBaseline = anchor.y;
    lastWasGlyph = true;
    expectedNextX = anchor.x + advanceVector.x;
    inner->drawGlyph (glyphNumber, t);
}

//==============================================================================
Recording recordCall (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    Recording recording;
    // jmax keeps the image at least 1 x 1 for zero or negative sizes; it starts cleared to
    // transparent.
    recording.image = juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics and the context, which holds a reference to recording,
        // before recording is returned.
        RecordingContext context (recording, recording.image);
        juce::Graphics g (context);
        paint (g);
    }
    return recording;
}

Recording recordComponent (juce::Component& component)
{
    // The true argument makes paintEntireComponent ignore the component's own alpha.
    return recordCall (component.getWidth(), component.getHeight(), [&component] (juce::Graphics& g)
                       { component.paintEntireComponent (g, true); });
}
} // namespace katest
