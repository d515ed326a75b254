#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A cached image of its owner, like setBufferedToImage, that leaves out the regions of the
    opaque descendants marked live (the meter bars, the LFO display: they repaint many times a
    second). Those are painted straight from their own caches on top of the owner's image, so
    their repaints neither invalidate nor re-copy the owner's large cache. A live descendant that
    is hidden, or covered by anything painted above it, is cached as usual. Message thread. */
class KaLiveRegionCache : public juce::CachedComponentImage
{
public:
    /** Buffers the owner to an image that keeps its marked descendants live. */
    static void install (juce::Component& owner);

    /** Marks a component that repaints often; it must be opaque to be kept out of the caches. */
    static void markLive (juce::Component&);

    explicit KaLiveRegionCache (juce::Component& owner);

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
    void collectHoles (juce::Component& parent, juce::Array<Hole>& holes) const;
    bool isUncovered (juce::Component& live) const;

    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaLiveRegionCache)
};
