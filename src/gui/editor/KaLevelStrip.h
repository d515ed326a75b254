#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The parts the input and output strips share: the caption, the lock button, the level knob's
    colours, and the column of caption, lock and knob with the meter beside. Message thread. */
struct KaLevelStrip
{
    /** Makes `caption` a visible child of `parent` showing `text` centred, drawn by `lookAndFeel`. */
    static void setUpCaption (juce::Component& parent, juce::Label& caption, juce::LookAndFeel& lookAndFeel, const juce::String& text);

    /** Creates the padlock button in `lockButton` as a visible child of `parent`; the drawables
        stay owned by the caller. */
    static void setUpLockButton (juce::Component& parent, std::unique_ptr<juce::DrawableButton>& lockButton, std::unique_ptr<juce::Drawable>& openPadlock, std::unique_ptr<juce::Drawable>& closedPadlock);

    /** The level knob's colour IDs derived from `base`. */
    static void applyKnobColours (juce::Slider& knob, juce::Colour base);

    /** Where the strip's left column and knob go in a W x H strip. */
    struct Column
    {
        juce::Rectangle<int> captionArea, lockArea, knobArea;
        int top = 0, knobHeight = 0;
    };

    /** Caption and lock in a column of width max (0, max (0, W - 2 (int) (margin W)) - (int) (cut W))
        at x = (int) (inset W), the knob (int) (knobGap W) to its right; every factor truncates. */
    [[nodiscard]] static Column layoutColumn (int width, int height, float inset, float margin, float cut, float knobGap);

    /** The meter from `left` to `right` (empty when they cross), level with the knob. */
    [[nodiscard]] static juce::Rectangle<int> meterArea (const Column&, int left, int right);
};
