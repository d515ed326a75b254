#pragma once

#include "KaTrivex_FxPanel_FxRouteButton.h"
#include "KaTrivex_FxPanel_FxUnitButton.h"
#include "KaTrivex_Fx_UnitPanel.h"

#include <vector>

/** The effect section: the unit selector ("fx_unitsel"), the routing selector ("fx_rout") and the
    two effect unit panels, of which the selected one is shown. A click on "FX1"/"FX2" switches the
    view at once; a change of "fx_unitsel" from elsewhere is picked up by a 500 ms poll. Unit panel i
    edits effect slot i + 1. Message thread only. */
class KaTrivex_FxPanelMain : public KaTrivex_GuiCommon
{
public:
    static constexpr int pollIntervalMs = 500;

    explicit KaTrivex_FxPanelMain (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FxPanelMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

    /** A click on "FX1" or "FX2" (component IDs "fx1", "fx2") shows that unit panel at once. */
    void buttonClicked (juce::Button*) override;

    /** Shows the unit panel the unit selector names, when another one is on view. */
    void timerCallback() override;

    /** Unit panel 0 or 1 (slot 1 or 2); null for any other index. */
    [[nodiscard]] KaTrivex_Fx_UnitPanel* getUnitPanel (int index) const { return unitPanels[index]; }

    /** Index of the unit panel on view. */
    [[nodiscard]] int getShownUnit() const noexcept { return shownUnit; }

    /** The two selectors' bindings, for audits. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

    KaTrivex_FxPanel_FxUnitButton unitButton;
    KaTrivex_FxPanel_FxRouteButton routeButton;
    juce::OwnedArray<KaTrivex_Fx_UnitPanel> unitPanels;

private:
    void showUnitPanels();

    int shownUnit = 0;
    juce::Rectangle<int> unitSelectArea, routeSelectArea, frameArea, unitPanelArea, unitButtonBounds, routeButtonBounds;
    juce::Rectangle<float> frameAreaF;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FxPanelMain)
};
