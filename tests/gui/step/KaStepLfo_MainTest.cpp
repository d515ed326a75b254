/*
 * Tests the step-LFO editor and its panels. Most tests build a KaStepLfo_Main over fake ports and
 * bind it to a test processor's parameter state. They then drive it through host values, direct
 * button clicks, synthetic mouse gestures or state trees, and pump the message loop before reading
 * back parameters and component state. Randomising tests seed the editor's own generator and
 * replay the same seed in a separate juce::Random to predict every draw, so the order of draws per
 * step is part of what they check. The panel classes are also tested unbound, for layout,
 * rotation, highlight range and state reading.
 */
#include "gui/step/KaStepLfo_Main.h"
#include "gui/step/kaModulator_PopupWaveSelector.h"
#include "StepTestSupport.h"
#include "support/BindingAudit.h"
#include "support/FakePorts.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Runs the message loop for the given milliseconds, 30 by default, so queued parameter updates and
// editor timers land before the next check.
void pump (int ms = 30)
{
    katest::TestProcessor::pumpMessages (ms);
}

/** A bound slot-1 step-LFO editor at 800 x 400. */
struct Editor
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    // Declared after fakes because members are built in declaration order and the editor takes the
    // fake ports at construction.
    KaStepLfo_Main editor{ fakes.ports() };

    // Sizes the editor first, then binds it to the given unit's state, then pumps so bound
    // controls show the current parameter values; every test here uses unit 0, whose IDs carry the
    // "m1_slfo_" prefix.
    explicit Editor (int unit = 0)
    {
        editor.setSize (800, 400);
        editor.attachToState (*tp.processor.parameterState, unit);
        pump();
    }

    // Reads the parameter in its own range, not normalised, so a waveform reads back as a whole
    // number such as 13.0.
    [[nodiscard]] float value (const juce::String& id) const { return tp.rangeValue (id); }
    // Writes the value as the host would; the editor sees it only after a pump.
    void set (const juce::String& id, float v) { katest::setHostValue (tp, id, v); }

    void click (const juce::String& componentId)
    {
        // Finds the button by component ID among the eight strip buttons and calls buttonClicked
        // directly, skipping mouse handling; an ID that matches none fails the test instead of
        // doing nothing.
        for (auto* b : { &editor.controlPanel.getStepValuePair().getRandomiseButton(), &editor.controlPanel.getStepValuePair().getClearButton(), &editor.controlPanel.getOnOffPair().getRandomiseButton(), &editor.controlPanel.getOnOffPair().getClearButton(), &editor.controlPanel.getStepRatePair().getRandomiseButton(), &editor.controlPanel.getStepRatePair().getClearButton(), &editor.controlPanel.getLeftArrow(), &editor.controlPanel.getRightArrow() })
            if (b->getComponentID() == componentId)
            {
                editor.buttonClicked (b);
                return;
            }
        FAIL() << "no button " << componentId;
    }

    /** Steps at full alpha, 1-based. */
    [[nodiscard]] std::vector<int> brightSteps()
    {
        // A step counts only when its slider's alpha is exactly 1.0f, so dimmed steps at 0.25 are
        // left out; the result is ascending and 1-based, e.g. {1, 2, 15, 16} for a window that
        // wraps from step 15.
        std::vector<int> bright;
        for (int i = 0; i < 16; ++i)
            if (editor.stepPanel.getStepSlider (i)->getAlpha() == 1.0f)
                bright.push_back (i + 1);
        return bright;
    }
};

// For example id ("vl", 3) gives "m1_slfo_vl3" and id ("m2_r", 1) gives "m1_slfo_m2_r1"; only
// unit-0 names are built.
juce::String id (const char* suffix, int step)
{
    return "m1_slfo_" + juce::String (suffix) + juce::String (step);
}
} // namespace

TEST (BindingAudit, KaStepLfo_Main)
{
    Editor e;
    // Runs the binding audit over every binder the bound editor exposes, with the count the macro
    // is told to expect.
    KATEST_EXPECT_CLEAN_AUDIT (e.editor.getBinders(), e.tp.processor, 102);
}

