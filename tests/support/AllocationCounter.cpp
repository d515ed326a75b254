/*
 * Replaces the global operator new and delete family and, on glibc, the C malloc family, so that
 * each allocation made while a counter is active on the calling thread adds one to a per-thread
 * tally. Allocation paths go through noteAllocation, which counts only when the thread-local flag
 * is set. AllocationCounter sets that flag, remembers the tally at construction, and reports the
 * difference. On glibc, operator new reaches the hooked malloc and skips its own note, so it is
 * not counted twice. Frees are never counted, and a sanitized build replaces nothing.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Sanitizers bring allocators of their own; replacing malloc or operator new under them breaks
// their bookkeeping, so a sanitized build counts nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KATEST_SANITIZED 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define KATEST_SANITIZED 1
 #endif
#endif
#ifndef KATEST_SANITIZED
 #define KATEST_SANITIZED 0
#endif

namespace
{
// Thread-local, so allocations on other threads (the message thread, workers) never reach a
// counter living on this one.
thread_local bool countingOnThisThread = false;
// Only ever grows; counters read differences from it, so it is never reset.
thread_local std::size_t allocationsOnThisThread = 0;

[[maybe_unused]] void noteAllocation() noexcept // unused when a sanitizer counts nothing
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;
}
} // namespace

#if KATEST_SANITIZED
#elif defined(__GLIBC__)
// The C allocator is hooked as well, so that memory JUCE takes with malloc or realloc (HeapBlock,
// Array growth) counts like memory taken with new. Each entry point forwards to glibc's own.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    // Every realloc call counts as one allocation, whether it grows, shrinks or starts from null.
    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    // Forwarded only, so memory from either allocator path goes back to glibc and releases never
    // change the count.
    void free (void* p) { __libc_free (p); }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        // Alignment must be a power of two and a multiple of the pointer size. For example, 24
        // passes the modulo test on 64-bit (24 % 8 == 0), but 24 & 23 is 16, so it is rejected
        // before anything is counted.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return 22; // EINVAL

        noteAllocation();
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return 12; // ENOMEM

        *result = p;
        return 0;
    }
}
// Tells operator new whether the malloc hook above already counts the allocation it will make.
constexpr bool cAllocatorCounts = true;
#else
constexpr bool cAllocatorCounts = false;
#endif

#if ! KATEST_SANITIZED
namespace
{
void* allocate (std::size_t size)
{
    // On glibc the std::malloc below is the hooked one. For example, make_unique<int> reaches
    // allocate, skips this note, and malloc counts it, for exactly one.
    if (!cAllocatorCounts)
        noteAllocation();

    // A zero-byte request still gets a distinct non-null block, as operator new requires.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (!cAllocatorCounts)
        noteAllocation();

    const auto align = static_cast<std::size_t> (alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects. For example,
    // size 10 with alignment 64 gives (10 + 63) / 64 * 64 = 64, and size 0 becomes 1 and then 64.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms share the throwing path and turn bad_alloc into null, so they count
// identically.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// Every delete form frees with std::free, because every new form above took its memory from malloc
// or aligned_alloc.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif

namespace katest
{
// Saving the previous flag lets counters nest: an inner counter's destructor restores true, so the
// outer one keeps counting.
AllocationCounter::AllocationCounter()
    : startCount (allocationsOnThisThread)
    , wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

AllocationCounter::~AllocationCounter() { countingOnThisThread = wasCounting; }

std::size_t AllocationCounter::count() const { return allocationsOnThisThread - startCount; }

// Compile-time answer, so tests can skip instead of passing on a count that is always zero.
bool AllocationCounter::isAvailable() { return ! KATEST_SANITIZED; }
} // namespace katest
