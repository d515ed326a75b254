#pragma once

#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "gui/modulation/kaModulator_GuiCommon.h"
#include "platform/KaPlatformPorts.h"

#include <vector>

/** The five source editors of one modulation slot, in the order of the slot's source type: LFO,
    step LFO, step sequencer, envelope follower, multi-point envelope. All five live and stay bound
    for the holder's whole life; only the current one is a child, the others are hidden and
    disabled (their attachments keep following the parameters). Message thread only. */
class KaTrivex_ModUnitPanel : public KaTrivex_GuiCommon
{
public:
    static constexpr int numEditors = 5;

    /** Builds and binds the editors of slot 0 or 1. */
    KaTrivex_ModUnitPanel (juce::AudioProcessorValueTreeState& parameterState, int slot, KaPlatformPorts platformPorts);
    ~KaTrivex_ModUnitPanel() override;

    /** Kind 0 is the step LFO's folder, 1 the step sequencer's, 2 the multi-point envelope's;
        other kinds do nothing (and read back as ""). */
    void setPresetFolder (int kind, juce::String folder);
    [[nodiscard]] juce::String getPresetFolder (int kind);

    /** The display value of the engine of source type `index`; an index without an editor does
        nothing. */
    void connectEngineValue (juce::Value& value, int index);

    /** The LFO engine's second display value, for the LFO editor. */
    void connectLfoValue (juce::Value& value);

    /** The editor `resized` shows; 5 (or any index without an editor) shows none. */
    void setCurrentEditorIndex (int index) noexcept { currentEditorIndex = index; }
    [[nodiscard]] int getCurrentEditorIndex() const noexcept { return currentEditorIndex; }

    [[nodiscard]] int getSlot() const noexcept { return slot; }

    /** Editor `index` (null outside 0..4). */
    [[nodiscard]] kaModulator_GuiCommon* getEditor (int index) const { return editors[index]; }

    /** Every binder of the five editors, for audits. */
    [[nodiscard]] std::vector<const KaParamBinder*> getBinders() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateColours() override;
    void updateLayout() override;

    /** Open to the plug-in editor, which reaches the multi-point-envelope editor (entry 4). */
    juce::OwnedArray<kaModulator_GuiCommon> editors;

private:
    [[nodiscard]] kaModulator_GuiCommon* folderEditor (int kind) const;

    const int slot;
    int currentEditorIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_ModUnitPanel)
};
