#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** The look shared by a Dual unit's two-way selectors: one tooltip on both buttons, and only the
    text colour tells the lit button (both outlines are transparent). */
class KaTrivex_Dual_SelectorButton : public KaTrivex_SelectorButtonBase
{
public:
    ~KaTrivex_Dual_SelectorButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

protected:
    /** Two captions under the "ctrlSlider" slider, both buttons with `tooltip`. */
    KaTrivex_Dual_SelectorButton (const juce::StringArray& captions, const juce::String& tooltip);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Dual_SelectorButton)
};
