#pragma once

#include "KaTrivex_FxPanel_PairSelector.h"

/** The unit selector, "FX1" / "FX2", bound to "fx_unitsel": which effect unit panel is on view. */
class KaTrivex_FxPanel_FxUnitButton : public KaTrivex_FxPanel_PairSelector
{
public:
    KaTrivex_FxPanel_FxUnitButton();
    ~KaTrivex_FxPanel_FxUnitButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FxPanel_FxUnitButton)
};
