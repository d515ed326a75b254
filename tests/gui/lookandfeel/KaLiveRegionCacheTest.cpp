#include "gui/lookandfeel/KaLiveRegionCache.h"

#include <gtest/gtest.h>

namespace
{
struct Patch : juce::Component
{
    explicit Patch (juce::Colour c) : colour (c) { setOpaque (true); }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }
    // Reached whenever the component is rendered, even where opaque children hide its own paint.
    void paintOverChildren (juce::Graphics&) override { ++renders; }
    juce::Colour colour;
    int paints = 0, renders = 0;
};

/** root > panel > holder > bar, the bar live in the panel's and holder's caches; an overlay in the
    panel that can be moved over the bar. */
struct Rig
{
    Rig()
    {
        root.setBounds (0, 0, 100, 100);
        root.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 100, 100);
        panel.addAndMakeVisible (holder);
        holder.setBounds (10, 10, 40, 80);
        holder.addAndMakeVisible (bar);
        bar.setBounds (5, 5, 10, 60);
        bar.setBufferedToImage (true);
        panel.addChildComponent (overlay);
        overlay.setBounds (12, 40, 30, 10);
        KaLiveRegionCache::markLive (bar);
        KaLiveRegionCache::install (holder);
        KaLiveRegionCache::install (panel);
    }

    /** The root is not cached, so the panel's cache does the painting as it would in a window. */
    juce::Image paint() { return root.createComponentSnapshot (root.getLocalBounds(), false); }

    Patch root { juce::Colours::black }, panel { juce::Colours::blue }, holder { juce::Colours::grey },
        bar { juce::Colours::red }, overlay { juce::Colours::yellow };
};
} // namespace

TEST (KaLiveRegionCache, ALiveRepaintLeavesTheAncestorsCachesAlone)
{
    Rig rig;
    auto image = rig.paint();
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colours::grey);
    EXPECT_EQ (image.getPixelAt (80, 80), juce::Colours::blue);
    const int panelRenders = rig.panel.renders, holderRenders = rig.holder.renders, barPaints = rig.bar.paints;

    rig.bar.colour = juce::Colours::green;
    rig.bar.repaint();
    image = rig.paint();

    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::green);
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colours::grey);
    EXPECT_EQ (rig.bar.paints, barPaints + 1);
    EXPECT_EQ (rig.holder.renders, holderRenders) << "the holder's image was not re-rendered";
    EXPECT_EQ (rig.panel.renders, panelRenders) << "the panel's image was not re-rendered";
}

TEST (KaLiveRegionCache, WhatIsPaintedAboveALiveComponentStaysOnTop)
{
    Rig rig;
    rig.paint();

    rig.overlay.setVisible (true);
    auto image = rig.paint();
    EXPECT_EQ (image.getPixelAt (20, 45), juce::Colours::yellow) << "overlay over the bar";
    EXPECT_EQ (image.getPixelAt (20, 30), juce::Colours::red);

    // Covered, the bar is cached with its ancestors and still shows its changes.
    rig.bar.colour = juce::Colours::green;
    rig.bar.repaint();
    image = rig.paint();
    EXPECT_EQ (image.getPixelAt (20, 45), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (20, 30), juce::Colours::green);

    rig.overlay.setVisible (false);
    rig.bar.colour = juce::Colours::white;
    rig.bar.repaint();
    image = rig.paint();
    EXPECT_EQ (image.getPixelAt (20, 45), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (20, 30), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (45, 45), juce::Colours::grey) << "where the overlay left the holder";
}
