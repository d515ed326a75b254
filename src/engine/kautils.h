#pragma once

/** The two shared value mappings from a normalised control value to a curved quantity.
    Pure, unclamped, single precision; safe on any thread. */
namespace kautils
{
/** (20^x - 1) / 19: 0 at x = 0, 1 at x = 1, rising slowly first. */
[[nodiscard]] float expCurve (const float& x) noexcept;

/** lo * (hi / lo)^x: lo at 0, the geometric mean at 0.5, hi at 1. lo and hi must be above 0. */
[[nodiscard]] float expRange (const float& x, float lo, float hi) noexcept;
} // namespace kautils
