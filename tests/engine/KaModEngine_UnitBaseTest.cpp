/*
 * Tests the shared logic of KaModEngine_UnitBase: the static tempo-sync rate helpers, the Phasor,
 * the step-order tables and getNextStepIndex, plus the KaMod_StepSwing map. It also tests how a
 * display value crosses from the processing call to the message thread. BareSource is the smallest
 * subclass that can run process, so the base's behaviour is what gets measured. Several cases take
 * their numbers at 120 BPM, where one bar lasts 2 s.
 */
#include "engine/KaModEngine_UnitBase.h"
#include "engine/KaMod_StepSwing.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// The smallest concrete source: the base's own logic is what is under test.
class BareSource : public KaModEngine_UnitBase
{
public:
    BareSource()
        : KaModEngine_UnitBase (0)
    {
        // Builds the ping-pong and wrap tables that the step-order and next-step tests read.
        makeStepOrderTables();
    }
    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; }
    void process (float* out, const Context&, bool, float, int numSamples) noexcept override
    {
        juce::FloatVectorOperations::fill (out, 0.0f, numSamples);
        // The exchange takes the flag, so at most one value is published each time the flag is
        // set. The test below shows that the flag starts set and that each timer tick sets it
        // again.
        if (publishFlag.exchange (false))
            storeDisplayValue (nextDisplay);
    }
    void parameterChanged (const juce::String&, float) override {}

    double nextDisplay = 0.0;
};

struct SyncCase
{
    float value;
    float hz;
    const char* label;
};

TEST (KaModEngine_UnitBase, SyncRatesFollowTheDivisionTable)
{
    // The value picks row value × 26, truncated toward zero, from rows 0 to 26. For example,
    // 0.0769 × 26 = 1.9994 selects row 1, -0.02 truncates to row 0, and -1/26 and 27/26 fall
    // outside the table and give 0 Hz.
    const SyncCase cases[] = {
        { 0.0f, 1.0f / 32.0f, "16/1" },
        { 0.0769f, 1.0f / 16.0f, "8/1 just below 2/26" },
        { 3.5f / 26.0f, 0.25f * 0.67f, "2/1D uses 0.67, not 2/3" },
        { 0.5f, 1.5f, "1/2T" },
        { 14.5f / 26.0f, 2.0f, "1/4" },
        { 0.9999f, 24.0f, "1/32T" },
        { 1.0f, 32.0f, "1/64" },
        { -0.02f, 1.0f / 32.0f, "between -1/26 and 0 still the first row" },
        { -1.0f / 26.0f, 0.0f, "below the table" },
        { 27.0f / 26.0f, 0.0f, "above the table" },
    };

    // The tolerance is relative, so the rows outside the table must give exactly 0.
    for (const auto& c : cases)
        EXPECT_NEAR (KaModEngine_UnitBase::syncRateHz (c.value, 120.0f), c.hz, c.hz * 1.0e-5f) << c.label;
}

TEST (KaModEngine_UnitBase, StepDivisionIncrementsLastOneDivision)
{
    // At 120 BPM a bar lasts 2 s; one cycle of the increment is one division.
    const double rate = 48000.0;
    const struct
    {
        int division;
        // Here division 0 is the fastest rate (32 Hz) and division 27 the slowest (one cycle per
        // 64 s), and the increment is the rate divided by the sample rate.
        double hz;
    } cases[] = { { 0, 32.0 }, { 1, 16.0 * 1.5 }, { 6, 8.0 }, { 12, 2.0 }, { 14, 2.0 * 0.67 }, { 18, 0.5 }, { 27, 1.0 / 64.0 } };

    for (const auto& c : cases)
        EXPECT_NEAR (KaModEngine_UnitBase::divisionIncrement (c.division, 120.0f, rate), c.hz / rate, c.hz / rate * 1.0e-5)
            << "D" << c.division;

    EXPECT_EQ (KaModEngine_UnitBase::divisionIncrement (28, 120.0f, rate), 0.0f);
    EXPECT_EQ (KaModEngine_UnitBase::divisionIncrement (6, 120.0f, 0.0), 1.0e-7f) << "a rate of 0 gives no usable increment";
}

