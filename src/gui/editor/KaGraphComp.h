#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** A component that owns a lock-guarded sample buffer and has it analysed on a time-slice thread.

    The message thread writes samples (setSamples, fill, mergePeaks); the analysis thread calls
    useTimeSlice, which runs analyseSamples under the same lock whenever new samples arrived. A
    30 ms timer runs on the message thread from construction on. */
class KaGraphComp : public juce::Component
    , public juce::TimeSliceClient
    , public juce::Timer
{
public:
    KaGraphComp();
    ~KaGraphComp() override;

    /** Reads the buffer's first getNumSamplesToAnalyse() samples. Analysis thread, buffer lock held. */
    virtual void analyseSamples() = 0;

    /** Copies `count` samples (at most the capacity) for the next analysis. Message thread. */
    virtual void setSamples (const float* samples, int count);

    /** Sets every sample of the current count to `value`. Message thread. */
    virtual void fill (float value);

    /** Merges `numChannels` channels of `count` samples into the buffer, keeping per sample the
        value of largest magnitude; grows the capacity to `count`. Message thread. */
    virtual void mergePeaks (const float* const* channels, int count, int numChannels);

    /** Analyses the buffer when new samples arrived; asks to be called again after 5 ms. */
    int useTimeSlice() override;

    void timerCallback() override {}

    /** Samples the buffer holds (512 unless mergePeaks grew it). Message thread. */
    [[nodiscard]] int getCapacity() const noexcept { return capacity; }

protected:
    /** Number of samples the next analysis reads. Under the buffer lock. */
    [[nodiscard]] int getNumSamplesToAnalyse() const noexcept { return numSamplesToAnalyse; }

    /** The sample buffer (one channel). Under the buffer lock. */
    [[nodiscard]] const juce::AudioBuffer<float>& getSampleBuffer() const noexcept { return sampleBuffer; }

    static constexpr int timerPeriodMs = 30;

private:
    juce::CriticalSection bufferLock;
    std::atomic<bool> dirty{ true };
    const int timeSliceWaitMs = 5;
    int capacity = 512;
    int numSamplesToAnalyse = 512;
    juce::AudioBuffer<float> sampleBuffer{ 1, 512 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaGraphComp)
};
