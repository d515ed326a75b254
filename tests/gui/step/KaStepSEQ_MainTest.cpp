/*
 * Drives a sequencer editor built on fake ports at its plug-in window size. The tests check
 * binding order, layout numbers, window dimming, randomise/clear and arrow rotation over the
 * window, the lock map, the strip's direction/speed/start controls, how state loading sanitises
 * bad values, drag painting and the popup, and the engine step marker. The Editor fixture owns the
 * processor, the fakes and the editor, and sends strip buttons straight to buttonClicked. Results
 * are read back as parameter range values after pumping the message loop.
 */
#include "gui/step/KaStepSEQ_Main.h"
#include "StepTestSupport.h"
#include "gui/step/kaModulator_PopupWaveSelector.h"
#include "support/BindingAudit.h"
#include "support/FakePorts.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Runs the message loop for ms milliseconds so asynchronous parameter and UI updates settle before
// a check.
void pump (int ms = 30)
{
    katest::TestProcessor::pumpMessages (ms);
}

/** A bound sequencer editor at its size in the plug-in window. */
struct Editor
{
    // Declared before editor so the state outlives the bound editor, because members are destroyed
    // in reverse order.
    katest::TestProcessor tp;
    // Must be declared before editor, whose initialiser reads fakes.ports().
    katest::FakePorts fakes;
    KaStepSEQ_Main editor{ fakes.ports() };

    // unit 0 binds the m1_ parameters and unit 1 binds the m2_ ones.
    explicit Editor (int unit = 0)
    {
        // The layout test's worked rectangles all follow from this 692 x 252 size.
        editor.setSize (692, 252);
        editor.attachToState (*tp.processor.parameterState, unit);
        pump();
    }

    [[nodiscard]] float value (const juce::String& id) const { return tp.rangeValue (id); }
    void set (const juce::String& id, float v) { katest::setHostValue (tp, id, v); }

    // Finds one of the six strip buttons by component ID and calls buttonClicked directly,
    // skipping the mouse. An unknown ID fails the test instead of silently doing nothing.
    void click (const juce::String& componentId)
    {
        auto& c = editor.controlPanel;
        for (auto* b : { &c.getStepValuePair().getRandomiseButton(), &c.getStepValuePair().getClearButton(), &c.getOnOffPair().getRandomiseButton(), &c.getOnOffPair().getClearButton(), &c.getLeftArrow(), &c.getRightArrow() })
            if (b->getComponentID() == componentId)
            {
                editor.buttonClicked (b);
                return;
            }
        FAIL() << "no button " << componentId;
    }
};

// Builds a unit-1 per-step ID; for example, id ("vl", 3) gives "m1_sseq_vl3".
juce::String id (const char* suffix, int step)
{
    return "m1_sseq_" + juce::String (suffix) + juce::String (step);
}
} // namespace

TEST (BindingAudit, KaStepSEQ_Main)
{
    for (int unit : { 0, 1 })
    {
        Editor e (unit);
        // 70 = 1 chooser + 16 × 2 waveform/level + 16 locks + 16 switches + 5 strip controls.
        KATEST_EXPECT_CLEAN_AUDIT (e.editor.getBinders(), e.tp.processor, 70);

        // Chooser, then waveform and level step by step, locks, switches, then the strip.
        const auto m = "m" + juce::String (unit + 1) + "_sseq_";
        juce::StringArray expected{ m + "wave" };
        for (int k = 1; k <= 16; ++k)
            expected.addArray ({ m + "w" + juce::String (k), m + "vl" + juce::String (k) });
        for (const char* family : { "lk", "on" })
            for (int k = 1; k <= 16; ++k)
                expected.add (m + family + juce::String (k));
        expected.addArray ({ m + "dir", m + "spd", m + "start", m + "size", m + "swg" });
        juce::StringArray bound;
        for (const auto* binder : e.editor.getBinders())
            for (const auto& b : binder->getBindings())
                bound.add (b.paramId);
        // StringArray equality compares element by element, so binding order is checked as well as
        // membership.
        EXPECT_EQ (bound, expected) << "unit " << unit;
    }
}

