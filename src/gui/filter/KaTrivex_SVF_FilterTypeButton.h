#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** The SVF filter-type selector: "Type1" and "Type2" side by side, bound to "svf_ftype". */
class KaTrivex_SVF_FilterTypeButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_SVF_FilterTypeButton();
    ~KaTrivex_SVF_FilterTypeButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_SVF_FilterTypeButton)
};
