/*
 * Tests the envelope-follower editor KaEnvF_Main and its scrolling level trace KaEnvF_SignalDisp.
 * The trace tests write levelValue and call handleAsyncUpdate directly through the Trace helper,
 * then read back the trace and fill paths. The editor tests check knob construction, the layout at
 * 346 x 226, colours that apply only after the message loop runs, and that levels are ignored
 * while the editor is disabled. Two tests use a TestProcessor: one runs audio until the engine's
 * display value moves the trace, and the other audits the parameter bindings of two units.
 */
#include "gui/modulation/KaEnvF_Main.h"
#include "support/BindingAudit.h"
#include "support/BlockRunner.h"
#include "support/GuiRender.h"
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include "engine/KaTrivex_ModManager.h"

#include <gtest/gtest.h>

namespace
{
// Runs the message loop for ms milliseconds, so async updates and timers get a chance to fire.
void pump (int ms)
{
    katest::TestProcessor::pumpMessages (ms);
}

/** A trace sized 264 x 100 whose levels are fed straight to its update. */
struct Trace
{
    KaEnvF_SignalDisp trace;

    Trace() { trace.setSize (264, 100); }

    // Calls the update synchronously, so each feed adds exactly one level without any message-loop
    // timing.
    void feed (double level)
    {
        trace.levelValue = level;
        trace.handleAsyncUpdate();
    }

    // Assumes the path has at least one element, which holds after any feed; the last point is the
    // newest level.
    [[nodiscard]] juce::Point<float> lastPoint() const
    {
        const auto elements = katest::pathElements (trace.getTracePath());
        return elements.back().points.back();
    }

    // Maps a step count onto the plot, where 128 steps span its width: 64 steps lands halfway
    // across, plot.getX() + plot.getWidth() / 2.
    [[nodiscard]] float xAt (float steps) const
    {
        const auto plot = trace.getPlotArea();
        return steps / 128.0f * plot.getWidth() + plot.getX();
    }
};
} // namespace

// A sweep holds 130 levels, steps 0 to 129, and the 131st level starts the next sweep at step 0.
TEST (KaEnvF_SignalDisp, EachLevelAddsAPointAndASweepHolds130)
{
    Trace t;
    const auto plot = t.trace.getPlotArea();

    t.feed (0.5);
    EXPECT_EQ (t.trace.getStep(), 0) << "the first level starts a sweep";
    EXPECT_FLOAT_EQ (t.lastPoint().x, t.xAt (0.0f));
    const auto first = katest::pathElements (t.trace.getTracePath());
    // The path begins a tenth of the plot width to the left of x = 0, before the first level's
    // point.
    EXPECT_FLOAT_EQ (first.front().points[0].x, -0.1f * plot.getWidth());

    for (int i = 1; i < 130; ++i)
        t.feed (0.5);
    EXPECT_EQ (t.trace.getStep(), 129);
    EXPECT_FLOAT_EQ (t.lastPoint().x, t.xAt (129.0f)) << "the 130th level lies at 129/128 of the plot width";

    t.feed (0.5);
    EXPECT_EQ (t.trace.getStep(), 0);
    EXPECT_FLOAT_EQ (t.lastPoint().x, t.xAt (0.0f)) << "the next level starts a new sweep at the left";
}

TEST (KaEnvF_SignalDisp, LevelOneRunsAlongTheTopAndZeroAlongTheBottom)
{
    const auto plotOf = [] (const Trace& t)
    { return t.trace.getPlotArea(); };

    Trace top;
    for (int i = 0; i < 10; ++i)
        top.feed (1.0);
    // Ten levels of 1.0 must sit on the plot's top edge, and ten of 0.0 on its bottom edge.
    EXPECT_FLOAT_EQ (top.lastPoint().y, plotOf (top).getY());

    Trace bottom;
    for (int i = 0; i < 10; ++i)
        bottom.feed (0.0);
    EXPECT_FLOAT_EQ (bottom.lastPoint().y, plotOf (bottom).getBottom());

    Trace text;
    // A string that does not read as a number must not break the update.
    text.trace.levelValue = "not a number";
    text.trace.handleAsyncUpdate();
    EXPECT_FLOAT_EQ (text.lastPoint().y, plotOf (text).getBottom()) << "unreadable text reads as 0";

    const auto fill = katest::pathElements (bottom.trace.getFillPath());
    // The fill closes at y = 100, the full component height, not at the plot's bottom.
    EXPECT_FLOAT_EQ (fill.back().points.back().y, 100.0f) << "the fill closes down to the bottom edge";
}

