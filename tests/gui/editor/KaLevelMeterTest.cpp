/*
 * Tests KaMeter, one bar of the level meter, and KaLevelMeterUnit, which lays out two bars. feed
 * hands a bar samples and runs its analysis at once, which sets the held peak; timerCallback then
 * turns that peak into a count of lit segments and decays it. The last test runs the unit's own
 * meter thread and timers together, then stops the timers to check one final feed.
 */
#include "gui/editor/KaLevelMeterUnit.h"
#include "support/GuiRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** Feeds a bar one block and runs its analysis here instead of on a meter thread. */
void feed (KaMeter& meter, const std::vector<float>& block)
{
    meter.setSamples (block.data(), (int) block.size());
    meter.useTimeSlice();
}

std::vector<float> constant (int numSamples, float value)
{
    return std::vector<float> ((size_t) numSamples, value);
}

float dbToGain (float dB)
{
    return std::pow (10.0f, dB / 20.0f);
}
} // namespace

TEST (KaMeter, LitSegmentsFollowTheHeldPeak)
{
    struct Case
    {
        const char* what;
        float peak;
        int lit;
    };
    // Two segments per 6 dB: 0 dB lights 14, -6 dB lights 12, +6 dB lights 16 and +12 dB lights
    // 18; negative samples count by magnitude.
    const Case cases[]{
        { "0 dB", 1.0f, 14 },
        { "+6 dB", 2.0f, 16 },
        { "-6 dB", 0.5f, 12 },
        { "-42 dB", dbToGain (-42.0f), 0 },
        { "+12 dB, not clamped above", 4.0f, 18 },
        { "silence", 0.0f, 0 },
        { "-1.0, by magnitude", -1.0f, 14 },
        { "-0.5, by magnitude", -0.5f, 12 },
    };

    for (const auto& c : cases)
    {
        KaMeter meter;
        // Exactly one window's length, so one feed commits its peak.
        feed (meter, constant (KaMeter::peakWindowLength, c.peak));
        EXPECT_FLOAT_EQ (meter.getHeldPeak(), std::abs (c.peak)) << c.what;
        meter.timerCallback();
        EXPECT_EQ (meter.getLitCount(), c.lit) << c.what;
    }
}

TEST (KaMeter, ABlockPeakingBelowZeroLightsTheMeter)
{
    KaMeter meter;
    auto block = constant (KaMeter::peakWindowLength, 0.0f);
    // A single -1.0 sample is enough: the peak is the largest magnitude, so the meter lights as
    // for 0 dB.
    block[40] = -1.0f;
    block[41] = 0.25f;
    feed (meter, block);
    meter.timerCallback();
    EXPECT_EQ (meter.getLitCount(), 14);
}

TEST (KaMeter, HundredSampleFeedsCommitWhenTheCountPassesAWindow)
{
    KaMeter meter;
    std::vector<int> commits;
    // Calls 1, 5 and 10 leave the held peak unchanged; since each call is louder, any other commit
    // shows as a change.
    for (int call = 1; call <= 11; ++call)
    {
        // Each call louder than the last, so every commit changes the held peak.
        const auto before = meter.getHeldPeak();
        feed (meter, constant (100, 0.05f * (float) call));
        if (meter.getHeldPeak() != before)
            commits.push_back (call);
    }
    EXPECT_EQ (commits, (std::vector<int>{ 2, 3, 4, 6, 7, 8, 9, 11 }));
}

TEST (KaMeter, FallsAboutTwoSegmentsPerTenTicks)
{
    KaMeter meter;
    feed (meter, constant (KaMeter::peakWindowLength, 1.0f));
    meter.timerCallback();
    EXPECT_EQ (meter.getLitCount(), 14);
    // Each tick multiplies the held peak by 0.93, about -0.63 dB, so eleven ticks give 0.93^11.
    for (int tick = 0; tick < 10; ++tick)
        meter.timerCallback();
    EXPECT_NEAR (meter.getHeldPeak(), std::pow (0.93f, 11.0f), 1e-6f);
    EXPECT_EQ (meter.getLitCount(), 12) << "0.93^10 is about -6.3 dB";
}

TEST (KaMeter, UsesOnlyTheFirst512SamplesOfALongerFeed)
{
    KaMeter meter;
    auto block = constant (1000, 0.0f);
    // The one loud sample lies past the 512 used, so nothing lights.
    block[600] = 1.0f;
    feed (meter, block);
    EXPECT_EQ (meter.getCapacity(), 512);
    meter.timerCallback();
    EXPECT_EQ (meter.getLitCount(), 0);
}

