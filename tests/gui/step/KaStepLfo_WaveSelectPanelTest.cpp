/*
 * Checks that the fourteen-button wave selector shows one bound parameter without writing to it,
 * and writes only on a click or a notified toggle. It also checks that host automation lights a
 * button without firing a click, that the buttons split the width evenly, and that the binder
 * holds exactly one binding. Each test builds a TestProcessor, attaches the panel, acts, pumps the
 * message loop, and then reads the lit buttons, the parameter value, the change counter and the
 * undo history.
 */
#include "gui/step/KaStepLfo_WaveSelectPanel.h"
#include "StepTestSupport.h"
#include "support/BindingAudit.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Runs the message loop for ms milliseconds so queued attachment callbacks and repaints land
// before the next check.
void pump (int ms = 40)
{
    katest::TestProcessor::pumpMessages (ms);
}

// Returns the indices of the toggled-on buttons among all numButtons. A result of { i } means
// exactly one button is lit.
std::vector<int> lit (KaStepLfo_WaveSelectPanel& panel)
{
    std::vector<juce::Button*> buttons;
    for (int i = 0; i < KaStepLfo_WaveSelectPanel::numButtons; ++i)
        buttons.push_back (&panel.getButton (i));
    return katest::litButtons (buttons);
}

// Turns a button's area into a float point that SyntheticMouse can press.
juce::Point<float> centreOf (KaStepLfo_WaveSelectPanel& panel, int index)
{
    return panel.getButtonArea (index).getCentre().toFloat();
}
} // namespace

TEST (KaStepLfo_WaveSelectPanel, ShowsTheParameterWhenAttachedAndWritesNothing)
{
    // Each editor opening builds and attaches a selector: it must leave the slot's value alone.
    struct Case
    {
        const char* paramId;
        float value;
        const char* shown;
    };
    // Covers each of the four wave parameters and values spread across the row, from 0 up to 13.
    const Case cases[] = {
        { "m1_slfo_wave", 13.0f, "Lock" }, // the default
        { "m2_sseq_wave", 5.0f, "Down" },
        { "m1_sseq_wave", 12.0f, "Bias" },
        { "m2_slfo_wave", 0.0f, "Sin" },
    };
    for (const auto& c : cases)
    {
        katest::TestProcessor tp;
        katest::setHostValue (tp, c.paramId, c.value);
        tp.flushParameterTree(); // its undo step now, before the history is cleared
        // The counter is built after the host write and the flush, so it sees only changes made
        // from here on.
        katest::ParameterChangeCounter counter (*tp.processor.parameterState, c.paramId);
        // Combined with the flush above, an empty history here means any later undo step can only
        // come from attaching.
        tp.processor.undoManager.clearUndoHistory();

        KaStepLfo_WaveSelectPanel panel;
        panel.setSize (300, 30);
        panel.attachParameter (*tp.processor.parameterState, c.paramId);
        // Looks the index up from the button texts rather than hard-coding it. For example, "Down"
        // resolves to 5, which matches the automation test.
        const int shownIndex = KaStepLfo_WaveSelectPanel::getButtonTexts().indexOf (c.shown);
        EXPECT_EQ (lit (panel), std::vector<int> ({ shownIndex })) << c.paramId << " at attach";

        // Uses a longer pump than the default so that any asynchronous write started by
        // attachParameter has time to happen.
        pump (60);
        tp.flushParameterTree(); // a write the attach made would be in the history now
        EXPECT_EQ (lit (panel), std::vector<int> ({ shownIndex })) << c.paramId << " after a pump";
        EXPECT_EQ (panel.getCurrentIndex(), shownIndex) << c.paramId;
        // Value, counter and undo history are three independent witnesses that attaching wrote
        // nothing.
        EXPECT_EQ (tp.rangeValue (c.paramId), c.value) << c.paramId;
        EXPECT_EQ (counter.changes.load(), 0) << c.paramId;
        EXPECT_FALSE (tp.processor.undoManager.canUndo()) << c.paramId << ": no undo step";
    }
}

TEST (KaStepLfo_WaveSelectPanel, AClickWritesItsIndexOnceAndTheLitButtonStaysLit)
{
    katest::TestProcessor tp;
    KaStepLfo_WaveSelectPanel panel;
    panel.setSize (300, 30);
    panel.attachParameter (*tp.processor.parameterState, "m1_sseq_wave");
    // Created after attachParameter, so only writes caused by the clicks are counted.
    katest::ParameterChangeCounter counter (*tp.processor.parameterState, "m1_sseq_wave");
    katest::SyntheticMouse mouse (panel);

    // The stored value equals the button index, so clicking button 12 should store 12.0.
    mouse.click (centreOf (panel, 12));
    pump();
    EXPECT_EQ (tp.rangeValue ("m1_sseq_wave"), 12.0f);
    EXPECT_EQ (lit (panel), std::vector<int> ({ 12 }));
    EXPECT_EQ (counter.changes.load(), 1);

    // Clicking the lit button again neither turns it off nor writes, so the counter stays at 1.
    mouse.click (centreOf (panel, 12));
    pump();
    EXPECT_EQ (lit (panel), std::vector<int> ({ 12 }));
    EXPECT_EQ (counter.changes.load(), 1) << "a second click writes nothing";

    // Index 13 is the Lock button, and a click on it writes 13 like any other button.
    mouse.click (centreOf (panel, 13));
    pump();
    EXPECT_EQ (tp.rangeValue ("m1_sseq_wave"), 13.0f);
    EXPECT_EQ (lit (panel), std::vector<int> ({ 13 }));
}

