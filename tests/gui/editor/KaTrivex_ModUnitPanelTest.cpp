/*
 * Exercises the holder that owns one modulation slot's five source editors and shows only one of
 * them at a time. HolderRig builds it for the second slot (constructor argument 1), which is why
 * every binding must start with m2_, at the 692 by 252 size the section gives it. Each test picks
 * an index with setCurrentEditorIndex and then calls resized() itself before expectShows checks
 * parenting, visibility, enablement and bounds. Further tests check that hidden editors stay
 * bound, that preset-folder kinds reach the step and envelope editors, that out-of-range engine
 * values are ignored and where each preset menu opens.
 */
#include "gui/editor/KaTrivex_ModUnitPanel.h"
#include "gui/modulation/KaEnvF_Main.h"
#include "gui/modulation/KaLfo_Main.h"
#include "gui/modulation/KaMPE_MainPanel.h"
#include "gui/step/KaStepLfo_Main.h"
#include "gui/step/KaStepSEQ_Main.h"
#include "support/FakePorts.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct HolderRig
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    KaTrivex_ModUnitPanel holder{ *tp.processor.parameterState, 1, fakes.ports() };

    HolderRig() { holder.setSize (692, 252); }

    void hostSets (const juce::String& id, float rangeValue)
    {
        auto* parameter = tp.processor.parameterState->getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rangeValue));
    }

    /** Checks that exactly the editor `shown` (or none) is a child, visible and enabled. */
    void expectShows (int shown)
    {
        // Checks every editor: only the one at index shown may be parented, visible and enabled.
        for (int i = 0; i < KaTrivex_ModUnitPanel::numEditors; ++i)
        {
            auto* editor = holder.getEditor (i);
            SCOPED_TRACE ("editor " + std::to_string (i));
            EXPECT_EQ (editor->getParentComponent() == &holder, i == shown);
            EXPECT_EQ (editor->isVisible(), i == shown);
            EXPECT_EQ (editor->isEnabled(), i == shown);
        }
        // An index at or past numEditors shows nothing, so the holder then has no child at all.
        EXPECT_EQ (holder.getNumChildComponents(), shown < KaTrivex_ModUnitPanel::numEditors ? 1 : 0);
        // getEditor returns null for out-of-range indices, as index 5 does in the first test, so
        // the bounds check is skipped there.
        if (auto* editor = holder.getEditor (shown))
        {
            EXPECT_EQ (editor->getBounds(), holder.getLocalBounds());
        }
    }
};
} // namespace

TEST (KaTrivex_ModUnitPanel, EditorsComeInTypeOrderBoundToTheirSlot)
{
    HolderRig rig;
    EXPECT_NE (dynamic_cast<KaLfo_Main*> (rig.holder.getEditor (0)), nullptr);
    EXPECT_NE (dynamic_cast<KaStepLfo_Main*> (rig.holder.getEditor (1)), nullptr);
    EXPECT_NE (dynamic_cast<KaStepSEQ_Main*> (rig.holder.getEditor (2)), nullptr);
    EXPECT_NE (dynamic_cast<KaEnvF_Main*> (rig.holder.getEditor (3)), nullptr);
    EXPECT_NE (dynamic_cast<KaMPE_MainPanel*> (rig.holder.getEditor (4)), nullptr);
    // One past the last editor gives null instead of an out-of-range access.
    EXPECT_EQ (rig.holder.getEditor (5), nullptr);

    for (const auto* binder : rig.holder.getBinders())
    {
        ASSERT_NE (binder, nullptr);
        for (const auto& binding : binder->getBindings())
            EXPECT_TRUE (binding.paramId.startsWith ("m2_")) << binding.paramId;
    }
}

TEST (KaTrivex_ModUnitPanel, AfterResizedOnlyTheCurrentEditorIsAChild)
{
    HolderRig rig;
    // A new holder shows the LFO before the section sets an index.
    rig.holder.resized();
    rig.expectShows (0);

    // 5 and 7 are past the last editor, so the holder must show nothing for them; the final 0
    // checks that it recovers from that.
    for (int index : { 1, 4, 2, 3, 5, 7, 0 })
    {
        SCOPED_TRACE ("index " + std::to_string (index));
        rig.holder.setCurrentEditorIndex (index);
        rig.holder.resized();
        rig.expectShows (index);
    }
}

