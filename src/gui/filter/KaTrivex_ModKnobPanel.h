#pragma once

#include "ModKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_ModKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

class KaParamBinder;

/** The pair of modulation-depth knobs under a knob unit: knob "1" for modulation slot 1, knob "2"
    for slot 2, centred side by side on a black rounded plate. Message thread only. */
class KaTrivex_ModKnobPanel : public KaTrivex_GuiCommon
{
public:
    KaTrivex_ModKnobPanel();
    ~KaTrivex_ModKnobPanel() override;

    /** Binds knob "1" to `slot1DepthId` and knob "2" to `slot2DepthId` through `binder`, which the
        caller destroys before this panel. */
    void attachParameters (KaParamBinder& binder, const juce::String& slot1DepthId, const juce::String& slot2DepthId);

    /** Depth knob 0 ("1") or 1 ("2"). */
    [[nodiscard]] ModKnob& getKnob (int index) { return index == 0 ? knob1 : knob2; }

    [[nodiscard]] juce::Rectangle<int> getKnobArea (int index) const { return index == 0 ? knob1Area : knob2Area; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

private:
    void setupDepthKnob (ModKnob& knob, const juce::String& name);

    KaTrivex_CLAF_ModKnob modKnobLookAndFeel;
    ModKnob knob1, knob2;
    juce::Rectangle<int> knob1Area, knob2Area;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_ModKnobPanel)
};
