#pragma once

#include "KaTrivex_SelectorButtonBase.h"

/** The SVF drive position selector: "Pre" and "Post" side by side, bound to "svf_drive_prepost". */
class KaTrivex_PrePostButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_PrePostButton();
    ~KaTrivex_PrePostButton() override = default;

    void paint (juce::Graphics&) override;
    void updateColours() override;
    void updateLayout() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_PrePostButton)
};
