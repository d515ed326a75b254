#pragma once

#include "KaTrivex_Dual_SelectorButton.h"

/** A Dual unit's type selector: "LP" and "HP", bound to "dual_f1_type" or "dual_f2_type".
    Only the text colour tells the lit button: both outlines are transparent. */
class KaTrivex_Dual_FilterTypeButton : public KaTrivex_Dual_SelectorButton
{
public:
    KaTrivex_Dual_FilterTypeButton();
    ~KaTrivex_Dual_FilterTypeButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Dual_FilterTypeButton)
};
