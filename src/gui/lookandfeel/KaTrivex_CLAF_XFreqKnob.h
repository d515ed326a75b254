#pragma once

#include "KaCLAF_Base.h"

/** The Xover page's crossover-frequency knob: a dark ring track open at the bottom, a grey segment
    in the middle of the opening, and a bar pointer at the value angle, drawn only while the knob is
    enabled (in the thumb colour while hovered or pressed, else translucent white). Keeps nothing
    between draws. Message thread only.
*/
class KaTrivex_CLAF_XFreqKnob : public KaCLAF_Base
{
public:
    KaTrivex_CLAF_XFreqKnob() = default;
    ~KaTrivex_CLAF_XFreqKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** Ring radius and centre of a drawing area. */
    struct Geometry
    {
        float radius = 0.0f;
        juce::Point<float> centre;
    };

    /** Radius 0.37 x height; centre in the middle of the width, 0.37 x height below the top, so the
        ring touches the top and leaves the lowest 0.26 of the area free. */
    [[nodiscard]] static Geometry geometryFor (juce::Rectangle<int> drawingArea) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_CLAF_XFreqKnob)
};