// Left open, the trace would keep every sweep since the editor opened: one more every 5.2 s.
TEST (KaEnvF_SignalDisp, ANewSweepReplacesTheOldOne)
{
    // 300 levels make 130 + 130 + 40, so the third sweep holds 40 levels when the checks run.
    Trace t;
    for (int i = 0; i < 300; ++i)
        t.feed (0.5 + 0.4 * std::sin (i * 0.1));

    // Only the latest sweep survives, so each path has a single subpath.
    EXPECT_EQ (katest::countSubPaths (t.trace.getTracePath()), 1);
    // The sweep's start (one start and two lead-in lines) and levels 261..300.
    EXPECT_EQ (katest::pathElements (t.trace.getTracePath()).size(), 3u + 40u);
    EXPECT_EQ (katest::countSubPaths (t.trace.getFillPath()), 1);
}

TEST (KaEnvF_Main, BuildsItsKnobsAsListed)
{
    struct Row
    {
        const char* caption;
        const char* tooltip;
        bool bipolar;
    };
    const Row rows[] = {
        { "HP", "HP :  sets the cutoff frequency of the highpass filter", false },
        { "LP", "LP :  sets the cutoff frequency of the lowpass filter", false },
        { "Attack", "Attack :  sets the attack time of the envelope follower", false },
        { "Release", "Release :  sets the release time of the envelope follower", false },
        { "Gain", "Gain :  sets the gain level", true },
        { "Level", "Level :  sets the output level of the envelope follower", false },
    };

    KaEnvF_Main envf;
    const juce::Colour base (0xff59bed2);
    // Rows are matched to knobs by index, so the order of rows must follow the order of getKnob.
    for (int i = 0; i < KaEnvF_Main::numKnobs; ++i)
    {
        auto& knob = envf.getKnob (i);
        EXPECT_EQ (knob.getName(), rows[i].caption);
        EXPECT_EQ (knob.getTooltip(), rows[i].tooltip);
        // Only Gain, index 4, is bipolar: it alone uses KaModule_CLAF_BiKnob and is a
        // CenterSnapSlider.
        EXPECT_EQ (dynamic_cast<KaModule_CLAF_BiKnob*> (&knob.getLookAndFeel()) != nullptr, rows[i].bipolar) << rows[i].caption;
        EXPECT_EQ (dynamic_cast<kaModulator_GuiCommon::CenterSnapSlider*> (&knob) != nullptr, rows[i].bipolar) << rows[i].caption;
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_FLOAT_EQ (knob.getRotaryParameters().startAngleRadians, 1.3f * juce::MathConstants<float>::pi);
        EXPECT_FLOAT_EQ (knob.getRotaryParameters().endAngleRadians, 2.7f * juce::MathConstants<float>::pi);
        EXPECT_EQ (knob.findColour (juce::Slider::trackColourId), base.brighter (0.2f));
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId), base.withAlpha ((juce::uint8) 0x3f));
        EXPECT_TRUE (knob.isVisible());
    }
    // A Gain drag to 0.49 snaps to the centre value, 0.5.
    EXPECT_EQ (envf.getKnob (4).snapValue (0.49, juce::Slider::absoluteDrag), 0.5);
    EXPECT_TRUE (envf.getTrace().isVisible());
    EXPECT_TRUE (envf.getTrace().isOpaque());
}

TEST (KaEnvF_Main, LaysOutTheTraceAboveACentredKnobRow)
{
    KaEnvF_Main envf;
    envf.setSize (346, 226);
    // At 346 x 226, the trace spans x 24 to 322 above a row of knobs.
    EXPECT_EQ (envf.getTraceArea(), juce::Rectangle<int> (24, 18, 298, 107));
    for (int k = 0; k < KaEnvF_Main::numKnobs; ++k)
    {
        // Knob k starts at x = 25 + 52k, so knob 5 starts at 285 and, being 35 wide, ends at 320.
        EXPECT_EQ (envf.getKnobArea (k), juce::Rectangle<int> (25 + 52 * k, 158, 35, 38)) << "knob " << k;
        EXPECT_EQ (envf.getKnob (k).getBounds(), envf.getKnobArea (k));
    }
    EXPECT_EQ (envf.getTrace().getBounds(), envf.getTraceArea());
}

