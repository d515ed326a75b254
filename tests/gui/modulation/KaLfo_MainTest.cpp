/*
 * Tests the LFO editor KaLfo_Main. It covers the rate and phase readout text, the fixed layout at
 * 346 x 226, wave-button and sync-button clicks made with SyntheticMouse, deferred colour updates,
 * the 333 ms wave poll, and binding to a processor's parameter state. The helpers set parameters
 * from range values as the host would, and pumpUntil limits waits on timers to two seconds. Tests
 * attached to a TestProcessor read values back with tp.rangeValue to check what the editor wrote.
 */
#include "gui/modulation/KaLfo_Main.h"
#include "support/BindingAudit.h"
#include "support/BlockRunner.h"
#include "support/GuiRender.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include "engine/KaTrivex_ModManager.h"

#include <gtest/gtest.h>

#include <functional>

#include <set>

namespace
{
void pump (int ms)
{
    katest::TestProcessor::pumpMessages (ms);
}

/** Pumps until `done` holds or two seconds pass: timers run late on a loaded machine. */
bool pumpUntil (const std::function<bool()>& done)
{
    // The deadline is two seconds after the first call.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        pump (10);
    // done() is checked once more, so a condition that became true during the last pump still
    // counts.
    return done();
}

// Converts a value in the parameter's own range to the 0..1 scale.
float normalised (katest::TestProcessor& tp, const juce::String& id, float rangeValue)
{
    auto* p = tp.processor.parameterState->getParameter (id);
    return p->convertTo0to1 (rangeValue);
}

void setParameter (katest::TestProcessor& tp, const juce::String& id, float rangeValue)
{
    // Sets the value the way a host would, through setValueNotifyingHost, so attached controls see
    // it as an outside change.
    tp.processor.parameterState->getParameter (id)->setValueNotifyingHost (normalised (tp, id, rangeValue));
}
} // namespace

TEST (KaLfo_Main, ReadoutsShowRateAsDivisionOrHertzAndPhaseAsPercent)
{
    KaLfo_Main lfo;
    lfo.setSize (346, 226);

    struct Case
    {
        bool sync;
        double rate;
        const char* text;
    };
    const Case rateCases[] = {
        { true, 0.0, "16/1" },
        { true, 0.5, "1/2T" },
        { true, 0.999, "1/32T" },
        { true, 1.0, "1/64" },
        { false, 0.0, "0.01Hz" },
        { false, 0.25, "0.066Hz" },
        { false, 0.5, "0.447Hz" },
        { false, 0.75, "2.99Hz" },
        { false, 1.0, "20Hz" },
    };
    for (const auto& c : rateCases)
    {
        // Sync is set silently, so only the rate change below rewrites the readout.
        lfo.getSyncButton().setToggleState (c.sync, juce::dontSendNotification);
        // The knob is first moved silently to a different value, so the next setValue is a real
        // change and notifies; for rate 0.0 it is first set to 0.1.
        lfo.getRateKnob().setValue (c.rate == 0.0 ? 0.1 : 0.0, juce::dontSendNotification);
        lfo.getRateKnob().setValue (c.rate, juce::sendNotificationSync);
        EXPECT_EQ (lfo.getRateText(), c.text) << "sync " << c.sync << ", rate " << c.rate;
    }

    // 0.29 must read "028%", one below a rounded 29, and every percent is padded to three digits.
    const std::pair<double, const char*> phaseCases[] = { { 0.0, "000%" }, { 0.05, "005%" }, { 0.5, "050%" }, { 1.0, "100%" }, { 0.29, "028%" } };
    for (const auto& [value, text] : phaseCases)
    {
        lfo.getPhaseKnob().setValue (value == 0.0 ? 0.1 : 0.0, juce::dontSendNotification);
        lfo.getPhaseKnob().setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (lfo.getPhaseText(), text) << "phase " << value;
    }
}

TEST (KaLfo_Main, TogglingSyncRewritesTheRateTextAtOnce)
{
    katest::TestProcessor tp;
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    lfo.attachToState (*tp.processor.parameterState, 0);
    // The text shows the parameter's default rate, 0.5, as hertz.
    EXPECT_EQ (lfo.getRateText(), "0.447Hz"); // default rate 0.5

    katest::SyntheticMouse mouse (lfo);
    mouse.click (lfo.getLayout().syncButtonArea.getCentre().toFloat());
    EXPECT_EQ (lfo.getRateText(), "1/2T");
    EXPECT_EQ (tp.rangeValue ("m1_lfo_sync"), 1.0f);
    // Sync changes only how the rate is shown, not the rate value itself.
    EXPECT_EQ (lfo.getRateKnob().getValue(), 0.5) << "the knob does not move";

    mouse.click (lfo.getLayout().syncButtonArea.getCentre().toFloat());
    EXPECT_EQ (lfo.getRateText(), "0.447Hz");
}

