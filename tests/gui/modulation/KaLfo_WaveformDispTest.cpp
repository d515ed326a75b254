/*
 * Tests KaLfo_WaveformDisp, which draws an LFO wave shape and a dot placed from a table of markers
 * per wave, indexed 0 to 511. Display sizes the widget to 200 x 100, selects a shape and feeds
 * phases straight to handleAsyncUpdate. tableEntry scales a table's 0..1 marker coordinates by
 * that size, so a dot position can be compared with a table entry directly. The tests cover table
 * indexing and holding out-of-range phases, each table's own margins, the random wave's level
 * line, empty sizes, the disabled state, and how much of the widget is marked for redrawing.
 */
#include "gui/modulation/KaLfo_WaveformDisp.h"
#include "support/GuiRender.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float W = 200.0f, H = 100.0f;

struct Display
{
    KaLfo_WaveformDisp disp;

    explicit Display (int shape)
    {
        disp.setSize ((int) W, (int) H);
        disp.showShape (shape);
    }

    /** Shows `phase` (as the engine's value) and returns the dot centre. */
    juce::Point<float> dotFor (const juce::var& phase)
    {
        // The phase is a var because the engine may send it as text or as a number.
        disp.phaseValue = phase;
        disp.handleAsyncUpdate();
        return disp.getDotCentre();
    }

    juce::Point<float> tableEntry (int wave, int index) const
    {
        // The markers are fractions of the widget's size, so they are scaled by W and H.
        return { W * disp.getMarkerX (wave, index), H * disp.getMarkerY (wave, index) };
    }
};
} // namespace

TEST (KaLfo_WaveformDisp, PhaseIndexesTheDotTable)
{
    for (int wave = 0; wave < KaLfo_WaveformDisp::numTableWaves; ++wave)
    {
        Display d (wave);
        // Phase 0.5 lands on entry 255, one below the halfway point 255.5.
        const std::pair<double, int> cases[] = { { 0.0, 0 }, { 0.5, 255 }, { 1.0, 511 } };
        for (const auto& [phase, entry] : cases)
            EXPECT_EQ (d.dotFor (phase), d.tableEntry (wave, entry)) << "wave " << wave << ", phase " << phase;
    }
}