// The panels used to be built after the editor's panel base and destroyed before it, though the
// preset base that holds them is meant to come first.
TEST (KaStepLfo_Main, ThePanelsOutliveTheEditorsPanelBase)
{
    // Records each panel's parent at the moment the panel is deleted; a non-null parent means the
    // panel went while still a child of the editor.
    struct ParentAtDeletion : juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component& c) override { parents.push_back (c.getParentComponent()); }
        std::vector<juce::Component*> parents;
    } watcher;
    {
        // The editor and ports live only in this inner scope, so all five panels have been deleted
        // by its closing brace, before the checks below.
        katest::FakePorts fakes;
        KaStepLfo_Main editor (fakes.ports());
        for (juce::Component* panel : std::initializer_list<juce::Component*>{ &editor.stepPanel, &editor.lockPanel, &editor.stepRatePanel, &editor.onOffPanel, &editor.controlPanel })
        {
            EXPECT_EQ (panel->getParentComponent(), static_cast<juce::Component*> (&editor));
            panel->addComponentListener (&watcher);
        }
    }
    // Five panels were watched, so exactly five deletions must have been seen.
    ASSERT_EQ (watcher.parents.size(), 5u);
    for (auto* parent : watcher.parents)
        EXPECT_EQ (parent, nullptr) << "a panel went while the editor's component was still there";
}

TEST (KaStepLfo_Main, LaysOutTheWorkedExamples)
{
    Editor e;
    // Every row but the control strip has x = 7 and width 786, so the 14 spare pixels of the
    // 800-wide editor split into 7 on each side.
    EXPECT_EQ (e.editor.getWaveSelectPanel().getBounds(), juce::Rectangle<int> (7, 12, 786, 36));
    EXPECT_EQ (e.editor.stepPanel.getBounds(), juce::Rectangle<int> (7, 68, 786, 163));
    EXPECT_EQ (e.editor.lockPanel.getBounds(), juce::Rectangle<int> (7, 240, 786, 17));
    EXPECT_EQ (e.editor.onOffPanel.getBounds(), juce::Rectangle<int> (7, 267, 786, 20));
    EXPECT_EQ (e.editor.stepRatePanel.getBounds(), juce::Rectangle<int> (7, 296, 786, 32));
    EXPECT_EQ (e.editor.controlPanel.getBounds(), juce::Rectangle<int> (12, 346, 779, 44));

    // The strip is measured on its own at 1000 x 50 through getAreas rather than through child
    // bounds.
    KaStepLfo_ControlPanel strip;
    strip.setSize (1000, 50);
    const auto& a = strip.getAreas();
    EXPECT_EQ (a.menu, juce::Rectangle<int> (3, 7, 40, 35));
    EXPECT_EQ (a.speedText, juce::Rectangle<int> (55, 7, 45, 35));
    EXPECT_EQ (a.speed, juce::Rectangle<int> (110, 7, 80, 35));
    EXPECT_EQ (a.start, juce::Rectangle<int> (204, 7, 104, 35));
    EXPECT_EQ (a.size, juce::Rectangle<int> (319, 7, 104, 35));
    EXPECT_EQ (a.swing, juce::Rectangle<int> (433, 7, 104, 35));
    EXPECT_EQ (a.modeText, juce::Rectangle<int> (550, 7, 110, 35));
    EXPECT_EQ (a.mode, juce::Rectangle<int> (670, 7, 70, 35));
    EXPECT_EQ (a.captions[1], juce::Rectangle<int> (826, 0, 62, 23));
    EXPECT_EQ (a.pairs[2], juce::Rectangle<int> (897, 23, 62, 26));
    // The two arrows are 15 wide at 965 and 982, so the right one ends at 997, 3 pixels from the
    // edge, like the menu's x = 3 on the left.
    EXPECT_EQ (a.left, juce::Rectangle<int> (965, 1, 15, 48));
    EXPECT_EQ (a.right, juce::Rectangle<int> (982, 1, 15, 48));

    KaStepLfo_StepPanel steps;
    steps.setSize (810, 200);
    // At width 810, step 1 sits at x = 6, 48 wide; step 16 of the rate row at 756 gives a pitch of
    // 50, since 6 + 15 x 50 = 756.
    EXPECT_EQ (steps.getStepSlider (0)->getBounds(), juce::Rectangle<int> (6, 0, 48, 200));
    KaStepLfo_StepRatePanel rates;
    rates.setSize (810, 30);
    // The menu and the slider of a rate step share one rectangle; the mode switch decides which of
    // them is visible.
    EXPECT_EQ (rates.getRateMenu (15).getBounds(), juce::Rectangle<int> (756, 0, 48, 30));
    EXPECT_EQ (rates.getRateSlider (15).getBounds(), juce::Rectangle<int> (756, 0, 48, 30));
}

