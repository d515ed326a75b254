#pragma once

#include "KaEnvF_SignalDisp.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_BiKnob.h"
#include "gui/lookandfeel/KaModule_CLAF_Knob1.h"
#include "kaModulator_GuiCommon.h"

#include <array>
#include <memory>

/** Editor of a modulation slot's envelope follower: the level trace above a row of six knobs
    (HP, LP, Attack, Release, Gain, Level) bound to "mN_envf_hp", "_lp", "_atk", "_rel", "_gn" and
    "_lev". Gain is bipolar and snaps to 0.5 strictly between 0.48 and 0.52. Message thread only. */
class KaEnvF_Main : public kaModulator_GuiCommon
{
public:
    static constexpr int numKnobs = 6;

    KaEnvF_Main();
    ~KaEnvF_Main() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Binds the six knobs of unit 0 or 1; a later call replaces the earlier bindings. */
    void attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex) override;

    /** The trace follows `engineValue` (the follower level, 0..1). */
    void connectEngineValue (juce::Value& engineValue) override;

    void handleAsyncUpdate() override;

    /** Requests the colour refresh; the colours change when the async update has run. */
    void updateColours() override;
    void updateLayout() override;

    /** The knobs in the order HP, LP, Attack, Release, Gain, Level. */
    [[nodiscard]] juce::Slider& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    [[nodiscard]] KaEnvF_SignalDisp& getTrace() noexcept { return trace; }

    /** The bindings of the last attachToState call (null before the first). */
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    [[nodiscard]] juce::Rectangle<int> getTraceArea() const noexcept { return traceArea; }
    [[nodiscard]] juce::Rectangle<int> getKnobArea (int index) const noexcept { return knobAreas[(size_t) index]; }

private:
    void addControl (juce::Slider& knob, const juce::String& caption, const juce::String& tooltip, bool bipolar);

    KaModule_CLAF_Knob1 knobLookAndFeel;
    KaModule_CLAF_BiKnob biKnobLookAndFeel;
    juce::Slider hpKnob, lpKnob, attackKnob, releaseKnob, levelKnob;
    CenterSnapSlider gainKnob;
    std::array<juce::Slider*, numKnobs> knobs{ &hpKnob, &lpKnob, &attackKnob, &releaseKnob, &gainKnob, &levelKnob };
    std::unique_ptr<KaParamBinder> binder; // after the knobs: the attachments go first
    KaEnvF_SignalDisp trace;
    juce::Rectangle<int> traceArea, knobRowArea;
    std::array<juce::Rectangle<int>, numKnobs> knobAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaEnvF_Main)
};
