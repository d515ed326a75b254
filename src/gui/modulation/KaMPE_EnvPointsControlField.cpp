/*
 * Keeps envelope points as child components whose positions are stored as factors of the field's
 * size, and draws one curve through them in order of their centre x. resized() turns factors into
 * bounds; a drag moves bounds and storePointFactors turns them back into factors. Every change
 * goes through pointsChanged, which repaints and posts one asynchronous update. handleAsyncUpdate
 * then rebuilds the curve and samples it into the table handed to the engine. The points tree is
 * rebuilt from the points when asked for, and a tree or XML document replaces the points with one
 * point per child element.
 */
#include "KaMPE_EnvPointsControlField.h"

#include "engine/KaModEngine_UnitBase.h"

#include <cmath>

namespace
{
/** A stored factor: not a number or infinite reads as 0, anything else is kept to 0..1. */
float safeFactor (double value)
{
    // Worked values: NaN or infinity gives 0, 1.7 gives 1, -0.2 gives 0, and 0.4 stays 0.4.
    if (!std::isfinite (value))
        return 0.0f;
    return (float) juce::jlimit (0.0, 1.0, value);
}

// Counts element children only, so whitespace text nodes never count as points; a zero count makes
// callers refuse the document.
int numPointElements (const juce::XmlElement& xml)
{
    int n = 0;
    for (auto* child : xml.getChildIterator())
        if (!child->isTextElement())
            ++n;
    return n;
}

// Orders points by the integer x of their bounds' centre. The difference of centres works as the
// comparison result: negative, zero or positive.
struct IntegerCentreOrder
{
    static int centreX (const EnvControlPoint* p) { return p->getX() + p->getWidth() / 2; }
    static int compareElements (const EnvControlPoint* a, const EnvControlPoint* b)
    {
        return centreX (a) - centreX (b);
    }
};
} // namespace

// Starts with a zero-filled table of tableSize values and a single white break point at x 0, y 1,
// which is the bottom-left corner. The tree is built at once so getState has points even before
// any change.
KaMPE_EnvPointsControlField::KaMPE_EnvPointsControlField()
{
    random.setSeedRandomly();
    mpenvTable.insertMultiple (0, 0.0f, tableSize);
    createPoint (true, 0.0f, 1.0f).colour = juce::Colour (0xffffffff);
    toValueTree();
}

KaMPE_EnvPointsControlField::~KaMPE_EnvPointsControlField()
{
    // Cancels a posted update so handleAsyncUpdate cannot run on a half-destroyed field; listeners
    // are removed before the OwnedArray deletes the points.
    cancelPendingUpdate();
    for (auto* p : points)
        p->removeComponentListener (this);
    points.clear();
}

// The OwnedArray owns the new point. The listener makes a moved point call
// componentMovedOrResized. Bounds are not set here; callers place the point themselves or through
// resized().
EnvControlPoint& KaMPE_EnvPointsControlField::createPoint (bool isBreakPoint, float x, float y)
{
    auto* point = points.add (new EnvControlPoint (isBreakPoint, x, y));
    point->colour = getBaseColour();
    addAndMakeVisible (point);
    point->addComponentListener (this);
    return *point;
}

// Centres a square of the current point size on the factor position, e.g. w 400, xfactor 0.5, size
// 18 gives x = 200 - 9 = 191.
void KaMPE_EnvPointsControlField::placePoint (EnvControlPoint& point)
{
    const int size = pointBounds.getWidth();
    const int w = getWidth(), h = getHeight();
    point.setBounds ((int) ((float) w * point.xfactor) - size / 2, (int) ((float) h * point.yfactor) - size / 2, size, size);
}

void KaMPE_EnvPointsControlField::setEngine (KaModEngine_UnitBase* newEngine)
{
    if (newEngine != nullptr)
        engine = newEngine;
}

juce::ValueTree& KaMPE_EnvPointsControlField::getState()
{
    toValueTree();
    return pointsTree;
}

void KaMPE_EnvPointsControlField::setState (const juce::ValueTree& tree)
{
    // An invalid or childless tree is replaced by one built from the current points, so the XML
    // below re-creates the same points.
    pointsTree = tree.createCopy();
    if (!pointsTree.isValid() || pointsTree.getNumChildren() == 0)
        toValueTree();

    if (auto xml = pointsTree.createXml())
        fromValueTree (*xml);
}

