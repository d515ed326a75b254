#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** The Dual page's routing selector: "Serial" and "Parallel", bound to "dual_route". */
class KaTrivex_Dual_FilterRoutingButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_Dual_FilterRoutingButton();
    ~KaTrivex_Dual_FilterRoutingButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Dual_FilterRoutingButton)
};
