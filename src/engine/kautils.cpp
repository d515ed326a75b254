/*
 * Bends a normalised control value into exponential shapes; for example, expRange (0.5, 20, 20000)
 * gives about 632.
 */
#include "engine/kautils.h"

#include <cmath>

namespace kautils
{
float expCurve (const float& x) noexcept
{
    // At x = 1 this gives (20 - 1) / 19 = 1.
    return (std::exp (x * 2.9957323f) - 1.0f) / 19.0f; // 2.9957323 = ln 20 in single precision
}

float expRange (const float& x, float lo, float hi) noexcept
{
    const float logLo = std::log (lo);
    const float logHi = std::log (hi);
    return std::exp ((logHi - logLo) * x + logLo);
}
} // namespace kautils
