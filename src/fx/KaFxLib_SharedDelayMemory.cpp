#include "fx/KaFxLib_SharedDelayMemory.h"

#include <emmintrin.h>

#include <cstdint>
#include <new>
#include <vector>

namespace
{
/** Zeroes n floats with stores that go past the caches. The units read these samples back only
    much later and a line at a time, while a clear of megabytes through the caches would push out
    everything the next blocks need: the new unit's first block would run cold. */
void clearPastTheCaches (float* dst, int n) noexcept
{
    int i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t> (dst + i) & 15) != 0; ++i)
        dst[i] = 0.0f;

    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
        _mm_stream_ps (dst + i, zero);

    for (; i < n; ++i)
        dst[i] = 0.0f;

    _mm_sfence(); // the streamed stores are seen before anything that follows
}
} // namespace

void KaFxLib_SharedDelayMemory::setSize (float workingRate, int numChannels)
{
    numChannels = juce::jmax (1, numChannels);
    const int delayLength = (int) (15.0f * workingRate);
    const int reverseLength = (int) (4.5f * workingRate);

    if (numChannels != getNumChannels() || delayLength != getDelayLength() || reverseLength != getReverseLength()
        || storage.getData() == nullptr)
    {
        // Each channel starts on a page of its own, so its unreached tail never shares a page with
        // the next channel's start.
        const auto pageFloats = (size_t) 1024;
        const auto stride = [&] (int length)
        { return ((size_t) length + pageFloats - 1) / pageFloats * pageFloats; };
        const size_t delayStride = stride (delayLength), reverseStride = stride (reverseLength);
        delayMemory.setSize (0, 0);
        reverseMemory.setSize (0, 0);
        if (!storage.allocate ((delayStride + reverseStride) * (size_t) numChannels))
            throw std::bad_alloc();

        std::vector<float*> delayPointers, reversePointers;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            delayPointers.push_back (storage.getData() + (size_t) ch * delayStride);
            reversePointers.push_back (storage.getData() + (size_t) numChannels * delayStride + (size_t) ch * reverseStride);
        }
        delayMemory.setDataToReferTo (delayPointers.data(), numChannels, delayLength);
        reverseMemory.setDataToReferTo (reversePointers.data(), numChannels, reverseLength);
    }
}

void KaFxLib_SharedDelayMemory::prepare (float workingRate, int numChannels)
{
    setSize (workingRate, numChannels);

    // Zeroing as far as any unit reaches also brings those pages in here, off the audio thread: a
    // page's first touch there would stall it (a fault, which costs far more than a block in some
    // systems). Beyond the reach nothing is ever touched, so it takes no RAM.
    const int reach = delayRingLength (workingRate);
    clear (reach, reach);
}

void KaFxLib_SharedDelayMemory::makeDelayView (juce::AudioBuffer<float>& view, int length)
{
    view.setDataToReferTo (delayMemory.getArrayOfWritePointers(), delayMemory.getNumChannels(), juce::jlimit (0, getDelayLength(), length));
}

void KaFxLib_SharedDelayMemory::makeReverseView (juce::AudioBuffer<float>& view, int length)
{
    view.setDataToReferTo (reverseMemory.getArrayOfWritePointers(), reverseMemory.getNumChannels(), juce::jlimit (0, getReverseLength(), length));
}

void KaFxLib_SharedDelayMemory::clear (int delayLength, int reverseLength) noexcept
{
    // Units write through raw pointers, so the buffer's own clear() would think it is still clear and skip.
    delayLength = juce::jlimit (0, getDelayLength(), delayLength);
    reverseLength = juce::jlimit (0, getReverseLength(), reverseLength);

    for (int ch = 0; ch < delayMemory.getNumChannels(); ++ch)
        clearPastTheCaches (delayMemory.getWritePointer (ch), delayLength);

    for (int ch = 0; ch < reverseMemory.getNumChannels(); ++ch)
        clearPastTheCaches (reverseMemory.getWritePointer (ch), reverseLength);
}

void KaFxLib_SharedDelayMemory::clearRange (bool reverse, int from, int to) noexcept
{
    auto& memory = reverse ? reverseMemory : delayMemory;
    from = juce::jlimit (0, memory.getNumSamples(), from);
    to = juce::jlimit (from, memory.getNumSamples(), to);
    for (int ch = 0; ch < memory.getNumChannels(); ++ch)
        clearPastTheCaches (memory.getWritePointer (ch) + from, to - from);
}

int KaFxLib_SharedDelayMemory::delayUse (int type, float workingRate) noexcept
{
    if (type >= 0 && type <= 3)
        return delayRingLength (workingRate);

    if (type >= 4 && type <= 6)
        return modulationLength (workingRate) + 1;

    return 0;
}

int KaFxLib_SharedDelayMemory::reverseUse (int type, float workingRate) noexcept
{
    return type == 2 ? delayRingLength (workingRate) : 0;
}