void KaMPE_EnvPointsControlField::toValueTree()
{
    juce::ValueTree tree ("parent");
    for (int i = 0; i < points.size(); ++i)
    {
        const auto* p = points[i];
        // Child names only number the points; fromValueTree reads children by position and ignores
        // their tags.
        juce::ValueTree child ("poinst" + juce::String (i + 1));
        child.setProperty ("xfactor", (double) p->xfactor, nullptr);
        child.setProperty ("yfactor", (double) p->yfactor, nullptr);
        child.setProperty ("breakflag", p->breakflag, nullptr);
        tree.appendChild (child, nullptr);
    }
    pointsTree = tree;
}

void KaMPE_EnvPointsControlField::fromValueTree (const juce::XmlElement& xml)
{
    // Held while the points list is replaced; resetPoints, randomisePoints and shiftPoints take
    // the same lock.
    const juce::ScopedLock sl (lock);

    // Without points the curve has nothing to start from: keep the ones we have.
    if (numPointElements (xml) == 0)
        return;

    pointsTree = juce::ValueTree::fromXml (xml);

    for (auto* p : points)
        p->removeComponentListener (this);
    points.clear();

    for (auto* child : xml.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        const auto x = safeFactor (child->getStringAttribute ("xfactor").getDoubleValue());
        const auto y = safeFactor (child->getStringAttribute ("yfactor").getDoubleValue());
        // Any non-zero integer marks a break point; anything else makes a curve point.
        const bool isBreak = child->getStringAttribute ("breakflag").getIntValue() != 0;
        createPoint (isBreak, x, y);
    }

    // Places the new points from their factors and, through pointsChanged, redraws and asks for a
    // new table.
    resized();
}

std::unique_ptr<juce::XmlElement> KaMPE_EnvPointsControlField::createPresetXml (const juce::String& name)
{
    // Rebuilds the tree first so the document holds the current points, not the last stored ones.
    toValueTree();
    auto xml = pointsTree.createXml();
    xml->setAttribute ("presetname", name);
    return xml;
}

