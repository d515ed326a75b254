#pragma once

#include <juce_dsp/juce_dsp.h>

/** The fast Pade tanh of `juce::dsp::FastMathApproximations` used as a saturation: its argument is
    clamped to +-4.9717868, where the form rises monotonically to +-1. Beyond that the form keeps
    growing (x / 28 for large x) and overflows, so a loop fed a huge input would circulate infinity.
    Identical to the plain form inside the range; a NaN argument gives 0. Any thread. */
[[nodiscard]] inline float kaFx_saturatingTanh (float x) noexcept
{
    constexpr float limit = 4.9717868f;
    const float clamped = x >= -limit ? (x <= limit ? x : limit) : (x < -limit ? -limit : 0.0f);
    return juce::dsp::FastMathApproximations::tanh (clamped);
}