// The window used to be drawn only when start or size changed, so a bound editor (or one given a
// strip with the same start and size) showed every step bright though only part of it plays.
TEST (KaStepLfo_Main, TheWindowIsShownAfterBindingAndAfterEveryStripState)
{
    katest::TestProcessor tp;
    // Size 0 is a one-step window. It is set before the editor exists, so only binding can apply
    // it.
    katest::setHostValue (tp, "m1_slfo_size", 0.0f);
    katest::FakePorts fakes;
    KaStepLfo_Main editor (fakes.ports());
    editor.setSize (800, 400);
    // There is no pump after binding, so the window must already be shown when attachToState
    // returns.
    editor.attachToState (*tp.processor.parameterState, 0);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (editor.stepPanel.getStepSlider (i)->isEnabled(), i == 0) << "step " << i + 1;
        EXPECT_NEAR (editor.lockPanel.getLock (i).getAlpha(), i == 0 ? 1.0f : 0.25f, 0.01f) << "step " << i + 1;
    }

    // Everything bright again by hand, then a strip state that changes nothing.
    for (int i = 0; i < 16; ++i)
        editor.stepPanel.getStepSlider (i)->setEnabled (true);
    // The same start and size as before: the strip state changes nothing, yet the dimming must be
    // applied again.
    juce::ValueTree strip ("numbsliders");
    strip.setProperty ("start", 0, nullptr);
    strip.setProperty ("size", 0, nullptr);
    editor.controlPanel.setState (strip);
    for (int i = 1; i < 16; ++i)
        EXPECT_FALSE (editor.stepPanel.getStepSlider (i)->isEnabled()) << "step " << i + 1;
}

TEST (KaStepLfo_Main, AWrappingWindowDimsTheRestOfEveryRow)
{
    Editor e;
    // Start 14 with size 3 gives the four steps 15, 16, 1 and 2: the window holds size + 1 steps
    // and wraps past step 16.
    e.set ("m1_slfo_start", 14.0f);
    e.set ("m1_slfo_size", 3.0f);
    pump();
    EXPECT_EQ (e.brightSteps(), (std::vector<int>{ 1, 2, 15, 16 }));
    for (int i = 0; i < 16; ++i)
    {
        // Indices 0, 1, 14 and 15 are the 0-based forms of steps 1, 2, 15 and 16.
        const bool inside = i <= 1 || i >= 14;
        const float alpha = inside ? 1.0f : 0.25f;
        EXPECT_EQ (e.editor.stepPanel.getStepSlider (i)->isEnabled(), inside) << i;
        EXPECT_NEAR (e.editor.lockPanel.getLock (i).getAlpha(), alpha, 0.01f) << i;
        EXPECT_NEAR (e.editor.onOffPanel.getSwitch (i).getAlpha(), alpha, 0.01f) << i;
        EXPECT_NEAR (e.editor.stepRatePanel.getRateMenu (i).getAlpha(), alpha, 0.01f) << i;
        // On/off switches outside the window are dimmed but stay enabled, unlike step sliders.
        EXPECT_TRUE (e.editor.onOffPanel.getSwitch (i).isEnabled());
    }
}

