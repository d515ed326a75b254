/*
 * Drives the modulation section, which switches between two modulation slots, each with a type
 * selector, a holder of source editors and a smoothing knob. SectionRig owns a test processor,
 * fake ports and the section. hostSets writes parameters the way a host would, either before
 * open() to set the stored state or afterwards to move the live panel. settle() pumps the message
 * loop so that asynchronous holder updates land. The tests cover the bindings, which slot and
 * editor show after host or mouse changes, the periodic check that mends stale type buttons, the
 * preset-folder forwarders and the layout down to degenerate sizes.
 */
#include "gui/editor/KaTrivex_ModPanelMain.h"
#include "gui/step/KaStepLfo_Main.h"
#include "gui/step/KaStepSEQ_Main.h"
#include "support/BindingAudit.h"
#include "support/FakePorts.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct SectionRig
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    // Null until open(), so any hostSets call made before open() is the stored state that the
    // first layout sees.
    std::unique_ptr<KaTrivex_ModPanelMain> section;

    void open()
    {
        section = std::make_unique<KaTrivex_ModPanelMain> (*tp.processor.parameterState, fakes.ports());
        // 787 by 262 is the same modulation area that the main editor test expects at the base
        // size.
        section->setSize (787, 262);
    }

    void hostSets (const juce::String& id, float rangeValue)
    {
        auto* parameter = tp.processor.parameterState->getParameter (id);
        // setValueNotifyingHost takes a normalised value, so the value in the parameter's own
        // range is mapped through convertTo0to1 first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rangeValue));
    }

    // Runs 30 passes of the message loop; asynchronous updates are only checked after this.
    static void settle() { katest::TestProcessor::pumpMessages (30); }

    /** Checks that slot `slot`'s type selector, holder and knob are shown and the other slot's not. */
    void expectSlotShown (int slot)
    {
        for (int s = 0; s < KaTrivex_ModPanelMain::numSlots; ++s)
        {
            SCOPED_TRACE ("slot " + std::to_string (s));
            // The C-style casts put three unrelated control types into one initializer list of
            // Component pointers. typeSelectors and smoothKnobs hold objects indexed by size_t,
            // while unitPanels holds pointers.
            for (const juce::Component* part : { (juce::Component*) &section->typeSelectors[(size_t) s], (juce::Component*) section->unitPanels[s], (juce::Component*) &section->smoothKnobs[(size_t) s] })
            {
                // Each part must be both visible and enabled, so the hidden slot can neither be
                // seen nor take input.
                EXPECT_EQ (part->isVisible(), s == slot);
                EXPECT_EQ (part->isEnabled(), s == slot);
            }
        }
    }

    juce::Point<float> centreOf (juce::Component& part) const
    {
        // Maps the child's centre into section coordinates, the space used by a SyntheticMouse
        // built on the section.
        return section->getLocalPoint (&part, part.getLocalBounds().getCentre()).toFloat();
    }
};
} // namespace

TEST (BindingAudit, KaTrivex_ModPanelMain)
{
    SectionRig rig;
    rig.open();
    // Only the section's own binders are audited here, which gives five ids; the holders' editors
    // are audited in the next test.
    KATEST_EXPECT_CLEAN_AUDIT (rig.section->getBinders(), rig.tp.processor, 5);

    juce::StringArray ids;
    for (const auto* binder : rig.section->getBinders())
        for (const auto& binding : binder->getBindings())
            ids.add (binding.paramId);
    // StringArray equality is ordered, so the binders must list the slot selector first, then the
    // types, then the smoothing knobs.
    EXPECT_EQ (ids, juce::StringArray ({ "mod_modunit", "m1_typ", "m2_typ", "m1_smth", "m2_smth" }));
}

TEST (BindingAudit, KaTrivex_ModPanelMain_WithAllSourceEditors)
{
    SectionRig rig;
    rig.open();

    int editorIds = 0;
    for (auto* unitPanel : rig.section->unitPanels)
        editorIds += katest::auditBindings (unitPanel->getBinders(), *rig.tp.processor.paramDefTable).numIds();
    // Each of the two holders must bind more than 170 ids, so the sum over both exceeds 340.
    ASSERT_GT (editorIds, 2 * 170);

    // getAllBinders must reach the section's five ids plus every id of both holders, with a clean
    // audit.
    KATEST_EXPECT_CLEAN_AUDIT (rig.section->getAllBinders(), rig.tp.processor, 5 + editorIds);
}

