#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** The filter-mode selector: "SVF", "Reso", "Xover", "Dual", "Formant" in a column on a dark
    plate, bound to "filt_mode". "SVF" is lit from construction on. */
class KaTrivex_FilterModeButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_FilterModeButton();
    ~KaTrivex_FilterModeButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterModeButton)
};