TEST (KaStepSEQ_Main, LaysOutTheWorkedExamples)
{
    Editor e;
    EXPECT_EQ (e.editor.getWaveSelectPanel().getBounds(), juce::Rectangle<int> (6, 8, 680, 23));
    EXPECT_EQ (e.editor.stepPanel.getBounds(), juce::Rectangle<int> (6, 42, 680, 116));
    EXPECT_EQ (e.editor.lockPanel.getBounds(), juce::Rectangle<int> (6, 167, 680, 11));
    EXPECT_EQ (e.editor.onOffPanel.getBounds(), juce::Rectangle<int> (6, 186, 680, 19));
    EXPECT_EQ (e.editor.controlPanel.getBounds(), juce::Rectangle<int> (10, 218, 674, 27));

    // A standalone strip at 1000 x 100. The six direction buttons are 40 px each and fill the 240
    // px direction area exactly.
    KaStepSEQ_ControlPanel strip;
    strip.setSize (1000, 100);
    const auto& a = strip.getAreas();
    EXPECT_EQ (a.menu, juce::Rectangle<int> (3, 16, 39, 68));
    EXPECT_EQ (a.direction, juce::Rectangle<int> (56, 16, 240, 68));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (strip.getDirection().getButton (k).getBounds(), juce::Rectangle<int> (40 * k, 0, 40, 68)) << k;
    EXPECT_EQ (a.speed, juce::Rectangle<int> (361, 16, 82, 68));
    EXPECT_EQ (a.start, juce::Rectangle<int> (456, 16, 98, 68));
    EXPECT_EQ (a.size, juce::Rectangle<int> (564, 16, 98, 68));
    EXPECT_EQ (a.swing, juce::Rectangle<int> (672, 16, 98, 68));
    EXPECT_EQ (a.pairs[0], juce::Rectangle<int> (782, 45, 81, 54));
    EXPECT_EQ (a.pairs[1], juce::Rectangle<int> (872, 45, 81, 54));
    EXPECT_EQ (a.captions[0], juce::Rectangle<int> (782, 0, 81, 45));
    EXPECT_EQ (a.captions[1], juce::Rectangle<int> (872, 0, 81, 45));
    EXPECT_EQ (a.left, juce::Rectangle<int> (964, 1, 15, 98));
    EXPECT_EQ (a.right, juce::Rectangle<int> (981, 1, 15, 98));
}

TEST (KaStepSEQ_Main, TheWindowDimsTheRestOfEveryRow)
{
    Editor e;
    // Inside the window every step slider, lock and switch has alpha 1, and outside it they have
    // 0.25.
    auto expectWindow = [&] (const std::function<bool (int)>& inside, const char* what)
    {
        for (int i = 0; i < 16; ++i)
        {
            const float alpha = inside (i) ? 1.0f : 0.25f;
            EXPECT_NEAR (e.editor.stepPanel.getStepSlider (i)->getAlpha(), alpha, 0.01f) << what << ", step " << i + 1;
            EXPECT_NEAR (e.editor.lockPanel.getLock (i).getAlpha(), alpha, 0.01f) << what << ", step " << i + 1;
            EXPECT_NEAR (e.editor.onOffPanel.getSwitch (i).getAlpha(), alpha, 0.01f) << what << ", step " << i + 1;
        }
    };

    // Start 14 with size 3 covers four steps: 15, 16, 1 and 2. The window wraps, and those are
    // indices 14, 15, 0 and 1.
    e.set ("m1_sseq_start", 14.0f);
    e.set ("m1_sseq_size", 3.0f);
    pump();
    expectWindow ([] (int i)
                  { return i <= 1 || i >= 14; },
                  "start 14, size 3");

    e.set ("m1_sseq_swg", 0.7f);
    e.set ("m1_sseq_spd", 3.0f);
    // Alphas are preset to 0.5, so any re-dim caused by the swing callback or the speed change
    // would show up as a different value.
    for (int i = 0; i < 16; ++i)
        e.editor.stepPanel.getStepSlider (i)->setAlpha (0.5f);
    e.editor.sliderValueChanged (&e.editor.controlPanel.getSwingBox());
    pump();
    EXPECT_NEAR (e.editor.stepPanel.getStepSlider (0)->getAlpha(), 0.5f, 0.01f) << "swing and speed never dim";

    // Size 15 spans all sixteen steps, so nothing is dimmed.
    e.set ("m1_sseq_size", 15.0f);
    pump();
    expectWindow ([] (int)
                  { return true; },
                  "size 15");
}

