/*
 * Checks a multichannel delay ring against one rule: each channel returns its own input delay
 * samples late, with zeros before its first delayed sample. Inputs differ per channel and per
 * sample, so any mix-up of channel or offset shows up as a mismatch. The tests compare block calls
 * with sample calls and cover delay zero, clear, per-channel write positions, immediate delay
 * changes, clamping to the ring length and running without allocation.
 */
#include "engine/KaRingBuffer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Distinct, never-zero inputs, so an output can only match the one input it came from.
float inputAt (int channel, int index) { return (float) (index + 1) * (channel == 0 ? 1.0f : -0.5f); }

TEST (KaRingBuffer, ReturnsEachChannelsInputDelaySamplesLate)
{
    for (int delay : { 1, 5, 1023 })
    {
        KaRingBuffer ring;
        // The third setSize argument is the starting delay (16 here), overridden by setDelay. 1023
        // is the largest delay a 1024-sample ring allows.
        ring.setSize (1024, 2, 16);
        ring.setDelay (delay);

        for (int i = 0; i < 3000; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                // With delay 5, for example, sample 7 returns inputAt(ch, 2) and samples 0..4
                // return 0.
                const float expected = i >= delay ? inputAt (ch, i - delay) : 0.0f;
                ASSERT_EQ (ring.processSample (ch, inputAt (ch, i)), expected) << "delay " << delay << ", channel " << ch << ", sample " << i;
            }
    }
}

TEST (KaRingBuffer, BlocksGiveWhatSampleCallsGive)
{
    // Delays and block lengths around the wrap and the length, the last beyond what fits in one go;
    // blocks of uneven length walk the write position over every offset.
    for (int delay : { 0, 1, 300, 1023 })
        for (int blockLength : { 1, 7, 512, 1024 })
        {
            KaRingBuffer byBlock, bySample;
            for (auto* ring : { &byBlock, &bySample })
            {
                ring->setSize (1024, 2, delay);
                ring->setDelay (delay);
            }

            std::vector<float> block ((size_t) blockLength);
            for (int start = 0; start < 4000; start += blockLength)
                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i < blockLength; ++i)
                        block[(size_t) i] = inputAt (ch, start + i);
                    // The same pointer serves as input and output, so processBlock must work in
                    // place.
                    byBlock.processBlock (ch, block.data(), block.data(), blockLength);
                    for (int i = 0; i < blockLength; ++i)
                        ASSERT_EQ (block[(size_t) i], bySample.processSample (ch, inputAt (ch, start + i)))
                            << "delay " << delay << ", block " << blockLength << ", sample " << start + i;
                }
        }
}

TEST (KaRingBuffer, DelayZeroPassesTheSampleThrough)
{
    KaRingBuffer ring;
    // The delay here comes only from setSize; 2100 samples wrap the 1024-sample ring twice.
    ring.setSize (1024, 1, 0);
    for (int i = 0; i < 2100; ++i)
        ASSERT_EQ (ring.processSample (0, inputAt (0, i)), inputAt (0, i)) << "sample " << i;
}

TEST (KaRingBuffer, ClearSilencesTheNextDelaySamples)
{
    KaRingBuffer ring;
    ring.setSize (1024, 2, 16);
    ring.setDelay (7);

    for (int i = 0; i < 100; ++i)
        ring.processSample (0, inputAt (0, i));

    // clear keeps the delay but zeroes the stored history. Samples 100..106 read silence, and 107
    // reads sample 100, the first written after the clear.
    ring.clear();
    EXPECT_EQ (ring.getDelay(), 7);

    for (int i = 100; i < 120; ++i)
        EXPECT_EQ (ring.processSample (0, inputAt (0, i)), i < 107 ? 0.0f : inputAt (0, i - 7)) << "sample " << i;
}

TEST (KaRingBuffer, ChannelsAdvanceOnlyWithTheirOwnCalls)
{
    KaRingBuffer ring;
    ring.setSize (1024, 2, 2);

    for (int i = 0; i < 10; ++i)
        ring.processSample (0, inputAt (0, i));

    // Channel 1 has seen nothing yet, so its first two outputs are silence.
    EXPECT_EQ (ring.processSample (1, 1.0f), 0.0f);
    EXPECT_EQ (ring.processSample (1, 2.0f), 0.0f);
    // Channel 1's third call returns its first input, 1.0. Channel 0, ten samples in, returns
    // inputAt(0, 8) = 9, two behind its own count.
    EXPECT_EQ (ring.processSample (1, 3.0f), 1.0f);
    EXPECT_EQ (ring.processSample (0, 99.0f), inputAt (0, 8));
}

TEST (KaRingBuffer, ANewDelayMovesTheReadAtOnce)
{
    KaRingBuffer ring;
    ring.setSize (64, 1, 3);
    for (int i = 0; i < 40; ++i)
        ring.processSample (0, inputAt (0, i));

    // The read position follows a new delay on the very next call: 10 back from sample 40 is
    // sample 30, then 1 back from 41 is 40.
    ring.setDelay (10);
    EXPECT_EQ (ring.processSample (0, inputAt (0, 40)), inputAt (0, 30));

    ring.setDelay (1);
    EXPECT_EQ (ring.processSample (0, inputAt (0, 41)), inputAt (0, 40));
}

TEST (KaRingBuffer, DelayIsKeptInsideTheRing)
{
    KaRingBuffer ring;
    ring.setSize (1024, 2, 16);

    // Requests are clamped to 0..1023, the ring length minus one.
    const std::pair<int, int> cases[] = { { 1023, 1023 }, { 1024, 1023 }, { 50000, 1023 }, { -1, 0 } };
    for (const auto& [requested, expected] : cases)
    {
        ring.setDelay (requested);
        EXPECT_EQ (ring.getDelay(), expected) << "requested " << requested;
    }

    // Still reads inside its storage at the largest delay, over many wraps.
    ring.setDelay (50000);
    // 5000 samples at delay 1023 wrap the ring several times, and every read must match exactly.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ (ring.processSample (1, inputAt (1, i)), i >= 1023 ? inputAt (1, i - 1023) : 0.0f);
}

TEST (KaRingBuffer, RunsWithoutAllocating)
{
    KaRingBuffer ring;
    ring.setSize (1024, 2, 16);

    const katest::AllocationCounter allocations;
    for (int block = 0; block < 8; ++block)
    {
        // Delays run from 0 to 700 in steps of 100, with a clear after the fourth block, all
        // inside the counter's scope.
        ring.setDelay (block * 100);
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ring.processSample (ch, inputAt (ch, i));
        if (block == 3)
            ring.clear();
    }
    EXPECT_EQ (allocations.count(), 0u);
}
} // namespace
