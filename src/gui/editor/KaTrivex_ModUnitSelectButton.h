#pragma once

#include "gui/filter/KaTrivex_SelectorButtonBase.h"
#include "gui/lookandfeel/KaCLAF_FlatButton2.h"

/** The slot selector of the modulation section, "MOD1" over "MOD2", bound to "mod_modunit":
    which modulation slot is on screen. Message thread only. */
class KaTrivex_ModUnitSelectButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_ModUnitSelectButton();
    ~KaTrivex_ModUnitSelectButton() override;

    void paint (juce::Graphics&) override;
    void updateLayout() override;
    void updateColours() override;

private:
    KaCLAF_FlatButton2 pairLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_ModUnitSelectButton)
};