TEST (KaStepSEQ_Main, RandomiseAndClearActOnUnlockedWindowSteps)
{
    Editor e;
    e.set ("m1_sseq_start", 14.0f);
    e.set ("m1_sseq_size", 3.0f);
    // Locking step 16 leaves steps 15, 1 and 2 as the unlocked steps in the window.
    e.set ("m1_sseq_lk16", 1.0f);
    e.set ("m1_sseq_wave", 2.0f);
    pump();

    // The editor's generator and a copy share seed 42. For each step in window order, one
    // nextFloat gives the level and one nextInt (13) gives the waveform, so a waveform is always
    // in the range 0..12.
    e.editor.getRandom().setSeed (42);
    juce::Random expected (42);
    e.click ("rnd_stepval");
    pump();
    for (int step : { 15, 1, 2 })
    {
        const float v = expected.nextFloat();
        const int w = expected.nextInt (13);
        EXPECT_NEAR (e.value (id ("vl", step)), v, 1.0e-6) << step;
        EXPECT_EQ (e.value (id ("w", step)), (float) w) << step;
        // The step slider's suffix shows the step's waveform number.
        EXPECT_EQ (e.editor.stepPanel.getStepSlider (step - 1)->getTextValueSuffix(), juce::String (w));
    }
    EXPECT_EQ (e.value ("m1_sseq_vl16"), 0.0f) << "locked";
    EXPECT_EQ (e.value ("m1_sseq_vl3"), 0.0f) << "outside the window";
    EXPECT_EQ (e.value ("m1_sseq_wave"), 2.0f) << "the chooser stays";

    e.editor.getRandom().setSeed (3);
    juce::Random onOff (3);
    // Draws one float per unlocked window step, and a step is on when that float is above 0.3.
    e.click ("rnd_steponoff");
    for (int step : { 15, 1, 2 })
        EXPECT_EQ (e.value (id ("on", step)), onOff.nextFloat() > 0.3f ? 1.0f : 0.0f) << step;

    // Clearing sets level 0, waveform 0 and switches the step on.
    e.click ("rst_stepval");
    e.click ("rst_steponoff");
    pump();
    for (int step : { 15, 1, 2 })
    {
        EXPECT_EQ (e.value (id ("vl", step)), 0.0f) << step;
        EXPECT_EQ (e.value (id ("w", step)), 0.0f) << step;
        EXPECT_EQ (e.value (id ("on", step)), 1.0f) << step;
    }

    // All locked: no number drawn.
    for (int step : { 15, 1, 2 })
        e.set (id ("lk", step), 1.0f);
    pump();
    e.editor.getRandom().setSeed (7);
    e.click ("rnd_stepval");
    e.click ("rnd_steponoff");
    // With every window step locked, neither button draws a number, so the next draw equals a
    // fresh generator seeded with 7.
    EXPECT_EQ (e.editor.getRandom().nextInt (1000), juce::Random (7).nextInt (1000));
}

