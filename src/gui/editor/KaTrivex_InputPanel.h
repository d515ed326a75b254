#pragma once

#include "KaLevelMeterUnit.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaTrivex_CLAF_BipolarKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

/** The input strip: caption "Input", the input level knob ("in_lev", snapping to the centre),
    the input lock ("in_lock") and a stereo meter of the input after its level stage (the editor
    feeds snapshot channels 0 and 1). Message thread. */
class KaTrivex_InputPanel : public KaTrivex_GuiCommon
{
public:
    explicit KaTrivex_InputPanel (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_InputPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

    [[nodiscard]] KaLevelMeterUnit& getMeterUnit() noexcept { return meterUnit; }

private:
    KaTrivex_CLAF_SectionLabel captionLookAndFeel;
    KaTrivex_CLAF_BipolarKnob knobLookAndFeel;

public:
    juce::Label caption;
    KaTrivex_GuiCommon::SnapSlider_Center levelKnob;
    KaLevelMeterUnit meterUnit;
    std::unique_ptr<juce::DrawableButton> lockButton;

private:
    std::unique_ptr<juce::Drawable> openPadlock, closedPadlock;
    juce::Rectangle<int> captionArea, lockArea, knobArea, meterArea;

public:
    KaParamBinder binder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_InputPanel)
};
