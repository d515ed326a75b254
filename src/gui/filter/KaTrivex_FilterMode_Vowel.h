#pragma once

#include "KaTrivex_FilterMode_Vowel_UnitPanel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** The page of the Vowel filter mode ("Formant" on the mode selector): its three formant units
    side by side in thirds, the remainder of the width going to the third, with a divider between
    neighbours. Message thread only. */
class KaTrivex_FilterMode_Vowel : public KaTrivex_GuiCommon
{
public:
    /** Builds the three units, which bind themselves to `parameterState`. */
    explicit KaTrivex_FilterMode_Vowel (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterMode_Vowel() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

    /** Unit 0 ("Formant 1", left) to 2 ("Formant 3", right). */
    [[nodiscard]] KaTrivex_FilterMode_Vowel_UnitPanel& getUnit (int index) const { return *units[index]; }
    [[nodiscard]] const juce::Path& getDividers() const noexcept { return dividers; }

    /** Every binding of the three units. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    juce::OwnedArray<KaTrivex_FilterMode_Vowel_UnitPanel> units;
    juce::Rectangle<int> unitAreas[3];
    juce::Path dividers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Vowel)
};
