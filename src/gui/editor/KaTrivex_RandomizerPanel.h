#pragma once

#include "KaRndRstButton.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_FlatButton.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_RndParamLabel.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <array>

/** The randomiser: per section (filter, amp/pan, modulation 1 and 2, effect 1 and 2) a name, a
    randomise/clear pair reported to the button listener by component ID ("rnd_…", "clr_…") and a
    range knob ("rndrg_…"); two option toggles ("rndopt_m", "rndopt_f"). Message thread. */
class KaTrivex_RandomizerPanel : public KaTrivex_GuiCommon
{
public:
    static constexpr int numSections = 6;

    /** Either listener may be null. */
    KaTrivex_RandomizerPanel (juce::AudioProcessorValueTreeState& parameterState, juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener);
    ~KaTrivex_RandomizerPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;

private:
    KaTrivex_CLAF_SectionLabel captionLookAndFeel;
    KaCLAF_FlatButton toggleLookAndFeel;
    KaTrivex_CLAF_NumbBoxSlider knobLookAndFeel;
    juce::SharedResourcePointer<KaTrivex_CLAF_RndParamLabel> sectionLabelLookAndFeel;

public:
    std::array<KaRndRstButton, numSections> pairs;
    std::array<juce::Slider, numSections> rangeKnobs;
    std::array<juce::Label, numSections> sectionLabels;
    juce::TextButton modDepthToggle{ "Mod Depth" }, fxTypeToggle{ "FX Type" };
    juce::Label caption;

private:
    juce::Rectangle<int> captionArea, modDepthArea, fxTypeArea;
    std::array<juce::Rectangle<int>, numSections> labelAreas, pairAreas, knobAreas;

    void colourToggles();

public:
    KaParamBinder binder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_RandomizerPanel)
};