// The engine's value arrives as text; a value outside 0..1 or not finite must not index past the table.
TEST (KaLfo_WaveformDisp, PhaseOutsideZeroToOneOrNotFiniteIsHeldInTheTable)
{
    Display d (1);
    // Above 1 goes to 511 and below 0 goes to 0. Infinity also goes to 0, like NaN, not to 511.
    const std::pair<juce::var, int> cases[] = {
        { "1.5", 511 },
        { "-0.2", 0 },
        { "nan", 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { std::numeric_limits<double>::infinity(), 0 },
        { 7.0, 511 },
    };
    for (const auto& [phase, entry] : cases)
        EXPECT_EQ (d.dotFor (phase), d.tableEntry (1, entry)) << "phase " << phase.toString();
}

TEST (KaLfo_WaveformDisp, TablesKeepTheirOwnMargins)
{
    Display d (4);
    EXPECT_FLOAT_EQ (d.dotFor (0.0).y, 0.935f * H) << "the UpC1 dot starts at 0.865 + 0.07";
    const auto path = katest::pathElements (d.disp.getWavePath());
    ASSERT_FALSE (path.empty());
    EXPECT_FLOAT_EQ (path.front().points[0].y, 0.93f * H) << "while its curve starts at 0.93";

    EXPECT_NEAR (d.disp.getMarkerY (1, 255), 0.067f, 0.001f);
    // Entry 255 of wave 1 is 0.07 - 0.86 / 255.5, about 0.0666, and entry 256 is exactly 0.07.
    EXPECT_FLOAT_EQ (d.disp.getMarkerY (1, 255), 0.07f - 0.86f / 255.5f);
    EXPECT_FLOAT_EQ (d.disp.getMarkerY (1, 256), 0.07f);
    EXPECT_NEAR (d.disp.getMarkerY (1, 511), 0.928f, 0.001f);
    // Wave 5 starts at the height where wave 4 ends.
    EXPECT_FLOAT_EQ (d.disp.getMarkerY (5, 0), d.disp.getMarkerY (4, 511));
    EXPECT_FLOAT_EQ (d.disp.getMarkerX (0, 511), 0.97f);
}

TEST (KaLfo_WaveformDisp, RandomWaveDrawsALevelLine)
{
    Display d (KaLfo_WaveformDisp::randomWave);

    auto dot = d.dotFor (0.25);
    auto line = katest::pathElements (d.disp.getWavePath());
    // The random wave is a single line: a start point and one line segment.
    ASSERT_EQ (line.size(), 2u);
    EXPECT_FLOAT_EQ (line[0].points[0].y, H) << "no level connected: level 0, the bottom edge";
    // On the random wave the dot's x is the phase times the width, 0.25 × 200 = 50.
    EXPECT_FLOAT_EQ (dot.x, 0.25f * W);

    juce::Value level (0.8);
    // A level of 0.8 puts the line at (1 - 0.8) × 100 = 20 px from the top, across the full width.
    d.disp.levelValue.referTo (level);
    dot = d.dotFor (0.5);
    line = katest::pathElements (d.disp.getWavePath());
    ASSERT_EQ (line.size(), 2u);
    EXPECT_FLOAT_EQ (line[0].points[0].y, (1.0f - 0.8f) * H);
    EXPECT_FLOAT_EQ (line[1].points[0].x, W);
    EXPECT_FLOAT_EQ (dot.y, (1.0f - 0.8f) * H);
}

TEST (KaLfo_WaveformDisp, AnEmptyDisplayKeepsUnitSizes)
{
    KaLfo_WaveformDisp disp;
    disp.setSize (10, 10);
    disp.setSize (0, 0);
    // At zero size, the dot radius and stroke width fall back to 1.
    EXPECT_EQ (disp.getDotRadius(), 1.0f);
    EXPECT_EQ (disp.getStrokeWidth(), 1.0f);

    disp.setSize (200, 100);
    // At 200 x 100 they become 3 and 1.5.
    EXPECT_FLOAT_EQ (disp.getDotRadius(), 3.0f);
    EXPECT_FLOAT_EQ (disp.getStrokeWidth(), 1.5f);
}

TEST (KaLfo_WaveformDisp, ADisabledDisplayStopsFollowingThePhase)
{
    juce::Component parent;
    KaLfo_WaveformDisp disp;
    parent.addAndMakeVisible (disp);
    disp.setSize (200, 100);
    juce::Value phase (0.0);
    disp.phaseValue.referTo (phase);
    // referTo only shares the value; the display follows phase changes only once it is added as a
    // listener.
    disp.phaseValue.addListener (&disp);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    const auto before = disp.getDotCentre();

    // Disabling the parent disables the display too, so phase 0.5 must leave the dot in place.
    parent.setEnabled (false);
    phase = 0.5;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (disp.getDotCentre(), before);

    parent.setEnabled (true);
    phase = 0.6;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_NE (disp.getDotCentre(), before);
}

namespace
{
/** Stands in for a component's cached image and keeps what was marked for redrawing. */
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // A full invalidate is recorded as a rectangle larger than any tested widget.
        area = { 0, 0, 100000, 100000 };
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& a) override
    {
        // Areas are unioned, so one test step records every region marked during it.
        area = area.getUnion (a);
        return false;
    }
    void releaseResources() override {}

    juce::Rectangle<int> area;
};
} // namespace

// The phase moves while audio runs, many times a second with the editor idle: only the old and the
// new dot are redrawn. A new wave is redrawn whole.
TEST (KaLfo_WaveformDisp, APhaseStepRedrawsOnlyTheDot)
{
    Display d (0);
    d.disp.setVisible (true);
    d.dotFor (0.2);
    const auto before = d.disp.getDotCentre();
    auto* recorder = new RepaintRecorder();
    // From here the component owns recorder and deletes it when the image is replaced at the end
    // of the test.
    d.disp.setCachedComponentImage (recorder);
    recorder->area = {}; // installing it marks everything

    const auto after = d.dotFor (0.25);
    const auto& area = recorder->area;
    EXPECT_TRUE (area.toFloat().contains (before)) << area.toString();
    EXPECT_TRUE (area.toFloat().contains (after)) << area.toString();
    // The redrawn area must stay under a quarter of the widget, 5000 px² at 200 x 100, while still
    // holding both dot positions.
    EXPECT_LT ((juce::int64) area.getWidth() * area.getHeight(), (juce::int64) (W * H) / 4) << area.toString();

    recorder->area = {};
    d.disp.showShape (3);
    // A new shape marks the whole widget.
    EXPECT_TRUE (recorder->area.contains (d.disp.getLocalBounds())) << recorder->area.toString();

    recorder->area = {};
    d.disp.showShape (KaLfo_WaveformDisp::randomWave);
    d.dotFor (0.5);
    // On the random wave a phase step moves the level line as well, so the whole widget is marked.
    EXPECT_TRUE (recorder->area.contains (d.disp.getLocalBounds())) << "the level line moves too";
    d.disp.setCachedComponentImage (nullptr);
}
