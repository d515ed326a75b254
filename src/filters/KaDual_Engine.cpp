#include "filters/KaDual_Engine.h"

#include "engine/kautils.h"

#include <cmath>
#include <complex>

namespace
{
constexpr float saturationRange = 20.0f;
constexpr int saturationPoints = 512;
constexpr float stepsPerUnit = (float) (saturationPoints - 1) / (2.0f * saturationRange);
constexpr float centreIndex = 0.5f * (float) (saturationPoints - 1);

/** The highest loop gain at the phase-crossing frequency allowed at any cutoff (the ladder's own
    figure at low cutoffs is 0.97 .. 0.99), so resonance below 1 always decays. */
constexpr double maxLoopGain = 0.99;
constexpr int feedbackLimitSegments = 64;

/** 4 |H|^4 of the ladder's four stages at the lowest frequency where the loop through them and the
    feedback's one-sample delay turns by 180 degrees: the loop gain per unit of r. */
double loopGainPerResonance (double p)
{
    const double pi = juce::MathConstants<double>::pi;
    const auto phaseBeyondHalfTurn = [p, pi] (double w)
    {
        const std::complex<double> zInv = std::polar (1.0, -w);
        return -w + 4.0 * (std::arg (1.0 + 0.3 * zInv) - std::arg (1.0 - p * zInv)) + pi;
    };

    // The phase falls from 0; find its first crossing of -180 degrees on a log grid, then bisect.
    double lo = 1.0e-6, hi = lo;
    bool found = false;
    for (int i = 1; i <= 400 && !found; ++i)
    {
        hi = 1.0e-6 * std::pow (pi / 1.0e-6, i / 400.0);
        found = phaseBeyondHalfTurn (hi) <= 0.0;
        if (!found)
            lo = hi;
    }

    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (phaseBeyondHalfTurn (mid) > 0.0 ? lo : hi) = mid;
    }

    const std::complex<double> zInv = std::polar (1.0, -hi);
    const auto stage = (1.0 - p) / 1.3 * (1.0 + 0.3 * zInv) / (1.0 - p * zInv);
    return 4.0 * std::pow (std::abs (stage), 4.0);
}

struct FeedbackLimitTable
{
    FeedbackLimitTable()
    {
        for (int i = 0; i <= feedbackLimitSegments; ++i)
        {
            const double gain = loopGainPerResonance ((double) i / feedbackLimitSegments);
            limit[(size_t) i] = gain > maxLoopGain ? (float) (maxLoopGain / gain) : 1.0f;
        }
    }

    std::array<float, feedbackLimitSegments + 1> limit{};
};

/** The mix weights of c0..c4 and the input share h per response. */
struct ResponseMix
{
    std::array<float, 5> mix;
    float inputShare;
};

constexpr ResponseMix responses[] = {
    { { 0.0f, 0.0f, 1.2f, 0.0f, 0.0f }, 0.5f },   // 2-pole low-pass
    { { 1.2f, -2.4f, 1.2f, 0.0f, 0.0f }, 0.0f },  // 2-pole high-pass: (1, -2, 1) x 1.2
    { { 0.0f, 0.0f, 0.0f, 0.0f, 1.2f }, 0.5f },   // 4-pole low-pass
    { { 1.2f, -4.8f, 7.2f, -4.8f, 1.2f }, 0.0f }, // 4-pole high-pass: (1, -4, 6, -4, 1) x 1.2
};

/** Clamps without letting a NaN through (NaN becomes lo). */
inline float clampSafe (float x, float lo, float hi) noexcept
{
    x = x >= lo ? x : lo;
    return x <= hi ? x : hi;
}

inline void flush (float& value) noexcept
{
    if (!(std::abs (value) > 1.0e-8f) || !std::isfinite (value))
        value = 0.0f;
}
} // namespace