TEST (KaStepLfo_Main, RandomiseDrawsValueThenWaveformPerUnlockedWindowStep)
{
    Editor e;
    e.set ("m1_slfo_start", 14.0f);
    e.set ("m1_slfo_size", 3.0f);
    // Locking step 16 takes it out of the draw while it stays in the window.
    e.set ("m1_slfo_lk16", 1.0f);
    e.set ("m1_slfo_wave", 2.0f);
    pump();

    e.editor.getRandom().setSeed (42);
    juce::Random expected (42);
    e.click ("rnd_stepval");
    pump();
    // Draws follow window order 15, 16, 1, 2 with locked 16 skipped. Each step takes one nextFloat
    // for its value, then one nextInt (13) for its waveform, so swapping these would break every
    // later step.
    for (int step : { 15, 1, 2 })
    {
        const float v = expected.nextFloat();
        const int w = expected.nextInt (13);
        EXPECT_NEAR (e.value (id ("vl", step)), v, 1.0e-6) << step;
        EXPECT_EQ (e.value (id ("w", step)), (float) w) << step;
        EXPECT_EQ (e.editor.stepPanel.getStepSlider (step - 1)->getTextValueSuffix(), juce::String (w));
    }
    // Locked and out-of-window steps keep their starting value 0.
    EXPECT_EQ (e.value ("m1_slfo_vl16"), 0.0f) << "locked";
    EXPECT_EQ (e.value ("m1_slfo_vl3"), 0.0f) << "outside the window";
    EXPECT_EQ (e.value ("m1_slfo_wave"), 13.0f) << "the chooser goes to Lock";

    // All locked: nothing drawn, the chooser left alone.
    for (int step : { 15, 1, 2 })
        e.set (id ("lk", step), 1.0f);
    // The chooser is set away from 13 so the check below can show it was left alone.
    e.set ("m1_slfo_wave", 4.0f);
    pump();
    e.editor.getRandom().setSeed (7);
    e.click ("rnd_stepval");
    e.click ("rnd_steponoff");
    pump();
    // The next draw after the clicks matches a fresh seed-7 generator, so neither randomise
    // consumed a number once every window step is locked.
    EXPECT_EQ (e.editor.getRandom().nextInt (1000), juce::Random (7).nextInt (1000)) << "no number drawn";
    EXPECT_EQ (e.value ("m1_slfo_wave"), 4.0f);
}

TEST (KaStepLfo_Main, OnOffAndRateRandomiseAndClear)
{
    Editor e;
    // Start stays 0, so size 3 covers steps 1 to 4.
    e.set ("m1_slfo_size", 3.0f);
    pump();

    e.editor.getRandom().setSeed (3);
    juce::Random expected (3);
    e.click ("rnd_steponoff");
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ (e.value (id ("on", step)), expected.nextFloat() > 0.3f ? 1.0f : 0.0f) << step;
    e.click ("rst_steponoff");
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ (e.value (id ("on", step)), 1.0f);

    // The slider is moved off its reset value first so the clear below is seen to act.
    e.editor.stepRatePanel.getRateSlider (0).setValue (0.1);
    e.click ("rst_steprate");
    pump();
    // A cleared rate puts the box back to 0.5 and the menu parameter to 0.
    EXPECT_EQ (e.value ("m1_slfo_m2_r1"), 0.5f);
    EXPECT_EQ (e.value ("m1_slfo_m1_r1"), 0.0f) << "Slave";

    e.editor.getRandom().setSeed (11);
    juce::Random rates (11);
    e.click ("rnd_steprate");
    pump();
    for (int step = 1; step <= 4; ++step)
    {
        const float r = rates.nextFloat();
        EXPECT_NEAR (e.value (id ("m2_r", step)), r, 1.0e-6);
        // The menu ID follows the same draw as the box, as jlimit (1, 26, trunc (25 r + 1)); e.g.
        // r = 0.99 gives trunc (25.75) = 25.
        EXPECT_EQ (e.editor.stepRatePanel.getRateMenu (step - 1).getSelectedId(), juce::jlimit (1, 26, (int) (25.0f * r + 1.0f)));
    }
    // r = 0.5 drives both modes: box 0.5 and ID trunc (25 x 0.5 + 1) = 13, "1/8D".
    EXPECT_EQ (juce::jlimit (1, 26, (int) (25.0f * 0.5f + 1.0f)), 13);
    EXPECT_EQ (KaStepLfo_StepRatePanel::getRateTexts()[12], "1/8D");
}

