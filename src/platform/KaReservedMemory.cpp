#include "platform/KaReservedMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

bool KaReservedMemory::allocate (size_t newNumFloats)
{
    release();
    if (newNumFloats == 0)
        return true;

    const size_t bytes = newNumFloats * sizeof (float);
    // A private anonymous mapping is zero and takes RAM only for the pages that are touched.
    void* mapped = ::mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return false;

    data = static_cast<float*> (mapped);
    numFloats = newNumFloats;
    numBytes = bytes;
    return true;
}

void KaReservedMemory::release() noexcept
{
    if (data != nullptr)
        ::munmap (data, numBytes);
    data = nullptr;
    numFloats = numBytes = 0;
}

void KaReservedMemory::clearWritten (float* start, size_t count) noexcept
{
    constexpr size_t chunk = 1024; // one 4 KiB page of floats
    while (count > 0)
    {
        const size_t n = std::min (count, chunk);
        std::uint32_t bits = 0;
        for (size_t i = 0; i < n; ++i)
        {
            std::uint32_t word;
            std::memcpy (&word, start + i, sizeof (word));
            bits |= word; // negative zero counts as written
        }
        if (bits != 0)
            std::memset (start, 0, n * sizeof (float));
        start += n;
        count -= n;
    }
}