TEST (KaTrivex_ModPanelMain, OpensOnTheStoredSlot)
{
    SectionRig rig;
    // mod_modunit 1 selects the second slot (index 1), and m2_typ 3 asks its holder for editor
    // index 3.
    rig.hostSets ("mod_modunit", 1.0f);
    rig.hostSets ("m2_typ", 3.0f);
    rig.open();

    // From the first layout, before any asynchronous update.
    EXPECT_EQ (rig.section->getCurrentSlot(), 1);
    rig.expectSlotShown (1);
    EXPECT_TRUE (rig.section->unitSelector.getButton (1).getToggleState());

    // Once messages are pumped, the holder must have switched to editor 3 and made it its child.
    rig.settle();
    rig.expectSlotShown (1);
    EXPECT_EQ (rig.section->unitPanels[1]->getCurrentEditorIndex(), 3);
    EXPECT_EQ (rig.section->unitPanels[1]->getEditor (3)->getParentComponent(), rig.section->unitPanels[1]);
}

TEST (KaTrivex_ModPanelMain, ClickingMod2ShowsSlot2AndWritesTheParameterOnce)
{
    SectionRig rig;
    rig.open();
    rig.settle();
    rig.expectSlotShown (0);

    katest::SyntheticMouse mouse (*rig.section);
    auto& mod2 = rig.section->unitSelector.getButton (1);
    mouse.click (rig.centreOf (mod2));
    rig.settle();
    EXPECT_EQ (rig.tp.rangeValue ("mod_modunit"), 1.0f);
    rig.expectSlotShown (1);

    // A second click on the slot that is already selected must change neither the parameter nor
    // the holder, and the button stays on instead of toggling off.
    const int updates = rig.section->getNumHolderUpdates();
    mouse.click (rig.centreOf (mod2));
    rig.settle();
    EXPECT_EQ (rig.tp.rangeValue ("mod_modunit"), 1.0f);
    EXPECT_EQ (rig.section->getNumHolderUpdates(), updates);
    EXPECT_TRUE (mod2.getToggleState());
}

TEST (KaTrivex_ModPanelMain, HostTypeChangesMoveButtonsAtOnceAndTheHolderOnOneUpdate)
{
    SectionRig rig;
    rig.open();
    rig.settle();
    const int updates = rig.section->getNumHolderUpdates();
    auto& selector = rig.section->typeSelectors[1];
    auto* holder = rig.section->unitPanels[1];

    // Three host writes with no pumping in between; the selector must follow each write
    // synchronously.
    for (float type : { 1.0f, 4.0f, 2.0f })
    {
        rig.hostSets ("m2_typ", type);
        EXPECT_EQ (selector.getCurrentIndex(), (int) type);
        EXPECT_TRUE (selector.getButton ((int) type).getToggleState());
    }
    // The holder still shows editor 0 because its switch waits for the message loop.
    EXPECT_EQ (holder->getCurrentEditorIndex(), 0);

    rig.settle();
    // The three writes fold into one holder update, which lands on the last type, 2.
    EXPECT_EQ (rig.section->getNumHolderUpdates(), updates + 1);
    EXPECT_EQ (holder->getCurrentEditorIndex(), 2);
    EXPECT_EQ (holder->getEditor (2)->getParentComponent(), holder);
    // Slot 1 stays on screen.
    rig.expectSlotShown (0);
}