TEST (KaStepLfo_Main, EditorsDrawFromTheirOwnGenerators)
{
    katest::TestProcessor tp;
    katest::FakePorts fakes;
    KaStepLfo_Main one (fakes.ports()), two (fakes.ports());
    // Each editor owns its generator, so seeding one cannot move the other.
    EXPECT_NE (&one.getRandom(), &two.getRandom());
    one.getRandom().setSeed (5);
    two.getRandom().setSeed (5);
    one.attachToState (*tp.processor.parameterState, 0);
    // The second editor is bound to unit 1, so the click on the first one neither writes its
    // parameters nor draws from its generator.
    two.attachToState (*tp.processor.parameterState, 1);
    one.buttonClicked (&one.controlPanel.getOnOffPair().getRandomiseButton());
    EXPECT_EQ (two.getRandom().nextInt (1000), juce::Random (5).nextInt (1000));
}

TEST (KaStepLfo_Main, ArrowsRotateAllFourRowsInsideTheWindow)
{
    Editor e;
    // Step 16 gets a non-default value in each row so every one of its parameters can be followed
    // to step 1.
    e.set ("m1_slfo_vl16", 0.75f);
    e.set ("m1_slfo_w16", 9.0f);
    e.set ("m1_slfo_lk16", 1.0f);
    e.set ("m1_slfo_on16", 0.0f);
    e.set ("m1_slfo_m1_r16", 4.0f);
    e.set ("m1_slfo_m2_r16", 0.9f);
    e.set ("m1_slfo_vl1", 0.25f);
    pump();

    // The default window covers all 16 steps, so right rotation moves step 16 to step 1 and step 1
    // to step 2.
    e.click ("arrow_right");
    pump();
    EXPECT_EQ (e.value ("m1_slfo_vl1"), 0.75f);
    EXPECT_EQ (e.value ("m1_slfo_w1"), 9.0f);
    EXPECT_EQ (e.value ("m1_slfo_lk1"), 1.0f);
    EXPECT_EQ (e.value ("m1_slfo_on1"), 0.0f);
    EXPECT_EQ (e.value ("m1_slfo_m1_r1"), 4.0f);
    EXPECT_NEAR (e.value ("m1_slfo_m2_r1"), 0.9f, 1.0e-6);
    EXPECT_EQ (e.value ("m1_slfo_vl2"), 0.25f);
    EXPECT_EQ (e.value ("m1_slfo_lk16"), 0.0f);
    EXPECT_TRUE (e.editor.stepPanel.lockFlags["1"]) << "the lock's bookkeeping moves with it";
    EXPECT_FALSE (e.editor.stepPanel.lockFlags["16"]);

    // Left rotation undoes the right one, bringing step 16's value and lock back.
    e.click ("arrow_left");
    pump();
    EXPECT_EQ (e.value ("m1_slfo_vl16"), 0.75f);
    EXPECT_EQ (e.value ("m1_slfo_lk16"), 1.0f);

    // A one-step window never changes.
    e.set ("m1_slfo_size", 0.0f);
    pump();
    e.click ("arrow_right");
    pump();
    EXPECT_EQ (e.value ("m1_slfo_vl1"), 0.25f);
}

TEST (KaStepLfo_StepRatePanel, RotatesIdsAndBoxesOfTheWindow)
{
    struct Case
    {
        int direction;
        std::vector<int> expected;
    };
    // Direction 1 moves the last window item to the front and direction 0 moves the first to the
    // back.
    for (const auto& c : { Case{ 1, { 9, 3, 5, 7 } }, Case{ 0, { 5, 7, 9, 3 } } })
    {
        KaStepLfo_StepRatePanel panel;
        const int ids[] = { 3, 5, 7, 9 };
        for (int i = 0; i < 16; ++i)
            panel.getRateMenu (i).setSelectedId (i < 4 ? ids[i] : 20, juce::dontSendNotification);
        // Indices 0 to 3 bound the window here, so step 5 lies outside it and keeps ID 20.
        panel.rotateRates (c.direction, 0, 3);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (panel.getRateMenu (i).getSelectedId(), c.expected[(size_t) i]) << "direction " << c.direction << ", step " << i + 1;
        EXPECT_EQ (panel.getRateMenu (4).getSelectedId(), 20);
    }
}

