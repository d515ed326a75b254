#pragma once

#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_CLAF_XFreqKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

/** The strip along the top of the Xover page: the low/mid ("xfreq1") and mid/high ("xfreq2")
    crossover knobs, each beside a label with its frequency in Hz, the captions "LOW/MID" and
    "MID/HIGH", and a line that crosses itself under each split point. The page binds the knobs
    through getBinder(). Message thread only. */
class KaTrivex_FilterMode_Xover_XFreqPanel : public KaTrivex_GuiCommon
{
public:
    /** Builds the knobs and labels; `parameterState` is where the page binds them. */
    explicit KaTrivex_FilterMode_Xover_XFreqPanel (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterMode_Xover_XFreqPanel() override;

    /** Shows the frequency of normalised knob value `value` on label 1 (`index` 0, 50..1300 Hz) or
        label 2 (`index` 1, 1400..14000 Hz), cut (not rounded) to two decimals; other indices do
        nothing. */
    void updateFrequencyLabels (int index, float value);

    /** The text updateFrequencyLabels shows for knob `index` (0 or 1) at `value`. */
    [[nodiscard]] static juce::String frequencyText (int index, float value);

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void updateColours() override;
    void updateLayout() override;

    /** Knob 0 ("xfreq1", low/mid) or 1 ("xfreq2", mid/high). */
    [[nodiscard]] juce::Slider& getKnob (int index) noexcept { return index == 0 ? knob1 : knob2; }
    /** Frequency label of knob 0 or 1. */
    [[nodiscard]] juce::Label& getLabel (int index) noexcept { return index == 0 ? label1 : label2; }
    /** Caption 0 ("LOW/MID") or 1 ("MID/HIGH"). */
    [[nodiscard]] juce::Rectangle<int> getCaptionArea (int index) const noexcept { return captionAreas[index]; }
    [[nodiscard]] const juce::Path& getSplitMarker() const noexcept { return splitMarker; }
    [[nodiscard]] float getStrokeThickness() const noexcept { return strokeThickness; }

    [[nodiscard]] KaParamBinder& getBinder() noexcept { return binder; }
    [[nodiscard]] const KaParamBinder& getBinder() const noexcept { return binder; }

private:
    KaTrivex_CLAF_SectionLabel labelLookAndFeel;
    KaTrivex_CLAF_XFreqKnob knobLookAndFeel;
    juce::Slider knob1, knob2;
    juce::Label label1, label2;

    // After every control it binds: the attachments go first.
    KaParamBinder binder;

    juce::Rectangle<int> knobAreas[2], captionAreas[2], labelAreas[2];
    juce::Path splitMarker;
    juce::ColourGradient strokeGradient;
    float strokeThickness = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Xover_XFreqPanel)
};