TEST (KaTrivex_ModUnitPanel, HiddenEditorsKeepFollowingTheirParameters)
{
    HolderRig rig;
    // Puts the multi-point envelope (index 4) on view, which hides the envelope follower at index
    // 3.
    rig.holder.setCurrentEditorIndex (4);
    rig.holder.resized();

    auto* follower = dynamic_cast<KaEnvF_Main*> (rig.holder.getEditor (3));
    rig.hostSets ("m2_envf_hp", 0.7f);
    katest::TestProcessor::pumpMessages (20);
    // The hidden follower's first knob must still track m2_envf_hp.
    EXPECT_NEAR (follower->getKnob (0).getValue(), 0.7, 1.0e-6);

    // And the other way: a hidden knob still writes its parameter.
    follower->getKnob (5).setValue (0.25, juce::sendNotificationSync);
    EXPECT_NEAR (rig.tp.rangeValue ("m2_envf_lev"), 0.25, 1.0e-6);
}

TEST (KaTrivex_ModUnitPanel, FolderKindsReachTheStepAndEnvelopeEditors)
{
    HolderRig rig;
    const struct
    {
        int kind, editor;
    } routes[]{ { 0, 1 }, { 1, 2 }, { 2, 4 } };

    for (const auto& route : routes)
    {
        const auto folder = "/presets/kind" + juce::String (route.kind);
        rig.holder.setPresetFolder (route.kind, folder);
        EXPECT_EQ (rig.holder.getEditor (route.editor)->getPresetFolder(), folder);
        EXPECT_EQ (rig.holder.getPresetFolder (route.kind), folder);
    }

    // Kinds 3 and -1 match no editor; they must be dropped, and reading them back gives an empty
    // string.
    rig.holder.setPresetFolder (3, "/elsewhere");
    rig.holder.setPresetFolder (-1, "/elsewhere");
    EXPECT_EQ (rig.holder.getPresetFolder (3), "");
    EXPECT_EQ (rig.holder.getPresetFolder (-1), "");
    for (int i = 0; i < KaTrivex_ModUnitPanel::numEditors; ++i)
        EXPECT_NE (rig.holder.getEditor (i)->getPresetFolder(), "/elsewhere");
}

TEST (KaTrivex_ModUnitPanel, EngineValuesOutsideTheEditorsAreIgnored)
{
    HolderRig rig;
    juce::Value value (0.5);
    // 4 is the envelope and 5 and -1 are out of range. The test only has to finish without
    // crashing or asserting.
    for (int index : { 4, 5, -1 })
        rig.holder.connectEngineValue (value, index);
    rig.holder.connectLfoValue (value);
    katest::TestProcessor::pumpMessages (20);
    SUCCEED();
}

TEST (KaTrivex_ModUnitPanel, EachModulatorPresetMenuOpensAtItsPresetButton)
{
    HolderRig rig;
    juce::Component top;
    top.setSize (1198, 711);
    // The holder sits inside a 1198 by 711 parent, the main editor's base size; the menu placement
    // values checked below scale from that parent.
    top.addAndMakeVisible (rig.holder);

    const auto presetButtonOf = [&] (int index) -> juce::Button*
    {
        auto* editor = rig.holder.getEditor (index);
        if (auto* stepLfo = dynamic_cast<KaStepLfo_Main*> (editor))
            return stepLfo->controlPanel.getMenuButton();
        if (auto* stepSeq = dynamic_cast<KaStepSEQ_Main*> (editor))
            return stepSeq->controlPanel.getMenuButton();
        if (auto* envelope = dynamic_cast<KaMPE_MainPanel*> (editor))
            return &envelope->presetPanel.menuButton;
        return nullptr;
    };

    for (int index : { 1, 2, 4 })
    {
        SCOPED_TRACE ("editor " + std::to_string (index));
        rig.holder.setCurrentEditorIndex (index);
        rig.holder.resized();
        auto* button = presetButtonOf (index);
        ASSERT_NE (button, nullptr);

        rig.fakes.dialogs.calls.clear();
        // The fake dialog port answers the menu with 0 and records the call instead of showing a
        // real menu.
        rig.fakes.dialogs.answers = { 0 };
        button->triggerClick();
        katest::TestProcessor::pumpMessages (30);

        const auto menus = rig.fakes.dialogs.callsOf (katest::FakeDialogPort::Kind::menu);
        ASSERT_EQ (menus.size(), 1u);
        EXPECT_EQ (menus[0].placement.target, button);
        EXPECT_EQ (menus[0].placement.minimumWidth, 156);      // 1198 x 0.13
        EXPECT_EQ (menus[0].placement.standardItemHeight, 36); // 711 x 0.05
        // The menu is placed at the preset button itself and limited to 16 columns.
        EXPECT_EQ (menus[0].placement.maximumColumns, 16);
    }
    // Detaches the holder from the local parent before the test's objects are destroyed.
    top.removeChildComponent (&rig.holder);
}