juce::String KaMPE_EnvPointsControlField::toXmlString (const juce::String& name)
{
    return createPresetXml (name)->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

bool KaMPE_EnvPointsControlField::loadXmlString (const juce::String& text)
{
    const auto xml = juce::parseXML (text);
    if (xml == nullptr)
        return false;

    // Each of these root tags refuses the document before any point is touched.
    for (const auto* otherFormat : { "steplfo", "stepseq", "KATRIVEX" })
        if (xml->hasTagName (otherFormat))
            return false;

    if (numPointElements (*xml) == 0)
        return false;

    fromValueTree (*xml);
    return true;
}

void KaMPE_EnvPointsControlField::resetPoints()
{
    const juce::ScopedLock sl (lock);
    for (auto* p : points)
        p->removeComponentListener (this);
    points.clear();
    // Unlike the constructor's point, this one takes the base colour. The tree is not rebuilt
    // here; getState rebuilds it.
    createPoint (true, 0.0f, 1.0f);
    resized();
    presetName = "init*";
}

void KaMPE_EnvPointsControlField::randomisePoints()
{
    const juce::ScopedLock sl (lock);
    for (auto* p : points)
        p->removeComponentListener (this);
    points.clear();
    random.setSeedRandomly();

    // nextInt(12) is 0..11, so there are 2..11 break points. The curve count is 1 for a 0 draw,
    // else the draw capped at the break count, e.g. 3 break and a draw of 7 gives 3 curve points.
    // The first numBreak points created are the break points.
    const int numBreak = juce::jmax (random.nextInt (12), 2);
    const int c = random.nextInt (12);
    const int numCurve = c != 0 ? juce::jmin (c, numBreak) : 1;

    for (int i = 0; i < numBreak + numCurve; ++i)
    {
        const float x = random.nextFloat();
        const float y = random.nextFloat();
        createPoint (i < numBreak, x, y);
    }

    resized();

    static const juce::String alphabet ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    juce::String name;
    // Eight characters, each drawn from the 62-character alphabet.
    for (int i = 0; i < 8; ++i)
        name << alphabet[random.nextInt (alphabet.length())];
    presetName = name + "*";
}

void KaMPE_EnvPointsControlField::shiftPoints (bool towardLeft)
{
    const juce::ScopedLock sl (lock);
    for (auto* p : points)
    {
        float x = p->xfactor;
        if (towardLeft)
        {
            // Worked wrap: 0.005 - 0.01 = -0.005 becomes 0.995. To the right, 0.995 + 0.01 = 1.005
            // becomes 0.005. An x of exactly 1.0 going left becomes 0.99.
            x -= 0.01f;
            if (x < 0.0f)
                x += 1.0f;
        }
        else
        {
            x += 0.01f;
            if (x > 1.0f)
                x -= 1.0f;
        }
        p->xfactor = juce::jlimit (0.0f, 1.0f, x);
        p->yfactor = juce::jlimit (0.00001f, 0.9999f, p->yfactor);
    }
    resized();
}

void KaMPE_EnvPointsControlField::addPointAt (const juce::MouseEvent& e)
{
    const int w = getWidth(), h = getHeight();
    // Positions are taken as fractions of the field size, so a click at 100 in a 400-wide field
    // gives 0.25; a zero size gives 0.
    const float x = w > 0 ? safeFactor (e.position.x / (float) w) : 0.0f;
    const float y = h > 0 ? safeFactor (e.position.y / (float) h) : 0.0f;

    auto& point = createPoint (true, x, y);
    const int size = pointBounds.getWidth();
    // Placed directly with rounding so the point appears at once rather than at the next
    // resized().
    point.setBounds (juce::roundToInt ((float) w * x) - size / 2, juce::roundToInt ((float) h * y) - size / 2, size, size);
    pointsChanged();
}

void KaMPE_EnvPointsControlField::storePointFactors (EnvControlPoint& point)
{
    const int w = getWidth(), h = getHeight();
    // Points no longer in the list, such as one deleted during a gesture, and a field without a
    // size are ignored.
    if (w <= 0 || h <= 0 || !points.contains (&point))
        return;

    // Curve points keep an x of at least 0.005, e.g. a centre at 1 in a 400-wide field gives
    // 0.0025, stored as 0.005; break points may reach 0.
    const float lo = point.breakflag ? 0.0f : 0.005f;
    const auto b = point.getBounds().toFloat();
    point.xfactor = juce::jlimit (lo, 1.0f, (b.getX() + b.getWidth() * 0.5f) / (float) w);
    point.yfactor = juce::jlimit (0.0f, 1.0f, (b.getY() + b.getHeight() * 0.5f) / (float) h);
}

void KaMPE_EnvPointsControlField::mouseDown (const juce::MouseEvent& e)
{
    // Only popup-menu clicks edit here; plain presses go to the points themselves for dragging.
    if (!e.mods.isPopupMenu())
        return;

    const auto pos = e.getPosition();
    EnvControlPoint* hit = nullptr;
    // The first point in list order whose bounds contain the click is taken.
    for (auto* p : points)
    {
        if (p->getBounds().contains (pos))
        {
            hit = p;
            break;
        }
    }

    if (hit == nullptr)
    {
        addPointAt (e);
        return;
    }

    // A lone point is never changed or deleted, so the curve always keeps one point.
    if (points.size() < 2)
        return;

    if (hit->breakflag)
    {
        hit->breakflag = false;
        hit->repaint();
    }
    else
    {
        hit->removeComponentListener (this);
        // removeObject deletes the point, since the OwnedArray owns it.
        points.removeObject (hit);
    }
    pointsChanged();
}

void KaMPE_EnvPointsControlField::mouseUp (const juce::MouseEvent&)
{
    // A release away from any point ends no drag, so there is nothing to store.
}

void KaMPE_EnvPointsControlField::mouseDoubleClick (const juce::MouseEvent&)
{
}

void KaMPE_EnvPointsControlField::sortPoints()
{
    IntegerCentreOrder order;
    // Sorting is stable, so points with equal centres keep their list order.
    points.sort (order, true);
}

void KaMPE_EnvPointsControlField::buildEnvelopePath()
{
    sortPoints();

    pointRecords.clear();
    for (auto* p : points)
    {
        const auto b = p->getBounds();
        pointRecords.push_back ({ p->breakflag, (float) b.getX() + (float) b.getWidth() * 0.5f, (float) b.getY() + (float) b.getHeight() * 0.5f });
    }

    envelopePath.clear();
    if (points.isEmpty())
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto first = points.getFirst()->getBounds();
    // s is the level the curve starts and ends at: the bottom (h) unless the first point's left
    // edge is within 1 pixel of the left side.
    float s = h;
    // Starting and ending outside the width keeps the stroke's ends off-screen.
    envelopePath.startNewSubPath (-10.0f, h);
    if (first.getX() <= 1)
    {
        s = (float) (first.getY() + first.getHeight() / 2);
        envelopePath.lineTo ((float) first.getX(), s);
    }
    else
    {
        envelopePath.lineTo (0.0f, h);
    }

    const auto n = pointRecords.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto& r = pointRecords[i];
        if (r.breakflag)
        {
            envelopePath.lineTo (r.cx, r.cy);
            continue;
        }

        // A curve point is a control point: the segment ends at the next break point, at the
        // midpoint to the next curve point, or at the right edge at level s when it is last.
        if (i + 1 == n)
            envelopePath.quadraticTo (r.cx, r.cy, w, s);
        else if (pointRecords[i + 1].breakflag)
            envelopePath.quadraticTo (r.cx, r.cy, pointRecords[i + 1].cx, pointRecords[i + 1].cy);
        else
            envelopePath.quadraticTo (r.cx, r.cy, (r.cx + pointRecords[i + 1].cx) / 2.0f, (r.cy + pointRecords[i + 1].cy) / 2.0f);
    }

    const auto last = points.getLast()->getBounds();
    // When the last centre is more than 2 pixels short of the right side, a line finishes the
    // curve at level s.
    if (last.getX() + last.getWidth() / 2 < getWidth() - 2)
        envelopePath.lineTo (w, s);
    envelopePath.lineTo (w + 20.0f, h);
}