TEST (KaStepLfo_Main, LocksReachTheirParametersAndTheEditor)
{
    Editor e;
    // Index 4 is step 5, whose component ID is "lock5".
    auto& lock5 = e.editor.lockPanel.getLock (4);
    EXPECT_EQ (lock5.getComponentID(), "lock5");
    lock5.setToggleState (true, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (e.value ("m1_slfo_lk5"), 1.0f);
    // The toggle reaches both the parameter and the step panel's lockFlags, keyed by the step
    // number as text.
    EXPECT_TRUE (e.editor.stepPanel.lockFlags["5"]);

    // A drag over locks 3 to 6 toggles each once.
    katest::SyntheticMouse mouse (e.editor.lockPanel);
    auto centre = [&] (int step)
    { return e.editor.lockPanel.getStepRect (step - 1).getCentre().toFloat(); };
    mouse.press (centre (3));
    for (int step = 4; step <= 6; ++step)
        mouse.drag (centre (step), 3);
    mouse.release (centre (6));
    pump();
    for (int step = 1; step <= 7; ++step)
        EXPECT_EQ (e.value (id ("lk", step)), (step >= 3 && step <= 6) != (step == 5) ? 1.0f : 0.0f) << step;
}

TEST (KaStepLfo_Main, ADragPaintsTheChosenWaveformOnUnlockedSteps)
{
    Editor e;
    e.set ("m1_slfo_wave", 2.0f);
    e.set ("m1_slfo_lk3", 1.0f);
    pump();
    ASSERT_EQ (e.editor.stepPanel.getSelectedWave(), 2);

    auto& steps = e.editor.stepPanel;
    katest::SyntheticMouse mouse (steps);
    auto at = [&] (int step, float level)
    { return juce::Point<float> ((float) steps.getStepRect (step - 1).getCentreX(), (1.0f - level) * (float) steps.getHeight()); };
    mouse.press (at (1, 0.5f));
    for (int step = 2; step <= 4; ++step)
        mouse.drag (at (step, 0.5f));
    mouse.release (at (4, 0.5f));
    pump();
    for (int step = 1; step <= 4; ++step)
    {
        EXPECT_NEAR (e.value (id ("vl", step)), 0.5f, 0.02f) << step;
        // Every dragged step takes the value 0.5, locked step 3 included, but only unlocked steps
        // take waveform 2; locked step 3 keeps 0.
        EXPECT_EQ (e.value (id ("w", step)), step == 3 ? 0.0f : 2.0f) << step;
    }
    // Step 5 was never dragged over, so it keeps waveform 0.
    EXPECT_EQ (e.value ("m1_slfo_w5"), 0.0f);

    // A right-click on step 6 opens its own waveform and turns the chooser to Lock.
    e.set ("m1_slfo_w6", 8.0f);
    pump();
    mouse.popupClick (at (6, 0.5f));
    pump();
    // The popup is found through the last content given to the fake call-out.
    auto* popup = dynamic_cast<kaModulator_PopupWaveSelector*> (e.fakes.callOut.lastContent());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getCurrentIndex(), 8);
    EXPECT_EQ (e.value ("m1_slfo_wave"), 13.0f);
}