TEST (KaLfo_Main, LaysOutAt346x226)
{
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    const auto& l = lfo.getLayout();
    using R = juce::Rectangle<int>;
    // The rate and phase knobs, and their readouts, sit 60 px apart: x 225 and 285, then x 229 and
    // 289.
    EXPECT_EQ (l.leftArea, R (5, 0, 203, 226));
    EXPECT_EQ (l.rightArea, R (212, 12, 130, 202));
    EXPECT_EQ (l.waveButtonArea, R (6, 12, 201, 33));
    EXPECT_EQ (l.displayArea, R (10, 54, 193, 162));
    EXPECT_EQ (l.rateKnobArea, R (225, 30, 44, 47));
    EXPECT_EQ (l.phaseKnobArea, R (285, 59, 44, 47));
    EXPECT_EQ (l.syncButtonArea, R (228, 83, 38, 21));
    EXPECT_EQ (l.readoutArea, R (218, 117, 118, 77));
    EXPECT_EQ (l.rateReadoutArea, R (229, 132, 37, 47));
    EXPECT_EQ (l.phaseReadoutArea, R (289, 132, 37, 47));

    EXPECT_EQ (lfo.getWaveButtons().getBounds(), l.waveButtonArea);
    EXPECT_EQ (lfo.getRateKnob().getBounds(), l.rateKnobArea);
    EXPECT_EQ (lfo.getPhaseKnob().getBounds(), l.phaseKnobArea);
    EXPECT_EQ (lfo.getSyncButton().getBounds(), l.syncButtonArea);
    EXPECT_EQ (lfo.getWaveDisplay().getBounds(), l.displayArea);
    EXPECT_EQ (lfo.getLayoutBounds(), R (0, 0, 346, 226));
}

TEST (KaLfo_Main, AWaveSetFromOutsideLightsItsButtonThenReachesTheDisplay)
{
    katest::TestProcessor tp;
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    lfo.attachToState (*tp.processor.parameterState, 1);
    auto& row = lfo.getWaveButtons();
    // Slot index 1 binds the m2_ parameters, and the button row carries that parameter id.
    EXPECT_EQ (row.getButton (0).getComponentID(), "m2_lfo_wave");
    ASSERT_TRUE (row.getButton (0).getToggleState());

    setParameter (tp, "m2_lfo_wave", 4.0f);
    // The button lights only after the parameter's change has been delivered asynchronously.
    EXPECT_FALSE (row.getButton (4).getToggleState()) << "lit only after the async update";

    pumpUntil ([&]
               { return row.getButton (4).getToggleState(); });
    // Exactly one of the eight buttons is lit.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (row.getButton (i).getToggleState(), i == 4) << "button " << i;
    EXPECT_EQ (row.getCurrentWave(), 4);

    // The display learns the wave only from the editor's poll, so it may lag behind the buttons.
    EXPECT_TRUE (pumpUntil ([&]
                            { return lfo.getWaveDisplay().getShape() == 4; }))
        << "the poll carries the wave to the display";
}

TEST (KaLfo_Main, ClickingAWaveButtonWritesTheParameterAndTheLitOneStaysLit)
{
    katest::TestProcessor tp;
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    lfo.attachToState (*tp.processor.parameterState, 0);
    auto& row = lfo.getWaveButtons();
    katest::SyntheticMouse mouse (lfo);

    const auto centreOf = [&] (int wave)
    { return lfo.getLocalPoint (&row.getButton (wave), row.getButton (wave).getLocalBounds().getCentre()).toFloat(); };

    mouse.click (centreOf (6));
    EXPECT_EQ (tp.rangeValue ("m1_lfo_wave"), 6.0f);
    EXPECT_EQ (row.getCurrentWave(), 6);

    // A second click on the lit button keeps it lit and leaves the wave at 6, so a wave cannot be
    // switched off.
    mouse.click (centreOf (6));
    pump (40);
    EXPECT_TRUE (row.getButton (6).getToggleState());
    EXPECT_EQ (tp.rangeValue ("m1_lfo_wave"), 6.0f);
    for (int i = 0; i < 8; ++i)
        if (i != 6)
        {
            EXPECT_FALSE (row.getButton (i).getToggleState()) << "button " << i;
        }
}

