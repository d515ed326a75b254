#pragma once

#include "KaTrivex_FilterMode_Reso_ModeButton.h"
#include "KaTrivex_KnobUnitWithModPanel.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_FlatButton.h"
#include "gui/lookandfeel/KaCLAF_PowerButton.h"
#include "gui/lookandfeel/KaCLAF_Trivex_FlatMenu.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NormalKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <vector>

/** The page of the Reso filter mode: the engine's own LFO, envelope follower and drive along the
    top; three band-pass cutoffs, the routing-mode selector with a line spelling out the routing,
    and the Reso, Spread, LFO and EnvF knob units below. The LFO shows either its free rate or its
    synced rate, by the Sync switch. Message thread only. */
class KaTrivex_FilterMode_Reso : public KaTrivex_GuiCommon
{
public:
    /** Builds the page and binds it to the parameters. */
    explicit KaTrivex_FilterMode_Reso (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterMode_Reso() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    void updateColours() override;
    void updateLayout() override;

    /** Index (0..2) of the routing text shown under the mode selector. */
    [[nodiscard]] int getShownMode() const noexcept { return shownMode; }

    /** The routing text of mode `index` (0..2). */
    [[nodiscard]] static const juce::String& getRoutingText (int index);

    [[nodiscard]] juce::Slider& getBandPassKnob (int index) noexcept { return *bandPassKnobs[index]; }
    [[nodiscard]] juce::Slider& getCutoffSmoothBox() noexcept { return cutoffSmoothBox; }
    [[nodiscard]] KaTrivex_FilterMode_Reso_ModeButton& getModeSelector() noexcept { return modeSelector; }
    /** Knob unit 0 Reso, 1 Spread, 2 LFO, 3 EnvF. */
    [[nodiscard]] KaTrivex_KnobUnitWithModPanel& getKnobUnit (int index) const { return *knobUnits[index]; }
    /** Caption 0 "LFO", 1 "EnvF", 2 "Drive". */
    [[nodiscard]] juce::Label& getCaption (int index) noexcept { return *captions[index]; }
    [[nodiscard]] juce::ComboBox& getWaveMenu() noexcept { return waveMenu; }
    [[nodiscard]] juce::ComboBox& getSyncRateMenu() noexcept { return syncRateMenu; }
    [[nodiscard]] juce::Slider& getRateBox() noexcept { return rateBox; }
    [[nodiscard]] juce::Slider& getPhaseBox() noexcept { return phaseBox; }
    [[nodiscard]] juce::TextButton& getSyncButton() noexcept { return syncButton; }
    /** Follower box 0 attack, 1 release, 2 gain. */
    [[nodiscard]] juce::Slider& getFollowerBox (int index) noexcept { return *followerBoxes[index]; }
    [[nodiscard]] juce::Slider& getDriveLevelBox() noexcept { return driveLevelBox; }
    [[nodiscard]] juce::TextButton& getDriveSwitch() noexcept { return driveSwitch; }
    [[nodiscard]] KaCLAF_Trivex_FlatMenu& getMenuLookAndFeel() noexcept { return menuLookAndFeel; }
    [[nodiscard]] juce::Rectangle<int> getRoutingTextArea() const noexcept { return routingTextArea; }

    /** Every binding of the page: its own, the mode selector's, then the knob units'. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    void setupNumberBox (juce::Slider& box, const juce::String& name, const juce::String& tooltip);
    void setupMenu (juce::ComboBox& menu, const juce::String& name, const juce::String& tooltip);
    void applyChildColours();
    void showRateForSync();
    void showMode (int index);

    KaCLAF_FlatButton flatButtonLookAndFeel;
    KaCLAF_PowerButton powerButtonLookAndFeel;
    KaTrivex_CLAF_NormalKnob knobLookAndFeel;
    KaTrivex_CLAF_SectionLabel sectionLabelLookAndFeel;
    KaTrivex_CLAF_NumbBoxSlider numberBoxLookAndFeel;
    KaCLAF_Trivex_FlatMenu menuLookAndFeel;

    juce::Slider bandPass1, bandPass2, bandPass3;
    juce::Slider* const bandPassKnobs[3]{ &bandPass1, &bandPass2, &bandPass3 };
    juce::Slider cutoffSmoothBox;
    KaTrivex_FilterMode_Reso_ModeButton modeSelector;
    juce::OwnedArray<KaTrivex_KnobUnitWithModPanel> knobUnits;
    juce::Label lfoCaption, envfCaption, driveCaption;
    juce::Label* const captions[3]{ &lfoCaption, &envfCaption, &driveCaption };
    juce::ComboBox waveMenu;
    juce::Slider rateBox, phaseBox;
    juce::TextButton syncButton;
    juce::ComboBox syncRateMenu;
    juce::Slider attackBox, releaseBox, gainBox;
    juce::Slider* const followerBoxes[3]{ &attackBox, &releaseBox, &gainBox };
    juce::Slider driveLevelBox;
    juce::TextButton driveSwitch;

    // After every control it binds: the attachments go first.
    KaParamBinder binder;

    juce::Rectangle<int> topArea, bottomArea;
    juce::Rectangle<int> lfoCaptionArea, syncArea, envfCaptionArea, driveCaptionArea, driveSwitchArea;
    juce::Rectangle<int> lfoCells[3], lfoRow[3], envfCells[3], envfRow[3], levelCell, driveLevelArea;
    juce::Rectangle<int> bandPassAreas[3], modeSelectorArea, routingTextArea, knobUnitAreas[4], cutoffSmoothArea;
    int captionRowHeight = 0;
    juce::Path separator;

    int shownMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterMode_Reso)
};
