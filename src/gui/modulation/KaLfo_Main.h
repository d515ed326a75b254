#pragma once

#include "KaLfo_WaveformButton.h"
#include "KaLfo_WaveformDisp.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaModule_CLAF_FlatButton.h"
#include "gui/lookandfeel/KaModule_CLAF_Knob1.h"
#include "kaModulator_GuiCommon.h"

#include <array>
#include <memory>

/** Editor of a modulation slot's LFO: the wave buttons above the wave display on the left; on the
    right, in a frame, the Rate and Phase knobs, the Sync switch and the two readouts (rate as Hz
    or a tempo division, phase as a percentage).

    Binds "mN_lfo_rate", "mN_lfo_ph", "mN_lfo_sync" and "mN_lfo_wave" ("mN_lfo_mode" has no
    control). A wave change reaches the display through a 333 ms poll that runs for the editor's
    whole life, also while another source editor of the slot is shown. Message thread only. */
class KaLfo_Main : public kaModulator_GuiCommon
{
public:
    static constexpr int pollIntervalMs = 333;
    static constexpr int numSyncRates = 27;

    KaLfo_Main();
    ~KaLfo_Main() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    /** Binds the four controls of unit 0 or 1; a later call replaces the earlier bindings. */
    void attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex) override;

    /** The display follows `engineValue` (the LFO phase, 0..1). */
    void connectEngineValue (juce::Value& engineValue) override;

    /** The display reads `lfoValue` (the random wave's level, 0..1) without listening to it. */
    void connectLfoValue (juce::Value& lfoValue) override;

    void handleAsyncUpdate() override;

    /** Requests the colour refresh; the colours change when the async update has run. */
    void updateColours() override;
    void updateLayout() override;

    /** "16/1" (slowest) .. "1/64" (fastest): the synced rate's divisions. */
    [[nodiscard]] static const juce::StringArray& getSyncRateNames();

    /** The bindings of the last attachToState call (null before the first). */
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    [[nodiscard]] const juce::String& getRateText() const noexcept { return rateText; }
    [[nodiscard]] const juce::String& getPhaseText() const noexcept { return phaseText; }

    [[nodiscard]] juce::Slider& getRateKnob() noexcept { return rateKnob; }
    [[nodiscard]] juce::Slider& getPhaseKnob() noexcept { return phaseKnob; }
    [[nodiscard]] juce::TextButton& getSyncButton() noexcept { return syncButton; }
    [[nodiscard]] KaLfo_WaveformDisp& getWaveDisplay() noexcept { return waveDisplay; }
    [[nodiscard]] KaLfo_WaveformButton& getWaveButtons() noexcept { return *waveButtons; }

    struct Layout
    {
        juce::Rectangle<int> leftArea, rightArea, waveButtonArea, rateKnobArea, phaseKnobArea, syncButtonArea, displayArea, readoutArea, rateReadoutArea,
            phaseReadoutArea;
    };
    [[nodiscard]] const Layout& getLayout() const noexcept { return layout; }

private:
    void setupKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip);
    void updateReadouts (int which);
    static void drawReadout (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area, juce::Font font);

    KaModule_CLAF_Knob1 knobLookAndFeel;
    KaModule_CLAF_FlatButton syncButtonLookAndFeel;
    Layout layout;
    juce::String rateText, phaseText;
    juce::Slider rateKnob, phaseKnob;
    juce::TextButton syncButton;
    KaLfo_WaveformDisp waveDisplay;
    std::unique_ptr<KaLfo_WaveformButton> waveButtons;
    std::unique_ptr<KaParamBinder> binder; // after the controls: the attachments go first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaLfo_Main)
};
