#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** The Reso page's mode selector: "Mode 1", "Mode 2", "Mode 3", bound to "reso_mode". Every value
    in range, also the current one, and every click is handed to `onModeShown`, through which the
    page shows the routing text of that mode. */
class KaTrivex_FilterMode_Reso_ModeButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_FilterMode_Reso_ModeButton();
    ~KaTrivex_FilterMode_Reso_ModeButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

    /** Set by the page: receives the current index after each value in range and each click. */
    std::function<void (int)> onModeShown;

protected:
    bool relightsCurrentIndex() const override { return true; }
    void indexShown (int index) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Reso_ModeButton)
};
