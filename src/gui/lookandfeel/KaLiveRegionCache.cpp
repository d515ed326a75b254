/*
 * A cached image for an owner component: the owner is rendered offscreen and only invalidated
 * parts are re-rendered, while descendants marked live are painted directly on every paint.
 * install hands the cache to the owner, and markLive tags descendants through a component
 * property. Each paint finds the holes (live, opaque descendants that nothing overlaps), refreshes
 * the missing non-hole area of the image, draws the image outside the holes, then paints each hole
 * last. invalidate and invalidateAll shrink the valid area; releaseResources drops the image.
 */
#include "KaLiveRegionCache.h"

namespace
{
// Only the property's presence is tested, never its value.
const juce::Identifier liveProperty ("kaLiveRegion");
} // namespace

void KaLiveRegionCache::install (juce::Component& owner)
{
    // The owner takes ownership of the new cache, as JUCE components do with their cached images.
    owner.setCachedComponentImage (new KaLiveRegionCache (owner));
}

void KaLiveRegionCache::markLive (juce::Component& c)
{
    c.getProperties().set (liveProperty, true);
}

KaLiveRegionCache::KaLiveRegionCache (juce::Component& c)
    : owner (c)
{
}

bool KaLiveRegionCache::isUncovered (juce::Component& component) const
{
    // Anything painted later than the live component at any level up to the owner could
    // overlap it; the live painting comes last, so it would wrongly end up on top.
    auto* child = &component;
    auto area = component.getLocalBounds();

    while (child != &owner)
    {
        auto* parent = child->getParentComponent();
        // An invisible or transformed component anywhere on the chain, or a chain that never
        // reaches the owner, counts as covered.
        if (parent == nullptr || !child->isVisible() || child->isTransformed())
            return false;

        // The area moves into the parent's coordinates and is clipped to the child's bounds there.
        area = child->getBoundsInParent().getIntersection (area + child->getPosition());

        // Only later siblings are tested, since they are the ones painted on top.
        for (int i = parent->getIndexOfChildComponent (child) + 1; i < parent->getNumChildComponents(); ++i)
        {
            const auto* sibling = parent->getChildComponent (i);
            if (sibling->isVisible() && sibling->getBounds().intersects (area))
                return false;
        }

        child = parent;
    }

    return true;
}

void KaLiveRegionCache::collectHoles (juce::Component& parent, juce::Array<Hole>& holes) const
{
    for (auto* c : parent.getChildren())
    {
        if (!c->isVisible())
            continue;

        if (c->getProperties().contains (liveProperty))
        {
            // Live components that are transparent or overlapped are not holes; they stay in the
            // cached image, and their own children are not searched.
            if (c->isOpaque() && isUncovered (*c))
                holes.add ({ c, owner.getLocalArea (c, c->getLocalBounds()) });
        }
        else
        {
            collectHoles (*c, holes);
        }
    }
}

juce::Array<KaLiveRegionCache::Hole> KaLiveRegionCache::findHoles() const
{
    juce::Array<Hole> holes;
    collectHoles (owner, holes);
    return holes;
}

void KaLiveRegionCache::paint (juce::Graphics& g)
{
    // The image is kept in physical pixels; for example, a 300 x 200 owner at scale 2 gets a 600 x
    // 400 image.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto compBounds = owner.getLocalBounds();
    const auto imageBounds = compBounds * scale;

    // A change of size or scale discards all cached content.
    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, imageBounds.getWidth()),
                             juce::jmax (1, imageBounds.getHeight()),
                             !owner.isOpaque());
        validArea.clear();
    }

    const auto holes = findHoles();

    // The holes never count as valid: a hole that becomes covered is rendered into the image then.
    juce::RectangleList<int> needed (compBounds);
    for (const auto& h : holes)
        needed.subtract (h.area);

    juce::RectangleList<int> missing (needed);
    // Only what is needed and not yet valid gets rendered again.
    missing.subtract (validArea);

    if (!missing.isEmpty())
    {
        juce::Graphics imG (image);
        auto& lg = imG.getInternalContext();
        lg.addTransform (juce::AffineTransform::scale (scale));

        // The clip leaves out valid areas and holes, so the repaint of the whole component touches
        // only the missing pixels.
        for (const auto& r : validArea)
            lg.excludeClipRectangle (r);
        for (const auto& h : holes)
            lg.excludeClipRectangle (h.area);

        if (!owner.isOpaque())
        {
            // Clears the missing pixels first, because painting onto stale translucent pixels
            // would blend with them; the fill is reset to black afterwards.
            lg.setFill (juce::Colours::transparentBlack);
            lg.fillRect (compBounds, true);
            lg.setFill (juce::Colours::black);
        }

        // The owner's alpha is ignored here and applied at the blit below instead.
        owner.paintEntireComponent (imG, true);
    }

    validArea = needed;

    {
        juce::Graphics::ScopedSaveState ss (g);
        // Kept out so the cached pixels do not lie under the live painting.
        for (const auto& h : holes)
            g.excludeClipRegion (h.area);

        if (!g.isClipEmpty())
        {
            g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
            // Scales back down to logical pixels: 300 / 600 gives 0.5.
            g.drawImageTransformed (image, juce::AffineTransform::scale ((float) compBounds.getWidth() / (float) imageBounds.getWidth(),
                                                                         (float) compBounds.getHeight() / (float) imageBounds.getHeight()),
                                    false);
        }
    }

    for (const auto& h : holes)
    {
        juce::Graphics::ScopedSaveState ss (g);

        // Holes clipped away entirely are skipped.
        if (g.reduceClipRegion (h.area))
        {
            g.setOrigin (h.area.getPosition());

            // A live component with its own cache paints through it; otherwise it is painted
            // directly, with its alpha applied.
            if (auto* cache = h.component->getCachedComponentImage())
                cache->paint (g);
            else
                h.component->paintEntireComponent (g, false);
        }
    }
}

bool KaLiveRegionCache::invalidateAll()
{
    // Everything is re-rendered on the next paint.
    validArea.clear();
    return true;
}

bool KaLiveRegionCache::invalidate (const juce::Rectangle<int>& area)
{
    // Only the given area drops out of the valid list and is re-rendered next time.
    validArea.subtract (area);
    return true;
}

void KaLiveRegionCache::releaseResources()
{
    // The next paint finds a null image, rebuilds it and clears the valid area.
    image = {};
}