TEST (KaStepLfo_Main, RatesAndTheModeSwitch)
{
    Editor e;
    auto& rates = e.editor.stepRatePanel;
    // Menu IDs are text index + 1. The parameter stores ID - 1, so "1/16" reads 7 there while the
    // state tree holds the ID, 8.
    rates.getRateMenu (2).setSelectedId (KaStepLfo_StepRatePanel::getRateTexts().indexOf ("1/16") + 1, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (e.value ("m1_slfo_m1_r3"), 7.0f);
    EXPECT_EQ ((int) rates.getState()["rate_mode1_step3"], 8);
    EXPECT_EQ (KaStepLfo_StepRatePanel::getRateTexts().size(), 26);

    for (const auto& [v, text] : std::vector<std::pair<double, juce::String>>{ { 0.75, "x10.5" }, { 0.5, "x1" }, { 1.0, "x20" } })
        EXPECT_EQ (KaModule_CLAF_NumbBoxSlider::displayFor ("stepratemode2", v).text, text) << v;

    EXPECT_TRUE (rates.getRateMenu (0).isVisible());
    e.editor.controlPanel.getModeSwitch().setToggleState (true, juce::sendNotificationSync);
    // The menus and sliders swap only when the editor next polls the mode, so the loop pumps until
    // the last slider shows.
    katest::TestProcessor::pumpMessagesUntil ([&rates]
                                              { return rates.getRateSlider (15).isVisible(); }); // the editor's poll
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE (rates.getRateSlider (i).isVisible());
        EXPECT_FALSE (rates.getRateMenu (i).isVisible());
    }
}

// The engine's step used to index the highlight unchecked.
TEST (KaStepLfo_StepPanel, TheHighlightIgnoresStepsOutsideTheRow)
{
    // The panel is tested unbound; its currentStep is tied to a plain juce::Value that the test
    // writes.
    KaStepLfo_StepPanel panel;
    panel.setSize (810, 200);
    juce::Value engine;
    panel.currentStep.referTo (engine);

    // Valid highlights are 0 to 15; 4 is taken as given.
    engine = 4;
    pump();
    EXPECT_EQ (panel.getHighlightStep(), 4);
    // Each of these values, one past the row, negative, a NaN text, infinity or too large for an
    // int, must leave the last valid highlight in place.
    for (const juce::var& bad : { juce::var (16), juce::var (-1), juce::var ("nan"), juce::var (std::numeric_limits<double>::infinity()), juce::var (1.0e40) })
    {
        engine = bad;
        pump();
        EXPECT_EQ (panel.getHighlightStep(), 4) << bad.toString();
    }
    // 15, the last step, is still accepted.
    engine = 15;
    pump();
    EXPECT_EQ (panel.getHighlightStep(), 15);
}

// A file's "wf_wave" text used to become the drawn key as it stood, so "99" drew nothing while
// the parameter played waveform 12.
TEST (KaStepLfo_Main, FileValuesAreLimitedAndNonFiniteOnesTakeDefaults)
{
    Editor e;
    juce::ValueTree wave ("stepwave");
    // Waveform texts are limited to 0..12: "99" becomes 12, the unreadable "x" 0 and "7" stays.
    wave.setProperty ("wf_wave1", "99", nullptr);
    wave.setProperty ("wf_wave2", "x", nullptr);
    wave.setProperty ("wf_wave3", "7", nullptr);
    wave.setProperty ("wf_step1", "nan", nullptr);
    wave.setProperty ("wf_step2", "inf", nullptr);
    wave.setProperty ("wf_step3", 0.25, nullptr);
    // Steps 1 and 2 start at 0.5 so that falling back to the default 0 is visible.
    e.set ("m1_slfo_vl1", 0.5f);
    e.set ("m1_slfo_vl2", 0.5f);
    pump();
    e.editor.stepPanel.setState (wave);
    pump();
    const char* keys[] = { "12", "0", "7" };
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ (e.editor.stepPanel.getStepSlider (step - 1)->getTextValueSuffix(), keys[step - 1]) << step;
    // The parameter agrees with the drawn key, 12.
    EXPECT_EQ (e.value ("m1_slfo_w1"), 12.0f);
    EXPECT_EQ (e.value ("m1_slfo_vl1"), 0.0f);
    EXPECT_EQ (e.value ("m1_slfo_vl2"), 0.0f);
    EXPECT_EQ (e.value ("m1_slfo_vl3"), 0.25f);

    juce::ValueTree rate ("steprate");
    rate.setProperty ("rate_mode2_step1", "nan", nullptr);
    rate.setProperty ("rate_mode2_step2", 0.8, nullptr);
    e.set ("m1_slfo_m2_r1", 0.1f);
    pump();
    e.editor.stepRatePanel.setState (rate);
    pump();
    // A non-finite mode-2 rate falls back to 0.5, the same value a clear gives; a finite 0.8 is
    // kept.
    EXPECT_EQ (e.value ("m1_slfo_m2_r1"), 0.5f);
    EXPECT_NEAR (e.value ("m1_slfo_m2_r2"), 0.8f, 1.0e-6);

    juce::ValueTree strip ("numbsliders");
    strip.setProperty ("start", "nan", nullptr);
    strip.setProperty ("size", "inf", nullptr);
    strip.setProperty ("swing", "-inf", nullptr);
    e.set ("m1_slfo_start", 3.0f);
    e.set ("m1_slfo_size", 2.0f);
    e.set ("m1_slfo_swg", 0.4f);
    pump();
    e.editor.controlPanel.setState (strip);
    pump();
    // Non-finite strip values take defaults: start 0, size 15 (the full 16-step window the editor
    // starts with) and swing 0.
    EXPECT_EQ (e.value ("m1_slfo_start"), 0.0f);
    EXPECT_EQ (e.value ("m1_slfo_size"), 15.0f);
    EXPECT_EQ (e.value ("m1_slfo_swg"), 0.0f);
}