TEST (KaStepSEQ_Main, ArrowsRotateValuesLocksAndSwitchesInsideTheWindow)
{
    struct Case
    {
        const char* arrow;
        float expected[4];
    };
    // Size 3 from start 0 gives the window of steps 1–4. Right moves step 4's 0.4 round to step 1,
    // and left moves step 1's 0.1 to step 4. Step 5 lies outside and keeps 0.9.
    for (const auto& c : { Case{ "arrow_right", { 0.4f, 0.1f, 0.2f, 0.3f } }, Case{ "arrow_left", { 0.2f, 0.3f, 0.4f, 0.1f } } })
    {
        Editor e;
        e.set ("m1_sseq_size", 3.0f);
        for (int step = 1; step <= 4; ++step)
            e.set (id ("vl", step), 0.1f * (float) step);
        e.set ("m1_sseq_vl5", 0.9f);
        e.set ("m1_sseq_lk4", 1.0f);
        e.set ("m1_sseq_on4", 0.0f);
        e.set ("m1_sseq_w4", 7.0f);
        pump();

        e.click (c.arrow);
        pump();
        for (int step = 1; step <= 4; ++step)
            EXPECT_NEAR (e.value (id ("vl", step)), c.expected[step - 1], 1.0e-6) << c.arrow << ", step " << step;
        EXPECT_NEAR (e.value ("m1_sseq_vl5"), 0.9f, 1.0e-6) << c.arrow;

        // arrow[6] is the first letter after "arrow_". Step 4's settings go to step 1 on a right
        // rotation and to step 3 on a left one.
        const int moved = c.arrow[6] == 'r' ? 1 : 3; // where step 4's settings went
        EXPECT_EQ (e.value (id ("lk", moved)), 1.0f) << c.arrow;
        EXPECT_EQ (e.value (id ("on", moved)), 0.0f) << c.arrow;
        EXPECT_EQ (e.value (id ("w", moved)), 7.0f) << c.arrow;
        // lockFlags is keyed by the 1-based step number as a string.
        EXPECT_TRUE (e.editor.stepPanel.lockFlags[juce::String (moved)]) << "the lock map follows the rotation";
        EXPECT_FALSE (e.editor.stepPanel.lockFlags["4"]);

        // Size 0 is a one-step window, so rotating it leaves the value in place.
        e.set ("m1_sseq_size", 0.0f);
        pump();
        const float first = e.value ("m1_sseq_vl1");
        e.click (c.arrow);
        pump();
        EXPECT_EQ (e.value ("m1_sseq_vl1"), first) << "a one-step window does not move";
    }
}

TEST (KaStepSEQ_Main, TheLockMapFollowsEveryChangeOfALock)
{
    Editor e;
    // A synchronous notification writes lk3 immediately, since index 2 is step 3.
    e.editor.lockPanel.getLock (2).setToggleState (true, juce::sendNotificationSync);
    pump();
    EXPECT_EQ (e.value ("m1_sseq_lk3"), 1.0f);
    EXPECT_TRUE (e.editor.stepPanel.lockFlags["3"]);

    e.set ("m1_sseq_lk3", 0.0f);
    pump();
    EXPECT_FALSE (e.editor.stepPanel.lockFlags["3"]) << "host";

    // Loading a preset through setState must update the lock map too, not only clicks and host
    // changes.
    juce::ValueTree locks ("steplock");
    locks.setProperty ("lock_step7", true, nullptr);
    e.editor.lockPanel.setState (locks);
    EXPECT_TRUE (e.editor.stepPanel.lockFlags["7"]) << "preset";
}

TEST (KaStepSEQ_Main, DirectionSpeedAndBoxes)
{
    Editor e;
    auto& dir = e.editor.controlPanel.getDirection();
    EXPECT_TRUE (dir.getButton (0).getToggleState()) << "the bound direction is lit";

    // Button 4 is labelled "R1", and clicking it writes 4.
    dir.getButton (4).triggerClick();
    pump();
    EXPECT_EQ (dir.getButton (4).getButtonText(), "R1");
    EXPECT_EQ (e.value ("m1_sseq_dir"), 4.0f);

    katest::ClickCounter clicks;
    for (int k = 0; k < 6; ++k)
        dir.getButton (k).addListener (&clicks);
    e.set ("m1_sseq_dir", 2.0f);
    pump();
    std::array<juce::Button*, 6> dirButtons{ &dir.getButton (0), &dir.getButton (1), &dir.getButton (2), &dir.getButton (3), &dir.getButton (4), &dir.getButton (5) };
    EXPECT_EQ (katest::litButtons (dirButtons), std::vector<int>{ 2 });
    EXPECT_EQ (dir.getButton (2).getButtonText(), "><1");
    EXPECT_TRUE (clicks.clicked.empty()) << "a host change makes no click";
    for (int k = 0; k < 6; ++k)
        dir.getButton (k).removeListener (&clicks);

    auto& speed = e.editor.controlPanel.getSpeedMenu();
    // Items 0 to 24 run from "1/32" to "32/1". The default shows "1/8", which matches spd 6 in the
    // state-tree test.
    ASSERT_EQ (speed.getNumItems(), 25);
    EXPECT_EQ (speed.getItemText (0), "1/32");
    EXPECT_EQ (speed.getItemText (24), "32/1");
    EXPECT_EQ (speed.getText(), "1/8");

    // The Start box wraps: a drag upward past 15 goes on at 0.
    e.set ("m1_sseq_start", 14.0f);
    pump();
    auto& start = e.editor.controlPanel.getStartBox();
    katest::SyntheticMouse mouse (start);
    const auto centre = start.getLocalBounds().getCentre().toFloat();
    mouse.press (centre);
    float seen = 14.0f;
    bool wrapped = false;
    // Drags upward in 2 px steps until the value drops, which is the jump from 15 back to 0. It
    // gives up after 60 px.
    for (int dy = 2; dy <= 60 && !wrapped; dy += 2)
    {
        mouse.drag (centre.translated (0.0f, (float) -dy));
        const float now = (float) start.getValue();
        wrapped = now < seen;
        seen = now;
    }
    mouse.release (centre);
    pump();
    EXPECT_TRUE (wrapped);
    EXPECT_EQ (seen, 0.0f);
    EXPECT_EQ (e.value ("m1_sseq_start"), 0.0f);
}

