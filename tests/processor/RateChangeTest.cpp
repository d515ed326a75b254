#include "support/Measure.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A host that changes the rate under a running instance: 44.1 kHz, 192 kHz, 8 kHz, 48 kHz. Every
// segment must sound as a fresh instance prepared at that rate sounds: nothing derived from an
// earlier rate (positions, taps, coefficients, ramp lengths) may survive a preparation.
constexpr double rates[] = { 44100.0, 192000.0, 8000.0, 48000.0 };
constexpr int hostBlock = 256;
constexpr double segmentSeconds = 0.6, measuredFrom = 0.3; // the slots' fade after preparation lasts 0.256 s

struct Setting
{
    int filterMode;
    int fxType; // -1: both slots off
};

std::vector<Setting> settings()
{
    std::vector<Setting> all;
    for (int mode = 0; mode < 5; ++mode)
        all.push_back ({ mode, -1 });
    for (int type = 0; type < 18; ++type)
        all.push_back ({ 0, type });
    return all;
}

struct Levels
{
    double left = 0.0, right = 0.0;
};

class RateChangeRig
{
public:
    explicit RateChangeRig (const Setting& s)
    {
        set ("filt_mode", (float) s.filterMode);
        if (s.fxType >= 0)
        {
            set ("fx1_typ", (float) s.fxType);
            set ("fx1_mix", 1.0f);
            set ("fx1_on", 1.0f);
        }
    }

    /** Prepares at `rate` and returns the level of the later part of a noise segment. */
    Levels segment (double rate, bool releaseFirst)
    {
        auto& processor = fixture.processor;
        if (releaseFirst)
            processor.releaseResources();
        processor.setRateAndBufferSizeDetails (rate, hostBlock);
        processor.prepareToPlay (rate, hostBlock);

        // One sample over, so that a segment ends between the LFO updates of the modulation effects
        // and the next one starts with taps left from the old rate.
        const int length = (int) (segmentSeconds * rate) + 1, from = (int) (measuredFrom * rate);
        juce::AudioBuffer<float> out (2, length), block (2, hostBlock);
        juce::MidiBuffer midi;
        juce::Random random (4321); // the same noise in every segment
        for (int start = 0; start < length; start += hostBlock)
        {
            const int n = juce::jmin (hostBlock, length - start);
            block.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, 0.5f * random.nextFloat() - 0.25f);
            processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, n);
        }
        return { katest::Measure::rms (out, 0, from), katest::Measure::rms (out, 1, from) };
    }

private:
    void set (const juce::String& id, float rangeValue)
    {
        auto* param = fixture.processor.parameterState->getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (rangeValue));
    }

    katest::TestProcessor fixture;
};

class RateChangeTest : public testing::TestWithParam<Setting>
{
};

TEST_P (RateChangeTest, EachSegmentSoundsAsAFreshInstanceAtItsRate)
{
    const auto setting = GetParam();
    const auto what = "mode " + juce::String (setting.filterMode) + ", fx type " + juce::String (setting.fxType);

    Levels fresh[std::size (rates)];
    for (size_t r = 0; r < std::size (rates); ++r)
        fresh[r] = RateChangeRig (setting).segment (rates[r], false);

    for (const bool release : { false, true })
    {
        RateChangeRig changed (setting);
        for (size_t r = 0; r < std::size (rates); ++r)
        {
            const auto levels = changed.segment (rates[r], release);
            const auto where = what + " at " + juce::String (rates[r]) + " Hz" + (release ? " after releaseResources" : "");
            ASSERT_GT (fresh[r].left, 1.0e-4) << where;
            EXPECT_NEAR (katest::Measure::toDb (levels.left / fresh[r].left), 0.0, 0.1) << where << ", left";
            EXPECT_NEAR (katest::Measure::toDb (levels.right / fresh[r].right), 0.0, 0.1) << where << ", right";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryFilterModeAndEffectType, RateChangeTest, testing::ValuesIn (settings()), [] (const auto& test)
                          { return test.param.fxType < 0 ? "mode" + std::to_string (test.param.filterMode)
                                                         : "fx" + std::to_string (test.param.fxType); });
} // namespace