TEST (KaLfo_Main, ColoursChangeAfterTheAsyncUpdate)
{
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    const juce::Colour red (0xffd24a4a);

    lfo.setBaseColour (red);
    // setBaseColour is deferred, so the old colour must still be there before the pump.
    EXPECT_NE (lfo.getSyncButton().findColour (juce::TextButton::buttonOnColourId), red.brighter (0.15f));

    pump (30);
    EXPECT_EQ (lfo.getSyncButton().findColour (juce::TextButton::buttonOnColourId), red.brighter (0.15f));
    EXPECT_EQ (lfo.getSyncButton().findColour (juce::TextButton::textColourOffId), red.withAlpha ((juce::uint8) 0xb3));
    EXPECT_EQ (lfo.getRateKnob().findColour (juce::Slider::trackColourId), red.brighter (0.2f));
    EXPECT_EQ (lfo.getPhaseKnob().findColour (juce::Slider::textBoxTextColourId), red.withAlpha ((juce::uint8) 0xbf));
    EXPECT_EQ (lfo.getWaveButtons().getButton (3).findColour (juce::TextButton::buttonOnColourId), red.brighter (0.15f));
    EXPECT_EQ (lfo.getWaveDisplay().getBaseColour(), red);
    // Only accent colours follow the base colour; knob backgrounds stay black.
    EXPECT_EQ (lfo.getRateKnob().findColour (juce::Slider::backgroundColourId), juce::Colour (0xff000000)) << "background untouched";
}

TEST (KaLfo_Main, TheWavePollRunsWhileTheEditorIsHidden)
{
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    lfo.setVisible (false);
    // The wave poll keeps running while the editor is hidden, every 333 ms.
    EXPECT_TRUE (lfo.isTimerRunning());
    EXPECT_EQ (lfo.getTimerInterval(), 333);

    // Changing the row's wave slider is enough; the poll then carries the shape to the display.
    lfo.getWaveButtons().getWaveSlider().setValue (2.0, juce::sendNotificationSync);
    katest::TestProcessor::pumpMessagesUntil ([&]
                                              { return lfo.getWaveDisplay().getShape() == 2; });
    EXPECT_EQ (lfo.getWaveDisplay().getShape(), 2);
}

TEST (KaLfo_Main, TheDotFollowsARunningProcessorsLfo)
{
    katest::TestProcessor tp;
    KaLfo_Main lfo;
    lfo.setSize (346, 226);
    lfo.attachToState (*tp.processor.parameterState, 0);

    auto* engine = tp.processor.engine->getModManager()->getEngine (0, 0);
    ASSERT_NE (engine, nullptr);
    juce::Value levelValue = engine->getDisplayValue();
    // Both the engine's value and a Value made from getDisplayValue are connected to the editor.
    lfo.connectEngineValue (engine->displayValue);
    lfo.connectLfoValue (levelValue);

    setParameter (tp, "m1_lfo_rate", 0.6f); // about 1 Hz
    const katest::BlockRunner runner (48000.0, 480);
    runner.prepare (tp.processor);

    // Dot positions are rounded to whole pixels, so four distinct entries mean the dot moved at
    // least three times.
    std::set<std::pair<int, int>> dots;
    juce::AudioBuffer<float> block (2, 480 * 4);
    // Audio keeps coming until the engine's timer has moved the dot a few times.
    katest::TestProcessor::pumpMessagesUntil ([&]
                                              {
        // The block is cleared on every pass, so the LFO runs on silence.
        block.clear();
        runner.run (tp.processor, block);
        const auto c = lfo.getWaveDisplay().getDotCentre();
        dots.insert ({ juce::roundToInt (c.x), juce::roundToInt (c.y) });
        return dots.size() >= 4u; });
    EXPECT_GE (dots.size(), 4u) << "the dot moves with the phase";
}

TEST (BindingAudit, KaLfo_Main)
{
    katest::TestProcessor tp;
    juce::StringArray all;
    for (int unit = 0; unit < 2; ++unit)
    {
        KaLfo_Main lfo;
        lfo.attachToState (*tp.processor.parameterState, unit);
        ASSERT_NE (lfo.getBinder(), nullptr);
        // 4 is passed with the binder to the audit macro, and the loop counts 8 distinct ids over
        // the two units.
        KATEST_EXPECT_CLEAN_AUDIT (*lfo.getBinder(), tp.processor, 4);
        for (const auto& b : lfo.getBinder()->getBindings())
            all.addIfNotAlreadyThere (b.paramId);
    }
    EXPECT_EQ (all.size(), 8) << all.joinIntoString (", ");
    // No unit binds a mode parameter.
    EXPECT_FALSE (all.contains ("m1_lfo_mode"));
}

TEST (KaLfo_Main, ASecondAttachReplacesTheFirst)
{
    katest::TestProcessor tp;
    KaLfo_Main lfo;
    lfo.attachToState (*tp.processor.parameterState, 0);
    lfo.attachToState (*tp.processor.parameterState, 1);
    // The second attach leaves 4 bindings, not 8, so the first attach's bindings are gone.
    EXPECT_EQ (lfo.getBinder()->getBindings().size(), 4u);

    lfo.getRateKnob().setValue (0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tp.rangeValue ("m2_lfo_rate"), 0.9f);
    // Slot 1 keeps its default of 0.5 after the knob moves.
    EXPECT_FLOAT_EQ (tp.rangeValue ("m1_lfo_rate"), 0.5f) << "slot 1 no longer follows the knob";
}
