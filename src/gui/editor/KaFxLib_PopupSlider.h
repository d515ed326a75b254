#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An effect knob whose value popup speaks the knob's unit: a delay time in milliseconds (or a
    note value while its paired "sync" button is on), a vowel or a bit-crusher mode. The owning
    panel sets `displayMode` and `syncOn` whenever the effect type or the sync button changes.
    Message thread only. */
class KaFxLib_PopupSlider : public juce::Slider
{
public:
    /** Display modes: 0..3 delay times of the four delays (shortest time 30, 30, 100, 80 ms),
        4 vowel, 5 crusher mode; anything else shows no text. */
    enum DisplayMode
    {
        simpleDelay = 0,
        pingPongDelay = 1,
        reverseDelay = 2,
        multiTapDelay = 3,
        vowel = 4,
        crusherMode = 5
    };

    KaFxLib_PopupSlider() = default;
    ~KaFxLib_PopupSlider() override = default;

    /** The popup text for a knob value 0..1 under the current mode. */
    juce::String getTextFromValue (double value) override;

    int displayMode = 0;
    bool syncOn = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_PopupSlider)
};
