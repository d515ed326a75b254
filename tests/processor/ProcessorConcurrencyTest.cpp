#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Host automation moving every parameter (crossover switches included) while blocks run: on the
// audio thread itself, and from a second thread. Built with -fsanitize=thread this is also the
// race check of the processor and everything below it.
class ProcessorConcurrencyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        for (const auto& id : processor.paramIds)
            params.push_back (processor.parameterState->getParameter (id));
    }

    void moveParameters (juce::Random& random, int count)
    {
        for (int k = 0; k < count; ++k)
            params[(size_t) random.nextInt ((int) params.size())]->setValueNotifyingHost (random.nextFloat());
    }

    katest::TestProcessor fixture;
    KatrivexAudioProcessor& processor = fixture.processor;
    std::vector<juce::RangedAudioParameter*> params;
    juce::MidiBuffer midi;
};

TEST_F (ProcessorConcurrencyTest, AutomationOnTheAudioThreadAllocatesNothing)
{
    // VST3 and LV2 hosts deliver automation on the audio thread, which is never the message thread.
    std::size_t allocations = 1;
    bool finite = true;
    std::thread audio ([&]
                       {
        auto buffer = katest::Signals::make (2, 256);
        juce::Random random (11);
        processor.processBlock (buffer, midi);

        const katest::AllocationCounter counter;
        for (int b = 0; b < 400; ++b)
        {
            moveParameters (random, 6);
            params[(size_t) (64 + b % 2)]->setValueNotifyingHost ((float) (b % 3 == 0)); // crossover switches
            katest::Signals::noise (buffer, 0.5f, b);
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
        }
        allocations = counter.count(); });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (finite);
}

TEST_F (ProcessorConcurrencyTest, AutomationFromAnotherThreadWhileBlocksRun)
{
    std::atomic<bool> running{ true };
    std::thread automation ([&]
                            {
        juce::Random random (12);
        while (running)
            moveParameters (random, 1); });

    auto buffer = katest::Signals::make (2, 256);
    for (int b = 0; b < 1500; ++b)
    {
        katest::Signals::noise (buffer, 0.5f, b);
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_LE (buffer.getMagnitude (ch, 0, 256), 24.0f);
    }

    running = false;
    automation.join();

    // The deferred interlock settles on the message thread.
    const auto soloed = [this]
    {
        int count = 0;
        for (int band = 0; band < 3; ++band)
            count += processor.parameterState->getParameter (processor.xoverIds[(size_t) band])->getValue() > 0.5f ? 1 : 0;
        return count;
    };
    katest::TestProcessor::pumpMessagesUntil ([&] { return soloed() <= 1; });
    EXPECT_LE (soloed(), 1);
}
} // namespace