TEST (KaModEngine_UnitBase, PhasorRatesFreeAndSynced)
{
    BareSource source;
    source.prepare ({ 48000.0, 512, 1 });
    KaModEngine_UnitBase::Phasor phasor;
    // The phasor reads the sample rate that its owner stored in prepare.
    phasor.owner = &source;

    phasor.updateRate();
    // With the default rate value of 0.5 and an unsynced phasor, the rate is 0.01 × 2000^0.5 ≈
    // 0.447 Hz. samplesPerBeat 24000 matches 120 BPM at 48 kHz.
    EXPECT_NEAR (phasor.increment, 0.4472136 / 48000.0, 1.0e-10) << "free rate 0.01 * 2000^0.5 Hz";
    EXPECT_NEAR (phasor.samplesPerBeat, 24000.0f, 0.01f);

    phasor.synced = true;
    phasor.bpm = 5.0f;
    phasor.updateRate();
    // samplesPerBeat clamps the tempo to at least 10 BPM, giving 288000 samples, while the
    // increment below still uses the stored 5 BPM.
    EXPECT_NEAR (phasor.samplesPerBeat, 48000.0f * 60.0f / 10.0f, 0.1f) << "samples per beat use at least 10 BPM";
    EXPECT_NEAR (phasor.increment, KaModEngine_UnitBase::syncRateHz (0.5f, 5.0f) / 48000.0f, 1.0e-12f) << "the rate uses the tempo as stored";

    phasor.phase = 0.3f;
    phasor.rateValue = 2.0f; // outside the table: 0 Hz
    phasor.updateRate();
    EXPECT_EQ (phasor.increment, 0.0f);
    // A rate change sets only the increment and leaves the phase where it was.
    EXPECT_EQ (phasor.phase, 0.3f);
}

TEST (KaModEngine_UnitBase, StepOrderTablesHoldPingPongOrders)
{
    BareSource source;
    const std::vector<int> pingPong4 (source.pingPongOrders[3].begin(), source.pingPongOrders[3].begin() + 6);
    const std::vector<int> repeat4 (source.pingPongRepeatOrders[3].begin(), source.pingPongRepeatOrders[3].begin() + 8);
    EXPECT_EQ (pingPong4, (std::vector<int>{ 0, 1, 2, 3, 2, 1 }));
    EXPECT_EQ (repeat4, (std::vector<int>{ 0, 1, 2, 3, 3, 2, 1, 0 }));
    EXPECT_EQ (source.pingPongRepeatOrders[0][1], 0);
    // 37 wraps to 37 - 32 = 5, so the wrap table reduces step positions modulo 16.
    EXPECT_EQ (source.stepWrap[37], 5);
}

TEST (KaModEngine_UnitBase, NextStepIndexByDirection)
{
    const struct
    {
        int mode, offset, length;
        std::vector<int> expected;
        const char* label;
    } cases[] = {
        { 0, 2, 4, { 2, 3, 4, 5, 2, 3 }, "forward" },
        { 1, 2, 4, { 5, 4, 3, 2, 5, 4 }, "backward" },
        { 2, 0, 4, { 0, 1, 2, 3, 2, 1, 0, 1 }, "ping-pong" },
        { 3, 0, 4, { 0, 1, 2, 3, 3, 2, 1, 0 }, "ping-pong repeating the ends" },
        { 0, 15, 16, { 15, 0, 1, 2 }, "forward wraps past 15" },
        { 1, 4, 4, { 7, 6, 5, 4, 7 }, "backward in a window" },
    };

    BareSource source;
    for (const auto& c : cases)
        for (int i = 0; i < (int) c.expected.size(); ++i)
        {
            int counter = i;
            EXPECT_EQ (source.getNextStepIndex (counter, c.mode, c.offset, c.length, 0), c.expected[(size_t) i]) << c.label << " counter " << i;
            // getNextStepIndex writes its result back into the counter, and the result lands
            // inside the window that starts at the offset and wraps past 15.
            EXPECT_EQ (counter, c.expected[(size_t) i]) << c.label << ": the result is written back";
        }
}

TEST (KaModEngine_UnitBase, LengthOneAndRandomModesStayInTheWindow)
{
    BareSource source;
    source.setRandomSeedForTesting (7);

    for (int mode = 0; mode < 6; ++mode)
    {
        int counter = 9;
        // With length 1 every mode returns the offset, whatever the counter holds.
        EXPECT_EQ (source.getNextStepIndex (counter, mode, 6, 1, 0), 6) << "length 1, mode " << mode;
    }

    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
    {
        int counter = i;
        seen.insert (source.getNextStepIndex (counter, 4, 14, 5, 0));
    }
    // Mode 4 with offset 14 and length 5 spans 14, 15, 0, 1 and 2. Over 400 calls it must reach
    // each of them and nothing else.
    EXPECT_EQ (seen, (std::set<int>{ 14, 15, 0, 1, 2 })) << "random steps cover the wrapped window and nothing else";

    for (int i = 0; i < 50; ++i)
    {
        int counter = 0;
        EXPECT_EQ (source.getNextStepIndex (counter, 5, 0, 3, 0), 1) << "random walk reflects at the lower edge";
        // Mode 5 moves one step at a time. From position 0 or 2 of a three-step window, both edges
        // reflect it back to 1.
        EXPECT_EQ (source.getNextStepIndex (counter, 5, 0, 3, 2), 1) << "... and at the upper edge";
    }
}

