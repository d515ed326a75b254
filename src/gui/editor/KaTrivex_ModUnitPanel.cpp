/*
 * Holds the five source editors of one modulation slot in source-type order, so an editor's index
 * equals the slot's type value. The constructor creates all five and attaches each to that slot's
 * parameters. resized makes only the editor at currentEditorIndex a visible child. The folder,
 * engine-value and binder methods reach individual editors through these fixed indices.
 */
#include "KaTrivex_ModUnitPanel.h"

#include "gui/lookandfeel/KaLiveRegionCache.h"

#include "gui/modulation/KaEnvF_Main.h"
#include "gui/modulation/KaLfo_Main.h"
#include "gui/modulation/KaMPE_MainPanel.h"
#include "gui/step/KaStepLfo_Main.h"
#include "gui/step/KaStepSEQ_Main.h"

KaTrivex_ModUnitPanel::KaTrivex_ModUnitPanel (juce::AudioProcessorValueTreeState& parameterState, int slotIndex, KaPlatformPorts platformPorts)
    : slot (slotIndex)
{
    // Each editor wires its own parts (listeners, component IDs, the step LFO's timer).
    editors.add (new KaLfo_Main());
    editors.add (new KaStepLfo_Main (platformPorts));
    editors.add (new KaStepSEQ_Main (platformPorts));
    editors.add (new KaEnvF_Main());
    editors.add (new KaMPE_MainPanel (platformPorts));

    // All five are attached with this holder's slot before any of them is added as a child.
    for (auto* editor : editors)
        editor->attachToState (parameterState, slot);

    for (auto* editor : editors)
    {
        addAndMakeVisible (editor);
        // The arguments true, true let both the editor and its children take mouse clicks.
        editor->setInterceptsMouseClicks (true, true);
    }

    setOpaque (true);
    KaLiveRegionCache::install (*this);
}

KaTrivex_ModUnitPanel::~KaTrivex_ModUnitPanel()
{
    // Deletes the editors from last to first; the OwnedArray owns them.
    while (!editors.isEmpty())
        editors.removeLast();
}

// Maps folder kind 0 to the step LFO (entry 1), kind 1 to the step sequencer (entry 2) and kind 2
// to the multi-point envelope (entry 4); the LFO and the envelope follower have no folder.
kaModulator_GuiCommon* KaTrivex_ModUnitPanel::folderEditor (int kind) const
{
    switch (kind)
    {
        case 0:
            return editors[1];
        case 1:
            return editors[2];
        case 2:
            return editors[4];
        default:
            return nullptr;
    }
}

void KaTrivex_ModUnitPanel::setPresetFolder (int kind, juce::String folder)
{
    if (auto* editor = folderEditor (kind))
        editor->setPresetFolder (folder);
}

juce::String KaTrivex_ModUnitPanel::getPresetFolder (int kind)
{
    if (auto* editor = folderEditor (kind))
        return editor->getPresetFolder();
    return {};
}

void KaTrivex_ModUnitPanel::connectEngineValue (juce::Value& value, int index)
{
    // editors[index] is null outside 0..4, so an unknown index does nothing.
    if (auto* editor = editors[index])
        editor->connectEngineValue (value);
}

void KaTrivex_ModUnitPanel::connectLfoValue (juce::Value& value)
{
    // Entry 0 is the LFO editor.
    if (auto* editor = editors[0])
        editor->connectLfoValue (value);
}

std::vector<const KaParamBinder*> KaTrivex_ModUnitPanel::getBinders() const
{
    std::vector<const KaParamBinder*> binders;

    // Each cast succeeds only for the type the constructor built at that index. The two step
    // editors contribute several binders each; the other editors contribute one each.
    if (auto* lfo = dynamic_cast<KaLfo_Main*> (editors[0]))
        binders.push_back (lfo->getBinder());
    if (auto* stepLfo = dynamic_cast<KaStepLfo_Main*> (editors[1]))
        for (auto* binder : stepLfo->getBinders())
            binders.push_back (binder);
    if (auto* stepSeq = dynamic_cast<KaStepSEQ_Main*> (editors[2]))
        for (auto* binder : stepSeq->getBinders())
            binders.push_back (binder);
    if (auto* follower = dynamic_cast<KaEnvF_Main*> (editors[3]))
        binders.push_back (follower->getBinder());
    if (auto* envelope = dynamic_cast<KaMPE_MainPanel*> (editors[4]))
        binders.push_back (envelope->getBinder());

    return binders;
}

void KaTrivex_ModUnitPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_ModUnitPanel::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();
}

void KaTrivex_ModUnitPanel::resized()
{
    updateLayout();

    // Hidden editors leave the tree so they neither paint nor take the mouse, yet stay bound.
    for (int i = 0; i < editors.size(); ++i)
    {
        if (auto* editor = editors[i])
        {
            editor->setVisible (i == currentEditorIndex);
            editor->setEnabled (i == currentEditorIndex);
            removeChildComponent (editor);
        }
    }

    // When currentEditorIndex is 5 or negative, editors[...] is null, so no editor becomes a
    // child.
    if (auto* shown = editors[currentEditorIndex])
    {
        addChildComponent (shown);
        shown->toFront (true);
        // The shown editor fills the whole holder.
        shown->setBounds (getLocalBounds());
    }
}

void KaTrivex_ModUnitPanel::updateColours()
{
    // All five editors get the base colour, the hidden ones too, so switching type shows the
    // current colour.
    for (auto* editor : editors)
        if (editor != nullptr)
            editor->setBaseColour (getBaseColour());
}
