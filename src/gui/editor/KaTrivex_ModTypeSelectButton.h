#pragma once

#include "gui/filter/KaTrivex_SelectorButtonBase.h"

/** The source-type selector of one modulation slot, "LFO" to "MPEnv" from top to bottom, bound to
    "m1_typ" or "m2_typ". Message thread only. */
class KaTrivex_ModTypeSelectButton : public KaTrivex_SelectorButtonBase
{
public:
    KaTrivex_ModTypeSelectButton();
    ~KaTrivex_ModTypeSelectButton() override = default;

    /** Makes the buttons agree with the hidden slider through a programmatic click, which the
        selector then finds current, so the parameter is left alone. */
    void syncButtons();

    /** A button the radio group switches off reports a click too; only the lit one is a choice. */
    void buttonClicked (juce::Button*) override;

    void paint (juce::Graphics&) override;
    void updateLayout() override;
    void updateColours() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_ModTypeSelectButton)
};
