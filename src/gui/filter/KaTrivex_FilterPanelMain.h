#pragma once

#include "KaTrivex_EqPanel.h"
#include "KaTrivex_FilterModeButton.h"
#include "KaTrivex_FilterMode_Dual.h"
#include "KaTrivex_FilterMode_Reso.h"
#include "KaTrivex_FilterMode_SVF.h"
#include "KaTrivex_FilterMode_Vowel.h"
#include "KaTrivex_FilterMode_Xover.h"
#include "KaTrivex_LevelPanPanel.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <memory>
#include <vector>

/** The filter section of the editor. From left to right: the filter-mode selector over the
    "Filter Dry/Wet" box, the page of the selected mode, the amp/pan panel and the EQ panel.

    All five pages live as long as the frame and stay bound while hidden; exactly the page of the
    selected mode is visible and enabled. The frame polls the selector every 300 ms and switches
    pages in an asynchronous update, so a mode change from anywhere (click, automation, preset,
    undo) shows within one poll, and several changes within one poll show only the last.
    Message thread only. */
class KaTrivex_FilterPanelMain : public KaTrivex_GuiCommon
{
public:
    /** Page indices: the values of "filt_mode". */
    enum Mode
    {
        svfMode,
        resoMode,
        xoverMode,
        dualMode,
        formantMode,
        numModes
    };

    /** Builds the section and binds it to `parameterState`, which must outlive the frame. The page
        of the current "filt_mode" shows at once. */
    explicit KaTrivex_FilterPanelMain (juce::AudioProcessorValueTreeState& parameterState);
    ~KaTrivex_FilterPanelMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void updateColours() override;
    /** Lays out only when the size differs from the last layout's. */
    void updateLayout() override;
    void handleAsyncUpdate() override;

    /** Index of the page shown (0..4), as of the last poll. */
    [[nodiscard]] int getShownPage() const noexcept { return shownPage; }

    /** Page `mode` (0..4) as a panel. */
    [[nodiscard]] KaTrivex_GuiCommon& getPage (int mode) const { return *pages[mode]; }
    [[nodiscard]] KaTrivex_FilterMode_SVF& getSvfPage() const { return *svfPage; }
    [[nodiscard]] KaTrivex_FilterMode_Reso& getResoPage() const { return *resoPage; }
    [[nodiscard]] KaTrivex_FilterMode_Xover& getXoverPage() const { return *xoverPage; }
    [[nodiscard]] KaTrivex_FilterMode_Dual& getDualPage() const { return *dualPage; }
    [[nodiscard]] KaTrivex_FilterMode_Vowel& getFormantPage() const { return *formantPage; }

    [[nodiscard]] KaTrivex_FilterModeButton& getModeSelector() noexcept { return modeSelector; }
    [[nodiscard]] KaTrivex_LevelPanPanel& getLevelPanPanel() const noexcept { return *levelPanPanel; }
    [[nodiscard]] KaTrivex_EqPanel& getEqPanel() const noexcept { return *eqPanel; }
    [[nodiscard]] juce::Slider& getDryWetSlider() noexcept { return dryWetSlider; }

    [[nodiscard]] juce::Rectangle<int> getDryWetTitleArea() const noexcept { return dryWetTitleArea; }
    /** The three vertical dividers (at 0.692 W, 0.8 W, and left of the pages). */
    [[nodiscard]] const juce::Path& getDividers() const noexcept { return dividers; }
    [[nodiscard]] const juce::Path& getBottomLine() const noexcept { return bottomLine; }

    /** Number of layouts computed so far. */
    [[nodiscard]] int getNumLayouts() const noexcept { return numLayouts; }

    /** Every binding of the section: its own ("filt_mode" and "filt_dw"), the five pages', the
        amp/pan panel's and the EQ panel's. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

private:
    void applyDryWetColours();
    void showPage (int mode);

    KaTrivex_CLAF_NumbBoxSlider numbBoxLookAndFeel;
    juce::OwnedArray<KaTrivex_GuiCommon> pages; // deleted from the last to the first
    KaTrivex_FilterMode_SVF* svfPage = nullptr;
    KaTrivex_FilterMode_Reso* resoPage = nullptr;
    KaTrivex_FilterMode_Xover* xoverPage = nullptr;
    KaTrivex_FilterMode_Dual* dualPage = nullptr;
    KaTrivex_FilterMode_Vowel* formantPage = nullptr;

    KaTrivex_FilterModeButton modeSelector;
    std::unique_ptr<KaTrivex_LevelPanPanel> levelPanPanel;
    std::unique_ptr<KaTrivex_EqPanel> eqPanel;
    juce::Slider dryWetSlider;

    // After the dry/wet slider: its attachment goes first.
    KaParamBinder binder;

    int shownPage = 0;
    int numLayouts = 0;
    juce::Rectangle<int> pageArea, levelPanArea, eqArea, modeSelectorArea, dryWetArea, dryWetTitleArea;
    juce::Path dividers, bottomLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_FilterPanelMain)
};
