#pragma once

#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_FlatButton.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

/** The mute, solo and bypass switches "M", "S", "B" of one crossover band, side by side. They act
    only through their bindings: the strip runs no code of its own on a click, so whatever the
    processor's solo/mute interplay does to the other bands shows through their bindings too.
    Message thread only. */
class KaTrivex_FilterMode_Xover_msbButton : public KaTrivex_GuiCommon
{
public:
    enum Switch
    {
        mute,
        solo,
        bypass,
        numSwitches
    };

    /** Builds the switches; the band unit binds them through getBinder() on `parameterState`. */
    explicit KaTrivex_FilterMode_Xover_msbButton (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterMode_Xover_msbButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

    [[nodiscard]] juce::TextButton& getButton (int index) noexcept { return buttons[index]; }
    [[nodiscard]] KaParamBinder& getBinder() noexcept { return binder; }
    [[nodiscard]] const KaParamBinder& getBinder() const noexcept { return binder; }

private:
    void applyOnColours();

    KaCLAF_FlatButton buttonLookAndFeel;
    juce::TextButton buttons[numSwitches];

    // After the buttons it binds: the attachments go first.
    KaParamBinder binder;

    juce::Rectangle<int> buttonAreas[numSwitches];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Xover_msbButton)
};
