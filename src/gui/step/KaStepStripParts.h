#pragma once

#include "gui/lookandfeel/KaModule_CLAF_FlatMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Set-up that the two step editors' control strips share: their number boxes, shift arrows, speed
    menu and menu-button icon. Message thread only. */
struct KaStepStripParts
{
    /** A visible child of `parent` drawn by `lookAndFeel`: drag without text box, arc 1.3pi..2.7pi
        not stopping at the ends (a drag past either end wraps), the number-box colours, and the
        given name (which selects the drawing), component ID and tooltip. */
    static void setupNumberBox (juce::Component& parent, juce::Slider& box, juce::LookAndFeel& lookAndFeel, const juce::String& name, const juce::String& id, const juce::String& tooltip);

    /** The Start, Size and Swing number boxes ("stepstart", "stepsize", "swing") set up as
        `setupNumberBox` does, with the ranges of their parameters: 0..15 in steps of 1, 0..1. */
    static void setupWindowBoxes (juce::Component& parent, juce::Slider& startBox, juce::Slider& sizeBox, juce::Slider& swingBox, juce::LookAndFeel& lookAndFeel);

    /** The "<" and ">" shift arrows, each set up as `setupArrowButton` does. */
    static void setupArrowButtons (juce::Component& parent, juce::TextButton& leftArrow, juce::TextButton& rightArrow, juce::LookAndFeel& lookAndFeel);

    /** The number `name` of a strip's state tree when it is finite, else `fallback`. */
    [[nodiscard]] static double readFinite (const juce::ValueTree& tree, const juce::Identifier& name, double fallback);

    /** The tree's "spd" as an index below `numSpeeds`, else `defaultIndex`. */
    [[nodiscard]] static int readSpeedIndex (const juce::ValueTree& tree, int numSpeeds, int defaultIndex);

    /** A visible child of `parent` named "Arrow Button" drawn by `lookAndFeel`, with the arrows'
        tooltip and colours. */
    static void setupArrowButton (juce::Component& parent, juce::TextButton& button, juce::LookAndFeel& lookAndFeel);

    /** A visible child of `parent` named "Loop Speed": the 25 speeds "1/32" .. "32/1" as item IDs
        1..25, scroll wheel on, drawn by `lookAndFeel`, which also gets the popup colours. */
    static void setupSpeedMenu (juce::Component& parent, juce::ComboBox& menu, KaModule_CLAF_FlatMenu& lookAndFeel);

    /** Three full-width white bars; null when the icon cannot be parsed. */
    [[nodiscard]] static std::unique_ptr<juce::Drawable> makeMenuIcon();

    /** "1/32", "1/16T", ... "32/1": item ID = position + 1 = parameter value + 1. */
    [[nodiscard]] static const juce::StringArray& getSpeedTexts();
};