TEST (KaStepSEQ_ControlPanel, StateTreeDefaultsAndLimits)
{
    Editor e;
    const auto& tree = e.editor.controlPanel.getState();
    // The defaults are dir 0, spd 6, start 0, size 15 and swing 0.
    EXPECT_EQ ((int) tree["dir"], 0);
    EXPECT_EQ ((int) tree["spd"], 6);
    EXPECT_EQ ((double) tree["start"], 0.0);
    EXPECT_EQ ((double) tree["size"], 15.0);
    EXPECT_EQ ((double) tree["swing"], 0.0);

    // The tree's type name is not checked, and the out-of-range dir 9 ends at the last button, 5
    // (R2).
    juce::ValueTree nine ("anything");
    nine.setProperty ("dir", 9, nullptr);
    e.editor.controlPanel.setState (nine);
    pump();
    EXPECT_TRUE (e.editor.controlPanel.getDirection().getButton (5).getToggleState());
    EXPECT_EQ (e.value ("m1_sseq_dir"), 5.0f) << "R2";
}

// A speed beyond the menu used to leave it empty, which the attachment wrote as 0 ("1/32").
TEST (KaStepSEQ_ControlPanel, AnUnknownSpeedCountsAsMissing)
{
    Editor e;
    // Each round first sets spd to 2, so that falling back to the default 6 can be seen. Only 24,
    // which is in range, is kept as given.
    for (const juce::var& spd : { juce::var (30), juce::var (25), juce::var (-1), juce::var ("nan"), juce::var (24) })
    {
        e.set ("m1_sseq_spd", 2.0f);
        pump();
        juce::ValueTree strip ("numbsliders");
        strip.setProperty ("spd", spd, nullptr);
        e.editor.controlPanel.setState (strip);
        pump();
        EXPECT_EQ (e.value ("m1_sseq_spd"), (int) spd == 24 ? 24.0f : 6.0f) << spd.toString();
    }
}

// Non-finite numbers from a file or paste used to reach the controls as they stood.
TEST (KaStepSEQ_Main, NonFiniteNumbersTakeTheFieldsDefaults)
{
    // Every field is given a non-default value first, so that a fall back to its default is
    // visible.
    Editor e;
    e.set ("m1_sseq_vl1", 0.5f);
    e.set ("m1_sseq_start", 3.0f);
    e.set ("m1_sseq_size", 2.0f);
    e.set ("m1_sseq_swg", 0.4f);
    e.set ("m1_sseq_dir", 3.0f);
    pump();

    // The values arrive as strings "nan", "inf" and "-inf" and must be turned into each field's
    // default.
    juce::ValueTree wave ("stepwave");
    wave.setProperty ("wf_step1", "nan", nullptr);
    wave.setProperty ("wf_wave1", "inf", nullptr);
    e.editor.stepPanel.setState (wave);
    juce::ValueTree strip ("numbsliders");
    strip.setProperty ("dir", "nan", nullptr);
    strip.setProperty ("start", "nan", nullptr);
    strip.setProperty ("size", "inf", nullptr);
    strip.setProperty ("swing", "-inf", nullptr);
    e.editor.controlPanel.setState (strip);
    pump();

    EXPECT_EQ (e.value ("m1_sseq_vl1"), 0.0f);
    EXPECT_EQ (e.value ("m1_sseq_w1"), 0.0f);
    EXPECT_EQ (e.value ("m1_sseq_dir"), 0.0f);
    EXPECT_EQ (e.value ("m1_sseq_start"), 0.0f);
    // Size falls back to 15, and every other field falls back to 0.
    EXPECT_EQ (e.value ("m1_sseq_size"), 15.0f);
    EXPECT_EQ (e.value ("m1_sseq_swg"), 0.0f);
}

