/*
 * Configures the unit pair selector with its two captions, tooltip and button proportions.
 */
#include "KaTrivex_FxPanel_FxUnitButton.h"

KaTrivex_FxPanel_FxUnitButton::KaTrivex_FxPanel_FxUnitButton()
    : KaTrivex_FxPanel_PairSelector ({ "FX1", "FX2" }, "FX Unit Select  :  changes the fx unit window", 0.46f, 0.047f)
{
}