KaDual_Engine::KaDual_Engine()
{
    // Points placed symmetrically about 0, so the table is odd and its centre segment passes through 0.
    std::array<float, saturationPoints> points{};
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = juce::dsp::FastMathApproximations::tanh (((float) i - centreIndex) / stepsPerUnit);

    for (size_t i = 0; i < (size_t) saturationSegments; ++i)
    {
        const double slope = (double) points[i + 1] - (double) points[i];
        saturationSlope[i] = (float) slope;
        saturationOffset[i] = (float) ((double) points[i] - ((double) i - (double) centreIndex) * slope);
    }

    feedbackLimit (1.0f); // builds the shared table here rather than on the audio thread
    setDrive (1.0f);
    updateCoefficients (1.0f);
}

void KaDual_Engine::prepare (double newSampleRate, int oversamplingRatio) noexcept
{
    sampleRate = juce::jmax (1000.0f, (float) newSampleRate);
    upperCutoffHz = sampleRate;
    minusTwoPiOverRate = -juce::MathConstants<float>::twoPi / sampleRate;
    ratio = juce::jmax (1, oversamplingRatio);
    reset();
}

void KaDual_Engine::reset() noexcept
{
    smoothed = 0.0f;
    state = {};
}

float KaDual_Engine::compensation (float d) noexcept
{
    return 0.6103f * std::pow (d, -2.642f) + 0.3903f;
}

float KaDual_Engine::resonanceFor (float value) noexcept
{
    if (value >= 1.0f)
        return 1.05f;
    return 0.1f + 0.9f * std::pow (juce::jmax (0.0f, value), 0.6f);
}

float KaDual_Engine::halfLifeFor (float value) noexcept
{
    if (value < 0.5f)
        return 0.006f + 0.048f * value;
    if (value > 0.5f)
        return 0.03f + 0.45f * std::pow (2.0f * value - 1.0f, 2.1f);
    return 0.03f;
}

float KaDual_Engine::padeExp (float w) noexcept
{
    return (1680.0f + w * (840.0f + w * (180.0f + w * (20.0f + w))))
           / (1680.0f + w * (-840.0f + w * (180.0f + w * (-20.0f + w))));
}

void KaDual_Engine::setDrive (float value) noexcept
{
    if (value == driveValue)
        return;

    driveValue = value;
    drive = 1.0f + 5.0f * value;
    feedbackDrive = 0.96f + 0.04f * drive;
    driveGain = compensation (drive);
    feedbackGain = compensation (feedbackDrive);
}

void KaDual_Engine::setResponse (int newResponse) noexcept
{
    response = juce::jlimit ((int) lowPass2, (int) highPass4, newResponse);
    mix = responses[response].mix;
    inputShare = responses[response].inputShare;
    state = {};
}

float KaDual_Engine::saturate (float x) const noexcept
{
    // An index formed by adding the centre offset would round small inputs to steps of about 1e-6,
    // a quantiser inside the resonant loop that keeps it ringing; t keeps the input's own precision.
    const float t = clampSafe (x, -saturationRange, saturationRange) * stepsPerUnit;
    const int i = juce::jmin (saturationSegments - 1, (int) (t + centreIndex));
    return saturationOffset[(size_t) i] + saturationSlope[(size_t) i] * t;
}

float KaDual_Engine::feedbackLimit (float p) noexcept
{
    static const FeedbackLimitTable table;
    const float position = juce::jlimit (0.0f, 1.0f, p) * (float) feedbackLimitSegments;
    const int i = juce::jmin (feedbackLimitSegments - 1, (int) position);
    const float f = position - (float) i;
    return table.limit[(size_t) i] + f * (table.limit[(size_t) i + 1] - table.limit[(size_t) i]);
}

