#pragma once

#include "gui/lookandfeel/KaTrivex_CommonColor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The small white bar above the envelope field that marks the engine's playback position. */
class KaMPE_PosBar : public juce::Component
    , public KaTrivex_CommonColor
    , public juce::AsyncUpdater
{
public:
    KaMPE_PosBar() = default;

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffffffff)); }
    void handleAsyncUpdate() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMPE_PosBar)
};
