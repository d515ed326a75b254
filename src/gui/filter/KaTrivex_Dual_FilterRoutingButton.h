#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** The Dual page's routing selector: "Serial" and "Parallel", bound to "dual_route". Every new
    index, whether clicked or set by the parameter (host, preset, undo), and every click is handed to
    `onIndexShown` after the buttons are lit. */
class KaTrivex_Dual_FilterRoutingButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_Dual_FilterRoutingButton();
    ~KaTrivex_Dual_FilterRoutingButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

    /** Set by the page: receives the current index once the buttons show it. */
    std::function<void (int)> onIndexShown;

protected:
    void indexShown (int index) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_Dual_FilterRoutingButton)
};
