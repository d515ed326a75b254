/*
 * Checks the counter end to end. One make_unique counts once; on glibc, where the C allocator is
 * hooked, a JUCE HeapBlock malloc followed by a realloc counts twice; a stack array counts
 * nothing. A sanitized build skips the test.
 */
#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST (AllocationCounter, SeesNewAndTheCAllocatorsThatJuceUses)
{
    if (! katest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "sanitized build: the sanitizer owns the allocator";

    {
        const katest::AllocationCounter allocations;
        auto p = std::make_unique<int> (3);
        EXPECT_EQ (allocations.count(), 1u);
    }
#if defined(__GLIBC__)
    {
        // Declared before the counter, so whatever its construction does lies outside the counted
        // span.
        juce::HeapBlock<float> block;
        const katest::AllocationCounter allocations;
        block.malloc (256);
        block.realloc (4096);
        EXPECT_EQ (allocations.count(), 2u);
    }
#endif
    {
        const katest::AllocationCounter allocations;
        int onStack[16]{};
        juce::ignoreUnused (onStack);
        EXPECT_EQ (allocations.count(), 0u);
    }
}
} // namespace
