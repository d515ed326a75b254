#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** A Dual unit's type selector: "LP" and "HP", bound to "dual_f1_type" or "dual_f2_type".
    Only the text colour tells the lit button: both outlines are transparent. */
class KaTrivex_Dual_FilterTypeButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_Dual_FilterTypeButton();
    ~KaTrivex_Dual_FilterTypeButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Dual_FilterTypeButton)
};
