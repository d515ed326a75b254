#pragma once

#include "KaTrivex_FxPanel_PairSelector.h"

/** The routing selector, "FX1 > FX2" / "FX2 > FX1", bound to "fx_rout": the order the engine runs the slots in. */
class KaTrivex_FxPanel_FxRouteButton : public KaTrivex_FxPanel_PairSelector
{
public:
    KaTrivex_FxPanel_FxRouteButton();
    ~KaTrivex_FxPanel_FxRouteButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FxPanel_FxRouteButton)
};
