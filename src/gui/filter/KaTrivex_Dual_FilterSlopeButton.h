#pragma once

#include "KaTrivex_Dual_SelectorButton.h"

/** A Dual unit's slope selector: "2Pole" and "4Pole", bound to "dual_f1_slope" or
    "dual_f2_slope". Only the text colour tells the lit button: both outlines are transparent. */
class KaTrivex_Dual_FilterSlopeButton : public KaTrivex_Dual_SelectorButton
{
public:
    KaTrivex_Dual_FilterSlopeButton();
    ~KaTrivex_Dual_FilterSlopeButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Dual_FilterSlopeButton)
};
