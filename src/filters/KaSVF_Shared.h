#pragma once

#include "engine/kautils.h"
#include "filters/KaStereoLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

/** What both state-variable cores share: the cutoff curve with its limits and the LP/BP/HP morph. */
namespace kasvf
{
constexpr float minCutoffHz = 26.0f;
constexpr float maxCutoffHz = 20065.0f;

/** Coefficients are refreshed every this many (oversampled) samples. */
constexpr int coefficientInterval = 32;

/** The cutoff limit for a base rate: min (20065, 0.455 rate) Hz. */
[[nodiscard]] inline float cutoffLimit (float sampleRate) noexcept
{
    return juce::jmin (maxCutoffHz, 0.455f * sampleRate);
}

/** Right and left cutoffs in Hz for the smoothed normalised cutoff s and the left offset in octaves. */
inline void cutoffs (float s, float offsetOctaves, float limitHz, float& rightHz, float& leftHz) noexcept
{
    const float f = kautils::expRange (s, minCutoffHz, maxCutoffHz);
    rightHz = juce::jmin (f, limitHz);
    leftHz = juce::jlimit (minCutoffHz, limitHz, f * std::exp2 (offsetOctaves));
}

/** Equal-power morph gains: m = 0 low-pass, 0.5 band-pass, 1 high-pass. */
struct ModeGains
{
    float lp = 1.0f, bp = 0.0f, hp = 0.0f;
};

[[nodiscard]] inline ModeGains modeGains (const juce::dsp::LookupTableTransform<float>& squareRoot, float m) noexcept
{
    const auto sq = [&squareRoot] (float x)
    { return juce::jlimit (0.0f, 1.0f, squareRoot.processSample (x)); };

    if (m <= 0.0f)
        return { 1.0f, 0.0f, 0.0f };
    if (m < 0.5f)
        return { sq (1.0f - 2.0f * m), sq (2.0f * m), 0.0f };
    if (m == 0.5f)
        return { 0.0f, 1.0f, 0.0f };
    if (m < 1.0f)
    {
        const float t = 2.0f * (m - 0.5f);
        return { 0.0f, sq (1.0f - t), sq (t) };
    }
    return { 0.0f, 0.0f, 1.0f };
}

/** A state that is tiny or not finite becomes 0. */
inline void flush (float& state) noexcept
{
    if (!std::isfinite (state) || std::abs (state) <= 1.0e-8f)
        state = 0.0f;
}
} // namespace kasvf
