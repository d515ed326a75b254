#pragma once

#include "KaLevelMeterUnit.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_FlatButton2.h"
#include "gui/lookandfeel/KaTrivex_CLAF_BipolarKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

/** The output strip: caption "Output", the output level knob ("out_lev", snapping to the centre),
    the limiter and bypass toggles ("out_lim", "out_byp"), the output lock ("out_lock") and a
    stereo meter of the final output (the editor feeds snapshot channels 2 and 3). Message thread. */
class KaTrivex_OutputPanel : public KaTrivex_GuiCommon
{
public:
    explicit KaTrivex_OutputPanel (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_OutputPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

    [[nodiscard]] KaLevelMeterUnit& getMeterUnit() noexcept { return meterUnit; }

private:
    KaTrivex_CLAF_SectionLabel captionLookAndFeel;
    KaTrivex_CLAF_BipolarKnob knobLookAndFeel;
    KaCLAF_FlatButton2 toggleLookAndFeel;

public:
    juce::Label caption;
    KaTrivex_GuiCommon::SnapSlider_Center levelKnob;
    juce::TextButton limiterButton, bypassButton;
    KaLevelMeterUnit meterUnit;
    std::unique_ptr<juce::DrawableButton> lockButton;

private:
    std::unique_ptr<juce::Drawable> openPadlock, closedPadlock;
    juce::Rectangle<int> captionArea, lockArea, knobArea, limiterArea, bypassArea, meterArea;

public:
    KaParamBinder binder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_OutputPanel)
};
