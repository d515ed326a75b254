/*
 * Offers the "2Pole" and "4Pole" choices with their own slope text.
 */
#include "KaTrivex_Dual_FilterSlopeButton.h"

KaTrivex_Dual_FilterSlopeButton::KaTrivex_Dual_FilterSlopeButton()
    : KaTrivex_Dual_SelectorButton ({ "2Pole", "4Pole" }, "Slope  :  sets the filter slope")
{
}