void KaMPE_EnvPointsControlField::paint (juce::Graphics& g)
{
    // The path is rebuilt on every paint, so it always follows the points' current bounds.
    buildEnvelopePath();

    const auto base = getBaseColour();
    g.setColour (base.brighter (0.5f).withAlpha ((juce::uint8) 0xcc));
    g.strokePath (envelopePath, juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (base.brighter (0.1f).withAlpha ((juce::uint8) 0x21));
    g.fillPath (envelopePath);
}

void KaMPE_EnvPointsControlField::pointsChanged()
{
    repaint();
    // AsyncUpdater merges several triggers before the update runs into one table rebuild.
    triggerAsyncUpdate();
}

void KaMPE_EnvPointsControlField::handleAsyncUpdate()
{
    // A field never laid out has no curve: the engine keeps the table it has.
    const auto bounds = layoutBoundsF;
    if (bounds.isEmpty())
        return;

    buildEnvelopePath();
    juce::Path sampledPath (envelopePath);
    // Closing joins the end at (w+20, h) back to the start at (-10, h) along the bottom.
    sampledPath.closeSubPath();

    const float height = bounds.getHeight();
    // Worked step: a 1029-wide field gives step 1, so probes run at x 2..1025.
    const float step = (bounds.getX() + bounds.getWidth()) / (float) (tableSize + 5);
    float u = 2.0f * step;

    for (int i = 0; i < tableSize; ++i, u += step)
    {
        const juce::Line<float> probe (u, 0.0f, u, height);
        float y = 0.0f;
        // The first flattened segment in path order that the vertical probe crosses gives y. A
        // probe that crosses none keeps y at 0, which reads as 1.
        juce::PathFlatteningIterator it (sampledPath, juce::AffineTransform(), 1.0f);
        while (it.next())
        {
            juce::Point<float> hit;
            if (probe.intersects ({ it.x1, it.y1, it.x2, it.y2 }, hit))
            {
                y = hit.y;
                break;
            }
        }

        // Top is 1 and bottom is 0, e.g. height 200 and y 50 give 0.75.
        float value = height > 0.0f ? juce::jlimit (0.0f, 1.0f, 1.0f - y / height) : 0.0f;
        if (!std::isfinite (value))
            value = 0.0f;
        mpenvTable.set (i, value);
    }

    if (engine != nullptr)
        engine->setTable (mpenvTable);
}

void KaMPE_EnvPointsControlField::updateColours()
{
    const auto base = getBaseColour();
    for (auto* p : points)
    {
        p->colour = base;
        p->repaint();
    }
    repaint();
}

void KaMPE_EnvPointsControlField::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();
    // Worked size: h 200 gives a stroke of 2.2 and a point size of 18; the stroke never goes below
    // 1.
    strokeThickness = juce::jmax (0.011f * (float) h, 1.0f);
    const int size = (int) (0.09f * (float) h);
    pointBounds.setSize (size, size);
}

void KaMPE_EnvPointsControlField::resized()
{
    updateLayout();
    // Factors are the stored positions, so every resize re-derives bounds from them.
    for (auto* p : points)
        placePoint (*p);
    pointsChanged();
}

void KaMPE_EnvPointsControlField::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    // Only moves trigger; factors are not stored here, which happens in storePointFactors when a
    // drag ends.
    if (wasMoved)
        pointsChanged();
}
