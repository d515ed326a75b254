#include "platform/KaReservedMemory.h"

#include <sys/mman.h>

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
