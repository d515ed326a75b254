/*
 * Offers the "LP" and "HP" choices with their own type text.
 */
#include "KaTrivex_Dual_FilterTypeButton.h"

KaTrivex_Dual_FilterTypeButton::KaTrivex_Dual_FilterTypeButton()
    : KaTrivex_Dual_SelectorButton ({ "LP", "HP" }, "Type  :  sets the filter type")
{
}
