/*
 * Checks that KaReservedMemory::clearWritten zeroes a buffer while making resident only the pages
 * that held non-zero data. residentKb measures this by finding the /proc/self/smaps header whose
 * start address matches and returning the Rss line that follows it.
 */
#include "platform/KaReservedMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
/** Resident kB of the mapping that starts at `start`, from /proc/self/smaps (-1 if not found). */
long residentKb (const void* start)
{
    std::ifstream smaps ("/proc/self/smaps");
    const auto wanted = (std::uintptr_t) start;
    std::string line;
    bool inMapping = false;
    while (std::getline (smaps, line))
    {
        // Header lines read "start-end perms offset dev:inode", so their first ':' comes after the
        // first '-'. Field lines such as "AnonHugePages:" can still scan as hex but have no '-'
        // and are rejected. Any other header resets inMapping, so a later mapping's Rss is never
        // taken.
        std::uintptr_t from = 0;
        if (std::sscanf (line.c_str(), "%lx-", &from) == 1 && line.find (':') > line.find ('-'))
            inMapping = from == wanted;
        else if (inMapping && line.rfind ("Rss:", 0) == 0)
            return std::stol (line.substr (4));
    }
    return -1;
}

// Compares bit patterns rather than float values, so a stored -0.0f, which equals 0.0f, still
// counts as non-zero.
bool allBitsZero (const float* data, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof (bits));
        if (bits != 0)
            return false;
    }
    return true;
}

TEST (KaReservedMemory, ClearWrittenZeroesEveryWrittenPageAndLeavesTheRestUntouched)
{
    constexpr size_t pages = 64, floatsPerPage = 1024, count = pages * floatsPerPage - 100; // a partial last page
    KaReservedMemory memory;
    ASSERT_TRUE (memory.allocate (pages * floatsPerPage));
    float* data = memory.getData();

    KaReservedMemory::clearWritten (data, count);
    EXPECT_EQ (residentKb (data), 0) << "reading a fresh mapping must not make it resident";

    // Page 3's first float, page 10's last, a negative zero on page 20 and the tail's last float.
    const std::pair<size_t, float> writes[] = { { 3 * floatsPerPage, 1.0f }, { 11 * floatsPerPage - 1, -2.5f }, { 20 * floatsPerPage + 7, -0.0f }, { count - 1, 1e-30f } };
    for (const auto& [index, value] : writes)
        data[index] = value;

    KaReservedMemory::clearWritten (data, count);
    EXPECT_TRUE (allBitsZero (data, count));
    // Four writes land on four distinct pages, so at 4 kB each the expected total is 16.
    EXPECT_EQ (residentKb (data), (long) (std::size (writes) * 4)) << "only the written pages are resident";
}
} // namespace