TEST (KaMeter, DrawsTheLitSegmentsFromTheBottom)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    struct Case
    {
        float peak;
        int lit;
    };
    for (const auto& c : { Case{ 0.0f, 0 }, Case{ 0.5f, 12 }, Case{ 4.0f, 18 } })
    {
        KaMeter meter;
        meter.setBounds (0, 0, 20, 65); // segments 4 px high
        feed (meter, constant (KaMeter::peakWindowLength, c.peak));
        meter.timerCallback();
        const auto image = katest::renderComponent (meter);

        const auto segmentCentre = [] (int i)
        { return (int) (64.0f - ((float) i - 0.5f) * 4.0f); };
        for (int i = 1; i <= KaMeter::numSegments; ++i)
        {
            // Unlit segments are 0xff121212; lit ones use the bottom colour for segments 1 to 10,
            // the middle for 11 to 14 and the top above that.
            const auto expected = i > c.lit ? juce::Colour (0xff121212)
                                  : i <= 10 ? meter.getBottomColour()
                                  : i <= 14 ? meter.getMiddleColour()
                                            : meter.getTopColour();
            EXPECT_TRUE (katest::coloursNear (katest::pixelAt (image, 10, segmentCentre (i)), expected))
                << "peak " << c.peak << ", segment " << i;
        }
    }
}

TEST (KaLevelMeterUnit, LaysOutTwoBarsAndColoursThemFromTheBase)
{
    KaLevelMeterUnit unit;
    unit.setSize (72, 73);
    // In 72 x 73 each bar is 33 x 71, inset 1 px from the edges with 4 px between them (x 34 to
    // 38).
    EXPECT_EQ (unit.getLeftMeter().getBounds(), juce::Rectangle<int> (1, 1, 33, 71));
    EXPECT_EQ (unit.getRightMeter().getBounds(), juce::Rectangle<int> (38, 1, 33, 71));

    const juce::Colour base (0x80408020);
    unit.setBaseColour (base);
    for (auto* meter : { &unit.getLeftMeter(), &unit.getRightMeter() })
    {
        EXPECT_EQ (meter->getBottomColour(), katest::designDarker (base, 0.55f));
        EXPECT_EQ (meter->getMiddleColour(), katest::designBrighter (base, 0.1f));
        EXPECT_EQ (meter->getTopColour(), katest::designBrighter (base, 0.99f));
    }

    EXPECT_EQ (unit.getMeterThread().getThreadName(), "Meter Thread");
    EXPECT_TRUE (unit.getMeterThread().isThreadRunning());
    for (auto* meter : { &unit.getLeftMeter(), &unit.getRightMeter() })
        EXPECT_EQ (meter->getTimerInterval(), 30);
    // Both start true, so a false result comes from the call.
    bool self = true, children = true;
    unit.getLeftMeter().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "clicks fall through to the unit";
}

// Run under ThreadSanitizer as well: the feed, the analysis on the meter thread and the timers'
// decay and repaint all touch the same bars.
TEST (KaLevelMeterUnit, FeedWhileTheThreadAnalysesAndTheBarsRepaint)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    for (int round = 0; round < 3; ++round)
    {
        KaLevelMeterUnit unit;
        unit.setSize (72, 73);
        juce::Random random (round);
        std::vector<float> block (400);

        const auto until = juce::Time::getMillisecondCounter() + 300;
        while (juce::Time::getMillisecondCounter() < until)
        {
            for (auto& s : block)
                s = 0.5f * (random.nextFloat() < 0.5f ? -1.0f : 1.0f);
            unit.getLeftMeter().setSamples (block.data(), (int) block.size());
            // Both bars peak at magnitude 0.5: the left alternates ±0.5 at random, the right is
            // filled with -0.5.
            unit.getRightMeter().fill (-0.5f);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
            juce::ignoreUnused (katest::renderComponent (unit));
        }

        // With the timers stopped, the last feed reaches the display exactly once analysed.
        for (auto* meter : { &unit.getLeftMeter(), &unit.getRightMeter() })
            meter->stopTimer();
        unit.getLeftMeter().setSamples (block.data(), (int) block.size());
        unit.getRightMeter().fill (-0.5f);
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;
        // Waits up to 2 s for the meter thread to analyse the last feed; with the timers stopped,
        // no decay moves the peak off 0.5.
        while ((unit.getLeftMeter().getHeldPeak() != 0.5f || unit.getRightMeter().getHeldPeak() != 0.5f)
               && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);
        for (auto* meter : { &unit.getLeftMeter(), &unit.getRightMeter() })
            meter->timerCallback();
        // One tick at a 0.5 peak, about -6 dB, lights 12 as in the first test.
        EXPECT_EQ (unit.getLeftMeter().getLitCount(), 12) << "round " << round;
        EXPECT_EQ (unit.getRightMeter().getLitCount(), 12) << "round " << round;
    }
}