TEST (KaEnvF_Main, ColoursReachKnobsAndTraceAfterTheAsyncUpdate)
{
    KaEnvF_Main envf;
    envf.setSize (346, 226);
    const juce::Colour green (0xff4ad26a);
    // setBaseColour only schedules the change, so the old colour must still be in place before the
    // pump.
    envf.setBaseColour (green);
    EXPECT_NE (envf.getKnob (0).findColour (juce::Slider::trackColourId), green.brighter (0.2f));

    pump (30);
    for (int i = 0; i < KaEnvF_Main::numKnobs; ++i)
        EXPECT_EQ (envf.getKnob (i).findColour (juce::Slider::trackColourId), green.brighter (0.2f)) << i;
    EXPECT_EQ (envf.getTrace().getBaseColour(), green);
}

TEST (KaEnvF_Main, ADisabledEditorIgnoresLevels)
{
    KaEnvF_Main envf;
    envf.setSize (346, 226);
    juce::Value level (0.0);
    envf.connectEngineValue (level);

    envf.setEnabled (false);
    level = 0.7;
    pump (30);
    // A trace that has taken no level still reports highestStep.
    EXPECT_EQ (envf.getTrace().getStep(), KaEnvF_SignalDisp::highestStep) << "no level taken";

    envf.setEnabled (true);
    level = 0.4;
    pump (30);
    // After re-enabling, the level 0.4 is taken and starts a sweep at step 0.
    EXPECT_EQ (envf.getTrace().getStep(), 0);
}

TEST (KaEnvF_Main, TheTraceFollowsARunningProcessorsFollower)
{
    katest::TestProcessor tp;
    auto* type = tp.processor.parameterState->getParameter ("m1_typ");
    // Selects type 3 for slot 1, so getEngine (0, 3) below refers to a running follower.
    type->setValueNotifyingHost (type->convertTo0to1 (3.0f)); // envelope follower

    KaEnvF_Main envf;
    envf.setSize (346, 226);
    envf.attachToState (*tp.processor.parameterState, 0);
    auto* engine = tp.processor.engine->getModManager()->getEngine (0, 3);
    ASSERT_NE (engine, nullptr);
    envf.connectEngineValue (engine->displayValue);

    // Blocks of 480 samples at 48 kHz are 10 ms each, and the signal holds four of them: 1920
    // samples, or 40 ms.
    const katest::BlockRunner runner (48000.0, 480);
    runner.prepare (tp.processor);
    auto signal = katest::Signals::make (2, 480 * 4);
    katest::Signals::sine (signal, 220.0, 48000.0, 0.8f);

    // Audio keeps coming until the engine's 40 ms timer has published a few levels.
    katest::TestProcessor::pumpMessagesUntil ([&]
                                              {
        // Each pass runs a copy of signal, so the next pass starts from the same sine whatever run
        // does to its buffer.
        auto block = signal;
        runner.run (tp.processor, block);
        // The upper bound excludes highestStep, the step a trace reports before it has taken any
        // level.
        return envf.getTrace().getStep() >= 3 && envf.getTrace().getStep() < KaEnvF_SignalDisp::highestStep; });
    EXPECT_GE (envf.getTrace().getStep(), 3) << "levels arrive from the engine";
    EXPECT_LT (envf.getTrace().getStep(), KaEnvF_SignalDisp::highestStep);
}

TEST (BindingAudit, KaEnvF_Main)
{
    katest::TestProcessor tp;
    juce::StringArray all;
    for (int unit = 0; unit < 2; ++unit)
    {
        KaEnvF_Main envf;
        // Each unit is audited on its own; 6 is passed with the binder to the audit macro.
        envf.attachToState (*tp.processor.parameterState, unit);
        ASSERT_NE (envf.getBinder(), nullptr);
        KATEST_EXPECT_CLEAN_AUDIT (*envf.getBinder(), tp.processor, 6);
        for (const auto& b : envf.getBinder()->getBindings())
            all.addIfNotAlreadyThere (b.paramId);
    }
    // Six distinct ids per unit across two units make 12, so the units share no parameter id.
    EXPECT_EQ (all.size(), 12) << all.joinIntoString (", ");
    EXPECT_TRUE (all.contains ("m1_envf_hp"));
    EXPECT_TRUE (all.contains ("m2_envf_lev"));
}
