/*
 * Configures the routing pair selector with its two order captions, tooltip and button
 * proportions.
 */
#include "KaTrivex_FxPanel_FxRouteButton.h"

// Button width is 0.475 and gap 0.03 of the width inside the selector's margin.
KaTrivex_FxPanel_FxRouteButton::KaTrivex_FxPanel_FxRouteButton()
    : KaTrivex_FxPanel_PairSelector ({ "FX1 > FX2", "FX2 > FX1" }, "FX Unit Routing  :  changes the order of fx processing", 0.475f, 0.03f)
{
}