// An unknown speed or rate ID used to clear the selector, which the attachment wrote as 0.
TEST (KaStepLfo_Main, UnknownSpeedsAndRatesCountAsMissing)
{
    Editor e;
    // 25 and -1 are unknown speeds and "nan" is not a number; only 24 is kept, the others fall
    // back to 6.
    for (const juce::var& spd : { juce::var (25), juce::var (-1), juce::var (24), juce::var ("nan") })
    {
        // Speed is reset to 2 each round so the fallback to 6 is seen rather than an old value
        // kept.
        e.set ("m1_slfo_spd", 2.0f);
        pump();
        juce::ValueTree strip ("numbsliders");
        strip.setProperty ("spd", spd, nullptr);
        e.editor.controlPanel.setState (strip);
        pump();
        EXPECT_EQ (e.value ("m1_slfo_spd"), (int) spd == 24 ? 24.0f : 6.0f) << spd.toString();
    }

    juce::ValueTree rate ("steprate");
    // Rate IDs run 1 to 26: 27 and 0 are unknown and fall back to ID 1, parameter 0, while 26
    // gives parameter 25.
    rate.setProperty ("rate_mode1_step1", 27, nullptr);
    rate.setProperty ("rate_mode1_step2", 0, nullptr);
    rate.setProperty ("rate_mode1_step3", 26, nullptr);
    for (int step = 1; step <= 3; ++step)
        e.set (id ("m1_r", step), 5.0f);
    pump();
    e.editor.stepRatePanel.setState (rate);
    pump();
    EXPECT_EQ (e.value ("m1_slfo_m1_r1"), 0.0f);
    EXPECT_EQ (e.editor.stepRatePanel.getRateMenu (0).getSelectedId(), 1);
    EXPECT_EQ (e.editor.stepRatePanel.getRateMenu (1).getSelectedId(), 1);
    EXPECT_EQ (e.value ("m1_slfo_m1_r3"), 25.0f);
}

TEST (KaStepLfo_ControlPanel, StateTreeReadsDefaultsAndTextFlags)
{
    KaStepLfo_ControlPanel panel;
    // -1 marks a speed selector with nothing chosen yet.
    EXPECT_EQ ((int) panel.getState()["spd"], -1) << "nothing selected before binding";

    juce::ValueTree only ("numbsliders");
    only.setProperty ("size", 3, nullptr);
    only.setProperty ("stepratemode", "1", nullptr);
    // Only size and the mode text are given: speed falls back to "1/8", start to 0, and the text
    // "1" turns the mode switch on.
    panel.setState (only);
    EXPECT_EQ (panel.getSpeedSelector().getText(), "1/8");
    EXPECT_EQ (panel.getSizeBox().getValue(), 3.0);
    EXPECT_EQ (panel.getStartBox().getValue(), 0.0);
    EXPECT_TRUE (panel.getModeSwitch().getToggleState());
    ASSERT_NE (panel.getMenuButton(), nullptr);
    EXPECT_NE (panel.getMenuButton()->getNormalImage(), nullptr) << "the menu icon parses";
}
