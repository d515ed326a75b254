#pragma once

#include "KaTrivex_FilterMode_Xover_BandUnit.h"
#include "KaTrivex_FilterMode_Xover_XFreqPanel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** The page of the Xover filter mode: the crossover-frequency strip across the top and the LOW,
    MID and HIGH band units below it. The page handles no input: every control works through its
    binding. Message thread only. */
class KaTrivex_FilterMode_Xover : public KaTrivex_GuiCommon
{
public:
    /** Builds the page and binds it to the parameters in `parameterState`, which must outlive it. */
    explicit KaTrivex_FilterMode_Xover (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterMode_Xover() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void updateColours() override;
    void updateLayout() override;

    /** Band 0 (LOW), 1 (MID) or 2 (HIGH). */
    [[nodiscard]] KaTrivex_FilterMode_Xover_BandUnit& getBand (int index) const { return *bands[index]; }
    [[nodiscard]] KaTrivex_FilterMode_Xover_XFreqPanel& getFrequencyPanel() noexcept { return frequencyPanel; }
    [[nodiscard]] const juce::Path& getSeparators() const noexcept { return separators; }

    /** Every binding of the page: the frequency strip's, then the bands'. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    KaTrivex_FilterMode_Xover_XFreqPanel frequencyPanel;
    juce::OwnedArray<KaTrivex_FilterMode_Xover_BandUnit> bands;
    juce::Rectangle<int> topArea, bottomArea, bandAreas[3], frequencyPanelArea;
    juce::Path separators;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Xover)
};
