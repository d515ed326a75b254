#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace katest
{
/** Test signals; every channel of the buffer receives the same samples. */
struct Signals
{
    static void sine (juce::AudioBuffer<float>& buffer, double frequencyHz, double sampleRate, float amplitude = 1.0f, int startSample = 0);
    static void impulse (juce::AudioBuffer<float>& buffer, int position = 0, float amplitude = 1.0f);
    static void dc (juce::AudioBuffer<float>& buffer, float value);

    /** Uniform noise in -amplitude..amplitude from a fixed seed, so every run sees the same samples. */
    static void noise (juce::AudioBuffer<float>& buffer, float amplitude = 1.0f, juce::int64 seed = 12345);

    static juce::AudioBuffer<float> make (int numChannels, int numSamples);
};
} // namespace katest
