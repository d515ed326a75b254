#include "filters/KaDual_Engine.h"

#include "engine/kautils.h"

#include <cmath>

namespace
{
constexpr float saturationRange = 20.0f;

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
    saturationLUT.initialise ([] (float x)
                              { return juce::dsp::FastMathApproximations::tanh (x); },
                              -saturationRange,
                              saturationRange,
                              512);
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
    return saturationLUT.processSampleUnchecked (clampSafe (x, -saturationRange, saturationRange));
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
    int countdown = 0;

    const auto tick = [&] (Channel& s, float in, float p, float g) noexcept
    {
        const float u = gIn * saturate (d * in);
        const float v = gFeedback * saturate (dFeedback * s.y4);
        const float x0 = u + k * (v - h * u);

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
        }

        left[i] = tick (s0, left[i], p0, g0);
        if (right != nullptr)
            right[i] = tick (s1, right[i], p1, g1);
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
