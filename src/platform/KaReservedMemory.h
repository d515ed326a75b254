#pragma once

#include <juce_core/juce_core.h>

/** Zeroed memory taken straight from the system (an anonymous mapping), so that pages nobody writes
    or reads stay out of the process's resident memory. For large buffers of which only a part is used. */
class KaReservedMemory
{
public:
    KaReservedMemory() = default;
    ~KaReservedMemory() { release(); }

    /** Replaces the memory with `numFloats` zeroed floats, page-aligned; nothing is touched. Returns
        false (and holds nothing) when the system refuses. Not for the audio thread. */
    bool allocate (size_t numFloats);

    /** Gives the memory back. */
    void release() noexcept;

    [[nodiscard]] float* getData() const noexcept { return data; }
    [[nodiscard]] size_t getNumFloats() const noexcept { return numFloats; }

private:
    float* data = nullptr;
    size_t numFloats = 0, numBytes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaReservedMemory)
};
