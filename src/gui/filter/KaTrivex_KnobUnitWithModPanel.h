#pragma once

#include "KaTrivex_ModKnobPanel.h"
#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaTrivex_CLAF_BipolarKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NormalKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <memory>

/** One modulatable parameter of the filter section: a captioned main knob and, below it, the
    two modulation-depth knobs of its depth partners. Message thread only. */
class KaTrivex_KnobUnitWithModPanel : public KaTrivex_GuiCommon
{
public:
    /** `caption` is the main knob's name (the looks draw it and pick their variant by it);
        with `centreSnap` the main knob is bipolar and snaps to 0.5. */
    KaTrivex_KnobUnitWithModPanel (const juce::String& caption, const juce::String& tooltip, bool centreSnap);
    ~KaTrivex_KnobUnitWithModPanel() override;

    /** Binds the main knob to ids[0] and the depth knobs "1" and "2" to ids[1] and ids[2].
        A later call replaces every binding of an earlier one. */
    void attachParameters (juce::AudioProcessorValueTreeState& parameterState, const juce::StringArray& ids);

    /** A unit's caption, tooltip and centre snap, and the name its parameter ID ends with. */
    struct UnitRow
    {
        const char* caption;
        const char* tooltip;
        bool centred;
        const char* name;
    };

    /** Appends one unit per row to `units`, in order. */
    static void addUnits (juce::OwnedArray<KaTrivex_KnobUnitWithModPanel>& units, const UnitRow* rows, int numRows);

    /** Makes each of `units` a visible child of `parent`, then binds unit i to the triple
        {prefix + name, ... + "_mod1", ... + "_mod2"} of rows[i]. */
    static void showAndAttachUnits (juce::Component& parent, const juce::OwnedArray<KaTrivex_KnobUnitWithModPanel>& units, const UnitRow* rows, juce::AudioProcessorValueTreeState& parameterState, const juce::String& prefix);

    /** The bindings of the last attachParameters call (null before the first). */
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    [[nodiscard]] juce::Slider& getMainKnob() const noexcept { return *mainKnob; }
    [[nodiscard]] KaTrivex_ModKnobPanel& getDepthPanel() const noexcept { return *depthPanel; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

private:
    KaTrivex_CLAF_NormalKnob normalKnobLookAndFeel;
    KaTrivex_CLAF_BipolarKnob bipolarKnobLookAndFeel;
    std::unique_ptr<juce::Slider> mainKnob;
    std::unique_ptr<KaTrivex_ModKnobPanel> depthPanel;
    std::unique_ptr<KaParamBinder> binder; // after the knobs: the attachments go first
    juce::Rectangle<int> mainKnobArea, depthPanelArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_KnobUnitWithModPanel)
};