TEST (KaStepSEQ_Main, ADragPaintsLevelsAndTheChosenWaveformAPopupClickPaintsNothing)
{
    Editor e;
    // The chooser picks waveform 5, and step 6 is locked.
    e.set ("m1_sseq_wave", 5.0f);
    e.set ("m1_sseq_lk6", 1.0f);
    pump();

    auto& steps = e.editor.stepPanel;
    katest::SyntheticMouse mouse (steps);
    // Maps a step and a level to a point: x is the column centre and y = (1 − level) × height. For
    // example, level 0.6 is 40 % down from the top.
    auto at = [&] (int step, float level)
    { return juce::Point<float> ((float) steps.getStepRect (step - 1).getCentreX(), (1.0f - level) * (float) steps.getHeight()); };

    katest::ParameterChangeCounter vl3 (*e.tp.processor.parameterState, "m1_sseq_vl3");
    mouse.press (at (1, 0.1f)); // the steps the drag paints are checked from step 3
    mouse.drag (at (3, 0.6f));
    for (int step = 4; step <= 9; ++step)
        mouse.drag (at (step, 0.6f));
    mouse.release (at (9, 0.6f));
    pump();
    for (int step = 3; step <= 9; ++step)
    {
        EXPECT_NEAR (e.value (id ("vl", step)), 0.6f, 0.05f) << step;
        // Locked step 6 still takes the dragged level but keeps waveform 0, while unlocked steps
        // take the chooser's 5.
        EXPECT_EQ (e.value (id ("w", step)), step == 6 ? 0.0f : 5.0f) << step;
    }
    EXPECT_EQ (e.value ("m1_sseq_vl10"), 0.0f);
    // Step 3 is written exactly once, however many drag events fall inside it.
    EXPECT_EQ (vl3.changes.load(), 1) << "one gesture per crossed step";

    e.set ("m1_sseq_w5", 8.0f);
    pump();
    const float level5 = e.value ("m1_sseq_vl5");
    // A popup click on step 5 opens the wave selector in the fake call-out. The selector shows
    // step 5's waveform 8, the level stays as it was, and the chooser switches to 13.
    mouse.popupClick (at (5, 0.95f));
    pump();
    auto* popup = dynamic_cast<kaModulator_PopupWaveSelector*> (e.fakes.callOut.lastContent());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getCurrentIndex(), 8);
    EXPECT_EQ (e.value ("m1_sseq_vl5"), level5);
    EXPECT_EQ (e.value ("m1_sseq_wave"), 13.0f) << "the chooser goes to Lock";
}

// The engine's step used to move the marker whatever it held.
TEST (KaStepSEQ_Main, TheMarkerFollowsTheEngineAndIgnoresStepsOutsideTheRow)
{
    Editor e;
    juce::Value engine;
    // 4 is a 0-based step index, matched against getStepRect (4), the fifth column.
    e.editor.connectEngineValue (engine);
    engine = 4;
    // The marker moves through the component animator's timer.
    katest::TestProcessor::pumpMessagesUntil ([&]
                                              { return e.editor.stepPanel.getHighlight().getBounds() == e.editor.stepPanel.getStepRect (4); });
    EXPECT_EQ (e.editor.stepPanel.getHighlightStep(), 4);
    EXPECT_EQ (e.editor.stepPanel.getHighlight().getBounds(), e.editor.stepPanel.getStepRect (4));
    // 16 is past the last index (15). These values, along with −1, NaN and infinity, must all
    // leave the marker on step 4.
    for (const juce::var& bad : { juce::var (16), juce::var (-1), juce::var ("nan"), juce::var (std::numeric_limits<double>::infinity()) })
    {
        engine = bad;
        pump();
        EXPECT_EQ (e.editor.stepPanel.getHighlightStep(), 4) << bad.toString();
    }
}