void KaDual_Engine::updateCoefficients (float octaveFactor) noexcept
{
    // Both channels stay within 26 Hz .. the base rate, where the Pade form is close to exp.
    const float fc = juce::jmin (kautils::expRange (smoothed, minCutoffHz, maxCutoffHz), upperCutoffHz);
    cutoffHz[0] = fc;
    cutoffHz[1] = juce::jlimit (minCutoffHz, upperCutoffHz, fc * octaveFactor);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        pole[ch] = padeExp (minusTwoPiOverRate * cutoffHz[ch]);
        stageGain[ch] = (1.0f - pole[ch]) / 1.3f;
        feedbackScale[ch] = feedbackLimit (pole[ch]);
    }
}

void KaDual_Engine::process (const juce::dsp::AudioBlock<float>& block, float cutoff, const float* cutoffMod, float offsetOctaves, float resonance, float halfLife) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const int numChannels = juce::jmin (2, (int) block.getNumChannels());
    if (numSamples <= 0 || numChannels == 0)
        return;

    const float alpha = 0.6931472f / juce::jmax (1.0f, sampleRate * (float) ratio * halfLife);
    const float k = -4.0f * resonance;
    const float octaveFactor = std::exp2 (offsetOctaves);
    const float h = inputShare;
    const float c0 = mix[0], c1 = mix[1], c2 = mix[2], c3 = mix[3], c4 = mix[4];
    const float d = drive, dFeedback = feedbackDrive, gIn = driveGain, gFeedback = feedbackGain;

    float* left = block.getChannelPointer (0);
    float* right = numChannels > 1 ? block.getChannelPointer (1) : nullptr;

    // Each base-rate modulation value serves `ratio` oversampled samples.
    int ratioShift = 0;
    while ((1 << (ratioShift + 1)) <= ratio)
        ++ratioShift;

    // States and coefficients in locals, so that the two channels' stage chains can overlap.
    Channel s0 = state[0], s1 = state[1];
    float p0 = pole[0], p1 = pole[1], g0 = stageGain[0], g1 = stageGain[1];
    float k0 = k * feedbackScale[0], k1 = k * feedbackScale[1];
    int countdown = 0;

    const auto tick = [&] (Channel& s, float in, float p, float g, float kc) noexcept
    {
        const float u = gIn * saturate (d * in);
        const float v = gFeedback * saturate (dFeedback * s.y4);
        const float x0 = u + kc * (v - h * u);

        const float y1 = p * s.y1 + g * (x0 + 0.3f * s.x0);
        const float y2 = p * s.y2 + g * (y1 + 0.3f * s.y1);
        const float y3 = p * s.y3 + g * (y2 + 0.3f * s.y2);
        const float y4 = p * s.y4 + g * (y3 + 0.3f * s.y3);
        s = { x0, y1, y2, y3, y4 };

        return c0 * x0 + c1 * y1 + c2 * y2 + c3 * y3 + c4 * y4;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const float m = cutoffMod != nullptr ? cutoffMod[i >> ratioShift] : 0.0f;
        smoothed += alpha * (clampSafe (cutoff + m, 0.0f, 1.0f) - smoothed);

        if (--countdown <= 0)
        {
            countdown = coefficientInterval;
            updateCoefficients (octaveFactor);
            p0 = pole[0];
            p1 = pole[1];
            g0 = stageGain[0];
            g1 = stageGain[1];
            k0 = k * feedbackScale[0];
            k1 = k * feedbackScale[1];
        }

        left[i] = tick (s0, left[i], p0, g0, k0);
        if (right != nullptr)
            right[i] = tick (s1, right[i], p1, g1, k1);
    }

    state[0] = s0;
    state[1] = s1;
}

void KaDual_Engine::flushStates() noexcept
{
    for (auto& s : state)
        for (float* value : { &s.x0, &s.y1, &s.y2, &s.y3, &s.y4 })
            flush (*value);

    if (!std::isfinite (smoothed))
        smoothed = 0.0f;
}

bool KaDual_Engine::hasState() const noexcept
{
    for (const auto& s : state)
        if (s.x0 != 0.0f || s.y1 != 0.0f || s.y2 != 0.0f || s.y3 != 0.0f || s.y4 != 0.0f)
            return true;
    return false;
}
