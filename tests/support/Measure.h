#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace katest
{
/** Measurements over one channel of a buffer, from `start` to the end unless a length is given. */
struct Measure
{
    static double rms (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1);
    static float peak (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1);

    /** Amplitude of the sine component at `frequencyHz` (Goertzel); a full-scale sine gives 1. */
    static double goertzel (const juce::AudioBuffer<float>& buffer, int channel, double frequencyHz, double sampleRate, int start = 0, int length = -1);

    /** Magnitude of the channel's discrete-time Fourier transform at `frequencyHz` (no scaling):
        for an impulse response that has died away, the system's gain at that frequency. */
    static double transferMagnitude (const juce::AudioBuffer<float>& buffer, int channel, double frequencyHz, double sampleRate, int start = 0, int length = -1);

    /** Index of the largest magnitude sample, the latency of a system fed an impulse at sample 0. */
    static int latencyByImpulse (const juce::AudioBuffer<float>& buffer, int channel);

    /** Largest difference between neighbouring samples in [from, to) over every channel: the
        step a click shows. */
    static float largestStep (const juce::AudioBuffer<float>& buffer, int from, int to);

    /** Samples in [from, to) whose RMS over every channel, in a window of `window` samples centred
        on them, is below `level`: how long a dip lasts. */
    static int samplesBelow (const juce::AudioBuffer<float>& buffer, double level, int window, int from, int to);

    /** Samples in [from, to) that are exactly 0 on every channel: a run of digital silence. */
    static int silentSamples (const juce::AudioBuffer<float>& buffer, int from, int to);

    static double toDb (double gain) { return 20.0 * std::log10 (juce::jmax (gain, 1.0e-12)); }
};
} // namespace katest
