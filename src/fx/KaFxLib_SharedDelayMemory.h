#pragma once

#include "platform/KaReservedMemory.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The two blocks of audio memory an effect slot lends to its delay and modulation units: 15 s
    (`delayMemory`) and 4.5 s (`reverseMemory`) per channel at the slot's working rate. Only one
    unit of a slot runs at a time, so they all share it through non-owning views from sample 0.
    No view reaches beyond the first 3 s + 1 sample, so the rest is reserved but never touched and
    takes no RAM; the reach is resident from preparation on. */
class KaFxLib_SharedDelayMemory
{
public:
    KaFxLib_SharedDelayMemory() = default;

    /** Sizes both memories for `workingRate` and `numChannels`, all zero and none of it resident; a
        resize to the same size keeps the allocation and its contents. Construction or host
        preparation only. */
    void setSize (float workingRate, int numChannels);

    /** `setSize`, then zeroes the first 3 s + 1 sample of each channel, which also makes them
        resident, so that the audio thread never takes a page's first touch. Host preparation only. */
    void prepare (float workingRate, int numChannels);

    /** Points `view` at the first `length` samples of every channel of `delayMemory`. */
    void makeDelayView (juce::AudioBuffer<float>& view, int length);

    /** Points `view` at the first `length` samples of every channel of `reverseMemory`. */
    void makeReverseView (juce::AudioBuffer<float>& view, int length);

    /** Zeroes the first `delayLength` samples of every channel of `delayMemory` and the first
        `reverseLength` of `reverseMemory` (clamped to their sizes). Allocation-free, audio thread. */
    void clear (int delayLength, int reverseLength) noexcept;

    /** Zeroes samples from..to - 1 (clamped) of every channel of `reverseMemory` if `reverse`, else of
        `delayMemory`. Allocation-free, audio thread. */
    void clearRange (bool reverse, int from, int to) noexcept;

    /** Samples per channel of `delayMemory` that effect type 0..17 reads and writes at `workingRate`:
        trunc (3 r) + 1 for the delays (0..3), trunc (0.2 r) + 1 for chorus, flanger and comb (4..6), else 0. */
    [[nodiscard]] static int delayUse (int type, float workingRate) noexcept;

    /** Samples per channel of `reverseMemory` the type uses: trunc (3 r) + 1 for the reverse delay (2), else 0. */
    [[nodiscard]] static int reverseUse (int type, float workingRate) noexcept;

    /** trunc (3 r) + 1: the ring the delay units keep in either memory. */
    [[nodiscard]] static int delayRingLength (float workingRate) noexcept { return (int) (3.0f * workingRate) + 1; }

    /** trunc (0.2 r): the length handed to a modulation unit's attach operation (it keeps one more). */
    [[nodiscard]] static int modulationLength (float workingRate) noexcept { return (int) (0.2f * workingRate); }

    [[nodiscard]] int getNumChannels() const noexcept { return delayMemory.getNumChannels(); }
    [[nodiscard]] int getDelayLength() const noexcept { return delayMemory.getNumSamples(); }
    [[nodiscard]] int getReverseLength() const noexcept { return reverseMemory.getNumSamples(); }

    /** Read access for inspection. */
    [[nodiscard]] const juce::AudioBuffer<float>& getDelayMemory() const noexcept { return delayMemory; }
    [[nodiscard]] const juce::AudioBuffer<float>& getReverseMemory() const noexcept { return reverseMemory; }

private:
    KaReservedMemory storage;
    juce::AudioBuffer<float> delayMemory, reverseMemory; // views into `storage`

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaFxLib_SharedDelayMemory)
};
