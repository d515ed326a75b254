#pragma once

#include "KaCLAF_Base.h"

/** One step of a step editor: a vertical slider drawn as a tint over the whole step and the step's
    waveform at its level, taken from the shape registry by the slider's text-value suffix ("0" ..
    "12") and filled with a vertical gradient and stroked in the thumb colour. Level 0 (or less)
    shows a flat line 2 pixels above the bottom; an empty or unknown suffix shows the tint alone.
    Message thread only.
*/
class KaModule_CLAF_WaveSlider : public KaCLAF_Base
{
public:
    KaModule_CLAF_WaveSlider() = default;
    ~KaModule_CLAF_WaveSlider() override = default;

    /** Draws the whole step; only the size and the slider are read. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** Draws nothing: the step is drawn whole by drawLinearSlider. */
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle, juce::Slider&) override {}

private:
    int cachedWidth = 0, cachedHeight = 0;
    juce::Rectangle<int> stepBounds;
    juce::Colour cachedThumb{ 0xffffffff };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_WaveSlider)
};