TEST (KaTrivex_ModPanelMain, TheCheckMendsAStaleTypeButtonWithoutWritingTheParameter)
{
    // Two ways a type button can go stale without a notification: its button switched off, or the
    // control slider moved past it.
    const struct
    {
        const char* what;
        bool moveSliderSilently;
    } cases[]{ { "button switched off", false }, { "current index behind the slider", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SectionRig rig;
        rig.hostSets ("m1_typ", 1.0f);
        rig.open();
        rig.settle();
        auto& selector = rig.section->typeSelectors[0];

        // Both changes use dontSendNotification, so m1_typ keeps the value 1 that was set before
        // open(). The expected index is therefore 1 in the first case and 3 in the second.
        if (c.moveSliderSilently)
            selector.getCtrlSlider().setValue (3.0, juce::dontSendNotification);
        else
            selector.getButton (1).setToggleState (false, juce::dontSendNotification);
        const int expected = (int) selector.getCtrlSlider().getValue();
        const float parameterBefore = rig.tp.rangeValue ("m1_typ");

        // The check runs on the section's own timer; calling timerCallback directly runs one check
        // without waiting for it.
        EXPECT_EQ (rig.section->getTimerInterval(), KaTrivex_ModPanelMain::checkIntervalMs);
        rig.section->timerCallback();
        rig.settle();

        EXPECT_TRUE (selector.getButton (expected).getToggleState());
        EXPECT_EQ (selector.getCurrentIndex(), expected);
        for (int i = 0; i < selector.getNumButtons(); ++i)
            EXPECT_EQ (selector.getButton (i).getToggleState(), i == expected);
        // The repair only touches the UI; the parameter keeps its value.
        EXPECT_EQ (rig.tp.rangeValue ("m1_typ"), parameterBefore);
    }
}

TEST (KaTrivex_ModPanelMain, AStepEditorBackOnViewPaintsTheWaveformItsChooserShows)
{
    // The chooser moves by automation while its editor is hidden; the first drag after the editor
    // is back must paint what the chooser shows then.
    const struct
    {
        // Parameter-id infix of the step editor family, as in m1_slfo_wave.
        int type;
        const char* family;
    } editors[]{ { 1, "_slfo_" }, { 2, "_sseq_" } };

    for (const auto& e : editors)
    {
        for (int slot : { 0, 1 })
        {
            for (bool hiddenByOtherSlot : { false, true })
            {
                SCOPED_TRACE (juce::String (e.family) + " slot " + juce::String (slot + 1) + (hiddenByOtherSlot ? ", other slot on view" : ", LFO shown"));
                SectionRig rig;
                const juce::String m = "m" + juce::String (slot + 1);
                // Hides or shows the slot's step editor, either by putting the other slot on view
                // (mod_modunit 1 - slot) or by switching this slot's type to 0 and back.
                const auto show = [&] (bool shown)
                {
                    if (hiddenByOtherSlot)
                        rig.hostSets ("mod_modunit", (float) (shown ? slot : 1 - slot));
                    else
                        rig.hostSets (m + "_typ", shown ? (float) e.type : 0.0f);
                    rig.settle();
                };

                // Opens with this slot and its step editor on view. The waveform is then set to 7
                // and settled, so the chooser has shown a value other than the one written while
                // it is hidden.
                rig.hostSets ("mod_modunit", (float) slot);
                rig.hostSets (m + "_typ", (float) e.type);
                rig.open();
                rig.settle();
                rig.hostSets (m + e.family + "wave", 7.0f);
                rig.settle();

                show (false);
                rig.hostSets (m + e.family + "wave", 4.0f); // "Up"
                rig.settle();
                show (true);

                // Finds the step row through the editor class that matches the type: 1 is the step
                // LFO and 2 the step sequencer.
                auto* editor = rig.section->unitPanels[slot]->getEditor (e.type);
                MultiSlider_MouseCover* row = nullptr;
                if (auto* stepLfo = dynamic_cast<KaStepLfo_Main*> (editor))
                    row = &stepLfo->stepPanel;
                else if (auto* stepSeq = dynamic_cast<KaStepSEQ_Main*> (editor))
                    row = &stepSeq->stepPanel;
                ASSERT_NE (row, nullptr);
                // An enabled row means the editor is back on view after show (true).
                ASSERT_TRUE (row->isEnabled());

                katest::SyntheticMouse mouse (*rig.section);
                // Step index 2 is the third step, whose parameter id ends in w3.
                const auto step3 = rig.centreOf (*row->getStepSlider (2));
                mouse.dragFromTo (step3, step3 + juce::Point<float> (0.0f, 5.0f), 2);
                rig.settle();
                EXPECT_EQ (rig.tp.rangeValue (m + e.family + "w3"), 4.0f);
            }
        }
    }
}

TEST (KaTrivex_ModPanelMain, ForwardersIgnoreAMissingPanelAndBadSlots)
{
    SectionRig rig;
    rig.open();
    juce::Value value (0.5);

    // Units 2 and -1 are outside the two slots; the test passes if these calls neither crash nor
    // assert.
    for (int unit : { 2, -1 })
    {
        KaTrivex_ModPanelMain::setEngineValue (rig.section.get(), value, unit, 0);
        KaTrivex_ModPanelMain::setUnitValue (rig.section.get(), value, unit);
    }
    // A null section is accepted by every forwarder, and reading a folder through it gives an
    // empty string.
    KaTrivex_ModPanelMain::setEngineValue (nullptr, value, 0, 0);
    KaTrivex_ModPanelMain::setUnitValue (nullptr, value, 0);
    KaTrivex_ModPanelMain::setPresetFolder (nullptr, 0, "/x");
    EXPECT_EQ (KaTrivex_ModPanelMain::getPresetFolder (nullptr, 0), "");

    // Each folder kind is handed to both slots' holders and read back through the section.
    for (int kind : { 0, 1, 2 })
    {
        const auto folder = "/presets/" + juce::String (kind);
        KaTrivex_ModPanelMain::setPresetFolder (rig.section.get(), kind, folder);
        EXPECT_EQ (rig.section->unitPanels[0]->getPresetFolder (kind), folder);
        EXPECT_EQ (rig.section->unitPanels[1]->getPresetFolder (kind), folder);
        EXPECT_EQ (KaTrivex_ModPanelMain::getPresetFolder (rig.section.get(), kind), folder);
    }
    // Kind 3 is outside the three folder kinds and reads back as empty.
    EXPECT_EQ (KaTrivex_ModPanelMain::getPresetFolder (rig.section.get(), 3), "");
}

TEST (KaTrivex_ModPanelMain, AFolderChangedInEitherSlotIsTheOneReadBack)
{
    SectionRig rig;
    rig.open();
    auto* section = rig.section.get();
    // Maps folder kind to editor index: kind 0 to the step LFO (1), kind 1 to the step sequencer
    // (2) and kind 2 to the multi-point envelope (4).
    const int editorOfKind[]{ 1, 2, 4 };

    for (int kind : { 0, 1, 2 })
    {
        SCOPED_TRACE ("kind " + std::to_string (kind));
        // The handed-in folder is the starting point; each later choice made inside an editor must
        // win over it.
        KaTrivex_ModPanelMain::setPresetFolder (section, kind, "/handed/in");

        // The user picks a folder in slot 2's editor only.
        section->unitPanels[1]->getEditor (editorOfKind[kind])->setPresetFolder ("/chosen/in/slot2");
        EXPECT_EQ (KaTrivex_ModPanelMain::getPresetFolder (section, kind), "/chosen/in/slot2");

        // Then in slot 1's, noticed by the periodic check before the read.
        section->unitPanels[0]->getEditor (editorOfKind[kind])->setPresetFolder ("/chosen/in/slot1");
        section->timerCallback();
        EXPECT_EQ (KaTrivex_ModPanelMain::getPresetFolder (section, kind), "/chosen/in/slot1");

        // And slot 2 again.
        section->unitPanels[1]->getEditor (editorOfKind[kind])->setPresetFolder ("/chosen/again");
        EXPECT_EQ (KaTrivex_ModPanelMain::getPresetFolder (section, kind), "/chosen/again");
    }
}

TEST (KaTrivex_ModPanelMain, Layout)
{
    SectionRig rig;
    rig.open();
    rig.settle();
    // At 787 by 262 the margins are 5 px, so the holder takes 787 - 90 - 5 = 692 of the width.
    EXPECT_EQ (rig.section->unitSelector.getBounds(), juce::Rectangle<int> (5, 5, 78, 73));
    EXPECT_EQ (rig.section->unitPanels[0]->getBounds(), juce::Rectangle<int> (90, 5, 692, 252));

    // Held by reference, so the checks after each later setSize read the re-laid-out areas.
    const auto& areas = rig.section->getAreas();
    EXPECT_LT (areas.type.getRight(), areas.unit.getX());
    EXPECT_GE (areas.type.getY(), areas.selector.getBottom() + 1);
    EXPECT_LE (areas.smooth.getBottom(), 257);
    EXPECT_TRUE (areas.smooth.contains (areas.smoothKnob));

    // Below 50 px high the margin is 0, the gap under the slot selector stays.
    rig.section->setSize (787, 40);
    EXPECT_EQ (areas.selector.getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (areas.unit.getY(), 0);
    EXPECT_EQ (areas.unit.getBottom(), 40);
    EXPECT_GE (areas.type.getY(), areas.selector.getBottom() + 1);

    // A smaller size than ever still lays out without negative sizes.
    rig.section->setSize (3, 2);
    // At 3 by 2, every area must still have a width and height of zero or more.
    for (const auto& area : { areas.selector, areas.type, areas.unit, areas.smooth, areas.smoothKnob })
    {
        EXPECT_GE (area.getWidth(), 0);
        EXPECT_GE (area.getHeight(), 0);
    }
}
