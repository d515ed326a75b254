#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A cached image of its owner, like setBufferedToImage, that leaves out the regions of a few
    opaque descendants which repaint often (the meter bars). Those are painted straight from
    their own caches on top of the owner's image, so their repaints neither invalidate nor
    re-copy the owner's large cache. A live descendant covered by anything painted above it is
    cached as usual. Message thread. */
class KaLiveRegionCache : public juce::CachedComponentImage
{
public:
    /** Replaces the owner's cached image with one that keeps the given descendants live. */
    static void install (juce::Component& owner, std::initializer_list<juce::Component*> liveDescendants);

    KaLiveRegionCache (juce::Component& owner, std::initializer_list<juce::Component*> liveDescendants);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    struct Hole
    {
        juce::Component* component;
        juce::Rectangle<int> area;
    };

    juce::Array<Hole> findHoles() const;
    bool isUncovered (juce::Component& live) const;

    juce::Component& owner;
    juce::Array<juce::Component::SafePointer<juce::Component>> live;
    juce::Image image;
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaLiveRegionCache)
};
