#pragma once

#include <cstddef>

namespace katest
{
/** Counts heap allocations made on the current thread while it lives (global operator new and, on
    glibc, malloc-family hooks).

    Use it around audio-thread code after preparation: `AllocationCounter c; run(); EXPECT_EQ (c.count(), 0);`
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    [[nodiscard]] std::size_t count() const;

    /** False in a sanitized build, where the counter sees nothing (and every count is 0). */
    [[nodiscard]] static bool isAvailable();

private:
    std::size_t startCount;
    bool wasCounting;
};
} // namespace katest