TEST (KaStepLfo_WaveSelectPanel, HostAutomationLightsItsButtonWithoutClickOrWriteBack)
{
    katest::TestProcessor tp;
    KaStepLfo_WaveSelectPanel panel;
    panel.setSize (300, 30);
    panel.attachParameter (*tp.processor.parameterState, "m2_slfo_wave");
    // Listens on every button so that a change coming from the host which simulated a click would
    // show up.
    katest::ClickCounter clicks;
    for (int i = 0; i < KaStepLfo_WaveSelectPanel::numButtons; ++i)
        panel.getButton (i).addListener (&clicks);
    katest::ParameterChangeCounter counter (*tp.processor.parameterState, "m2_slfo_wave");

    katest::setHostValue (tp, "m2_slfo_wave", 5.0f);
    pump();
    EXPECT_EQ (lit (panel), std::vector<int> ({ 5 })) << "\"Down\"";
    EXPECT_EQ (panel.getCurrentIndex(), 5);
    EXPECT_TRUE (clicks.clicked.empty());
    // The single change counted is the setHostValue call itself, so the panel wrote nothing back.
    EXPECT_EQ (counter.changes.load(), 1) << "only the host's own change";
    EXPECT_EQ (tp.rangeValue ("m2_slfo_wave"), 5.0f);

    // clicks is declared after panel and is destroyed first, so its registration is removed while
    // it is still alive.
    for (int i = 0; i < KaStepLfo_WaveSelectPanel::numButtons; ++i)
        panel.getButton (i).removeListener (&clicks);
}

TEST (KaStepLfo_WaveSelectPanel, LockSwitchedOnFromOutsideWritesThirteenOnlyWithNotification)
{
    katest::TestProcessor tp;
    katest::setHostValue (tp, "m1_slfo_wave", 0.0f);
    KaStepLfo_WaveSelectPanel panel;
    panel.attachParameter (*tp.processor.parameterState, "m1_slfo_wave");

    // A silent toggle still moves the lit set to Lock alone but leaves the parameter at 0.
    panel.getLockButton().setToggleState (true, juce::dontSendNotification);
    pump();
    EXPECT_EQ (tp.rangeValue ("m1_slfo_wave"), 0.0f);
    EXPECT_EQ (lit (panel), std::vector<int> ({ 13 }));

    // Relighting button 0 silently makes the next Lock call a real change, so its notification is
    // sent and 13 is written.
    panel.getButton (0).setToggleState (true, juce::dontSendNotification);
    panel.getLockButton().setToggleState (true, juce::sendNotification);
    pump();
    EXPECT_EQ (tp.rangeValue ("m1_slfo_wave"), 13.0f);
    EXPECT_EQ (lit (panel), std::vector<int> ({ 13 }));
}

TEST (KaStepLfo_WaveSelectPanel, FourteenEqualButtonsCentredOverTheFullHeight)
{
    struct Case
    {
        int width, buttonWidth, firstX;
    };
    // 300 / 14 = 21 per button, using 294 px, and the 6 spare px are split so the first button
    // starts at x 3. 280 divides exactly into 20 each. Width 0 gives empty buttons at x 0.
    for (const auto& c : { Case{ 300, 21, 3 }, Case{ 280, 20, 0 }, Case{ 0, 0, 0 } })
    {
        KaStepLfo_WaveSelectPanel panel;
        panel.setSize (c.width, 26);
        for (int i = 0; i < KaStepLfo_WaveSelectPanel::numButtons; ++i)
            EXPECT_EQ (panel.getButton (i).getBounds(), juce::Rectangle<int> (c.firstX + i * c.buttonWidth, 0, c.buttonWidth, 26))
                << "width " << c.width << ", button " << i;
    }

    KaStepLfo_WaveSelectPanel panel;
    EXPECT_EQ (panel.getButton (13).getButtonText(), "Lock");
    EXPECT_EQ (panel.getButton (7).getButtonText(), "DownC1");
    // Lock shares its tooltip with button 0.
    EXPECT_EQ (panel.getButton (13).getTooltip(), panel.getButton (0).getTooltip());
    EXPECT_TRUE (panel.getButton (0).getTooltip().contains ("right-click on each step slider"));
    // The wave slider exists with this name but is not added as a child of any component.
    EXPECT_EQ (panel.getWaveSlider().getName(), "waveselect");
    EXPECT_EQ (panel.getWaveSlider().getParentComponent(), nullptr);
}

TEST (BindingAudit, KaStepLfo_WaveSelectPanel)
{
    katest::TestProcessor tp;
    // Each of the four wave parameters must produce a clean audit with exactly one binding, and
    // that binding must carry the attached ID.
    for (const char* id : { "m1_slfo_wave", "m2_slfo_wave", "m1_sseq_wave", "m2_sseq_wave" })
    {
        KaStepLfo_WaveSelectPanel panel;
        panel.attachParameter (*tp.processor.parameterState, id);
        ASSERT_NE (panel.getBinder(), nullptr);
        KATEST_EXPECT_CLEAN_AUDIT (*panel.getBinder(), tp.processor, 1);
        EXPECT_EQ (panel.getBinder()->getBindings().front().paramId, id);
    }
}
