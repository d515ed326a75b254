#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A modulation-depth knob: a drag that ends within 0.001 of the centre lands on 0.5, which is
    zero depth. Message thread only. */
class ModKnob : public juce::Slider
{
public:
    ModKnob() = default;
    ~ModKnob() override = default;

    /** 0.5 for 0.499 < attemptedValue < 0.501 (both strict), otherwise the value unchanged. */
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModKnob)
};
