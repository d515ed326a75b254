#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One draggable point of the envelope point field: a break point (the curve passes through it)
    or a curve point (the control point of a quadratic curve). Its position is kept as factors of
    the field's size: `xfactor` 0 at the left edge, `yfactor` 0 at the top (envelope value 1).

    Mouse presses, releases and double clicks go on to the field (its parent), which decides what
    a gesture does; a plain press on the point starts a drag that keeps the point's centre at least
    0.1 of its size inside the field. Message thread only. */
class EnvControlPoint : public juce::Component
{
public:
    EnvControlPoint (bool isBreakPoint, float x, float y);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    [[nodiscard]] const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }

    bool breakflag = true;
    float xfactor = 0.0f;
    float yfactor = 1.0f;
    juce::Colour colour{ 0xffffffff };

private:
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    juce::Rectangle<float> area;
    juce::Path cross;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvControlPoint)
};
