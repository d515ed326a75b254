#pragma once

#include "KaTrivex_Dual_FilterRoutingButton.h"
#include "KaTrivex_FilterMode_Dual_UnitPanel.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_Trivex_FlatMenu.h"
#include "gui/lookandfeel/KaTrivex_CLAF_BalSlider.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** The page of the Dual filter mode: a header with the Serial/Parallel routing, the F1/F2 balance
    and the offset range, over the two filter units side by side. The balance only acts in parallel
    routing, so it is enabled and fully opaque only then, whatever set the routing. Message thread
    only. */
class KaTrivex_FilterMode_Dual : public KaTrivex_GuiCommon
{
public:
    /** Builds the page and its two units and binds them to the parameters. */
    explicit KaTrivex_FilterMode_Dual (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterMode_Dual() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void updateColours() override;
    void updateLayout() override;

    /** Unit 0 (F1, left) or 1 (F2, right). */
    [[nodiscard]] KaTrivex_FilterMode_Dual_UnitPanel& getUnit (int index) const { return *units[index]; }
    [[nodiscard]] KaTrivex_Dual_FilterRoutingButton& getRoutingSelector() noexcept { return routingSelector; }
    [[nodiscard]] juce::ComboBox& getOffsetRangeBox() noexcept { return offsetRangeBox; }
    [[nodiscard]] juce::Slider& getBalanceSlider() noexcept { return balanceSlider; }
    [[nodiscard]] KaCLAF_Trivex_FlatMenu& getMenuLookAndFeel() noexcept { return menuLookAndFeel; }
    [[nodiscard]] const juce::Path& getDivider() const noexcept { return divider; }
    [[nodiscard]] juce::Rectangle<int> getRoutingCaptionArea() const noexcept { return routingCaptionArea; }
    [[nodiscard]] juce::Rectangle<int> getOffsetCaptionArea() const noexcept { return offsetCaptionArea; }

    /** Every binding of the page: its own, the routing selector's, then both units'. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    void applyBalanceRule();
    void applyOffsetBoxColours();
    void applyBalanceColours();

    KaTrivex_CLAF_BalSlider balanceLookAndFeel;
    KaCLAF_Trivex_FlatMenu menuLookAndFeel;
    juce::OwnedArray<KaTrivex_FilterMode_Dual_UnitPanel> units;
    KaTrivex_Dual_FilterRoutingButton routingSelector;
    juce::ComboBox offsetRangeBox;
    juce::Slider balanceSlider;

    // After every control it binds: the attachments go first.
    KaParamBinder binder;

    juce::Rectangle<int> headerArea, bodyArea, unitAreas[2];
    juce::Rectangle<int> routingCaptionArea, routingSelectorArea, balanceArea, offsetCaptionArea, offsetBoxArea;
    juce::Path divider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Dual)
};
