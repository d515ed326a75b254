/*
 * Measures audio buffers for tests: level, the amplitude or transfer magnitude at one frequency,
 * the position of an impulse, click steps, dips and runs of digital silence. The single-channel
 * measures share lengthFrom to turn a start and an optional length into a sample count. The
 * measures over all channels take a [from, to) range instead. All are static and read the buffer
 * without changing it.
 */
#include "support/Measure.h"

#include <vector>

namespace katest
{
namespace
{
int lengthFrom (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // A negative length means "to the end", and any other length is cut to what remains: with 1000
    // samples, start 900 and length 200 give 100. A start past the end gives a count of zero or
    // less, so the loops in the callers do not run.
    return length < 0 ? buffer.getNumSamples() - start : juce::jmin (length, buffer.getNumSamples() - start);
}
} // namespace

double Measure::rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    const int n = lengthFrom (buffer, start, length);
    if (n <= 0)
        return 0.0;

    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = buffer.getSample (channel, start + i);
        sum += x * x;
    }
    // The mean of the squares over n, then its root: a full-scale sine gives about 0.707.
    return std::sqrt (sum / n);
}

float Measure::peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    const int n = lengthFrom (buffer, start, length);
    float result = 0.0f;
    for (int i = 0; i < n; ++i)
        result = juce::jmax (result, std::abs (buffer.getSample (channel, start + i)));
    return result;
}

double Measure::goertzel (const juce::AudioBuffer<float>& buffer, int channel, double frequencyHz, double sampleRate, int start, int length)
{
    const int n = lengthFrom (buffer, start, length);
    if (n <= 0)
        return 0.0;

    const double w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    // `w` is the target frequency in radians per sample, and 2cos(w) drives the Goertzel
    // recurrence s0 = x + coeff*s1 - s2.
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double s0 = buffer.getSample (channel, start + i) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // `power` is the squared magnitude of the DFT at `w`; jmax keeps rounding from giving a
    // negative root. The 2/n scaling turns that into amplitude: a unit sine over 480 samples of
    // whole cycles gives a magnitude of about 240, which becomes 2 * 240 / 480 = 1.
    return 2.0 * std::sqrt (juce::jmax (0.0, power)) / n;
}

double Measure::transferMagnitude (const juce::AudioBuffer<float>& buffer, int channel, double frequencyHz, double sampleRate, int start, int length)
{
    const int n = lengthFrom (buffer, start, length);
    const double w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = buffer.getSample (channel, start + i);
        re += x * std::cos (w * i);
        im -= x * std::sin (w * i);
    }
    // There is no scaling, so an impulse of height 1 at index 0 gives 1 at every frequency.
    return std::sqrt (re * re + im * im);
}

int Measure::latencyByImpulse (const juce::AudioBuffer<float>& buffer, int channel)
{
    int index = 0;
    float largest = -1.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float magnitude = std::abs (buffer.getSample (channel, i));
        // The strict comparison keeps the first of equal peaks, and the starting value of -1 makes
        // an all-zero buffer return index 0.
        if (magnitude > largest)
        {
            largest = magnitude;
            index = i;
        }
    }
    return index;
}

float Measure::largestStep (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    float largest = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = juce::jmax (1, from); i < to; ++i)
            largest = juce::jmax (largest, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));
    return largest;
}

int Measure::samplesBelow (const juce::AudioBuffer<float>& buffer, double level, int window, int from, int to)
{
    const int n = buffer.getNumSamples(), channels = buffer.getNumChannels();
    // Prefix sums give the sum of squares over any [a, b) as sums[b] - sums[a].
    std::vector<double> sums ((size_t) n + 1, 0.0); // running sum of the squares over every channel
    for (int i = 0; i < n; ++i)
    {
        double square = 0.0;
        for (int ch = 0; ch < channels; ++ch)
            square += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        sums[(size_t) i + 1] = sums[(size_t) i] + square;
    }

    int count = 0;
    for (int i = juce::jmax (0, from); i < juce::jmin (n, to); ++i)
    {
        // The window is centred and clipped at the buffer ends: a window of 5 at i = 10 covers
        // samples 8 to 12. The mean then divides by the samples actually covered times the channel
        // count.
        const int a = juce::jlimit (0, n, i - window / 2), b = juce::jlimit (0, n, i - window / 2 + window);
        if (b > a && std::sqrt ((sums[(size_t) b] - sums[(size_t) a]) / ((double) (b - a) * channels)) < level)
            ++count;
    }
    return count;
}

int Measure::silentSamples (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    int count = 0;
    for (int i = juce::jmax (0, from); i < juce::jmin (buffer.getNumSamples(), to); ++i)
    {
        bool silent = true;
        // The channel loop stops at the first channel that is not exactly zero.
        for (int ch = 0; ch < buffer.getNumChannels() && silent; ++ch)
            silent = buffer.getSample (ch, i) == 0.0f;
        count += silent ? 1 : 0;
    }
    return count;
}
} // namespace katest