TEST (KaModEngine_UnitBase, SwingMapLengthensTheFirstStepOfEachPair)
{
    KaMod_StepSwing swing;
    swing.ratio = 1.0f;
    swing.rebuild();
    for (int i = 0; i <= 100; ++i)
        EXPECT_NEAR (swing.map ((float) i / 100.0f), (float) i / 100.0f, 1.0e-5f) << "ratio 1 is the identity";
    // table[128] must repeat table[0].
    EXPECT_EQ (swing.table[128], swing.table[0]);

    // Ratio 1.5: the first step of a pair lasts 1.5 / 2 of the pair, so the map reaches the pair's
    // middle (step 1 of 16) at 0.75 of the pair's length (1.5 / 16 of the cycle).
    swing.ratio = 1.5f;
    swing.rebuild();
    EXPECT_NEAR (swing.map (1.5f / 16.0f), 1.0f / 16.0f, 2.0e-3f);
    // The pair boundary at 2/16 maps to itself, so swing only moves points inside a pair.
    EXPECT_NEAR (swing.map (2.0f / 16.0f), 2.0f / 16.0f, 2.0e-3f);
    // The second half of the cycle repeats the map: 0.75/16 into a pair is 0.375 of the pair,
    // which lies halfway through the longer first step and maps to 0.5/16.
    EXPECT_NEAR (swing.map (0.5f + 0.75f / 16.0f), 0.5f + 0.5f / 16.0f, 2.0e-3f);
}

TEST (KaModEngine_UnitBase, DisplayValueCrossesToTheMessageThreadOncePerTick)
{
    BareSource source;
    source.prepare ({ 48000.0, 64, 1 });
    juce::AudioBuffer<float> buffer (1, 64);
    juce::dsp::AudioBlock<float> block (buffer);
    const KaModEngine_UnitBase::Context context (block);

    int notifications = 0;
    struct Counter : juce::Value::Listener
    {
        explicit Counter (int& n)
            : count (n)
        {
        }
        void valueChanged (juce::Value&) override { ++count; }
        int& count;
    } listener (notifications);
    source.displayValue.addListener (&listener);

    // The first block publishes without waiting for a tick; the value reaches the juce::Value only
    // when the timer copies it on the message thread.
    source.nextDisplay = 0.25;
    source.process (buffer.getWritePointer (0), context, false, 0.0f, 64);
    // The value is held by the base until a timer tick, so the juce::Value is still void.
    EXPECT_TRUE (source.displayValue.getValue().isVoid());
    source.nextDisplay = 0.5;
    // The flag was taken by the first block, so 0.5 is not published.
    source.process (buffer.getWritePointer (0), context, false, 0.0f, 64);
    source.timerCallback();
    EXPECT_DOUBLE_EQ ((double) source.displayValue.getValue(), 0.25);
    // Lets the juce::Value listeners, which are notified asynchronously, receive the first change.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // One block after the tick publishes again; a second tick with nothing new changes nothing.
    source.process (buffer.getWritePointer (0), context, false, 0.0f, 64);
    source.nextDisplay = 0.75;
    // The tick set the flag, so the previous call published 0.5, and this call, now with 0.75,
    // publishes nothing.
    source.process (buffer.getWritePointer (0), context, false, 0.0f, 64);
    source.timerCallback();
    EXPECT_DOUBLE_EQ ((double) source.displayValue.getValue(), 0.5);
    source.timerCallback();
    EXPECT_DOUBLE_EQ ((double) source.displayValue.getValue(), 0.5);
    EXPECT_DOUBLE_EQ ((double) source.getDisplayValue().getValue(), 0.5) << "getDisplayValue shares the same value";

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // One notification each for 0.25 and 0.5. The idle second tick caused none.
    EXPECT_EQ (notifications, 2);
    source.displayValue.removeListener (&listener);
}
} // namespace
