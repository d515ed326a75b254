#pragma once

/** Block arithmetic in the shape of the macOS vector library's routines, over JUCE's
    FloatVectorOperations. Each name says which operand goes where; `dst` may alias any source. */
namespace kavec
{
/** dst[i] = 0 */
void clear (float* dst, int n) noexcept;

/** dst[i] = value */
void fill (float* dst, float value, int n) noexcept;

/** dst[i] = clamp (src[i], low, high) */
void clip (const float* src, float low, float high, float* dst, int n) noexcept;

/** dst[i] = src[i] * scalar */
void multiplyByScalar (const float* src, float scalar, float* dst, int n) noexcept;

/** dst[i] = src[i] + scalar */
void addScalar (const float* src, float scalar, float* dst, int n) noexcept;

/** dst[i] = a[i] * b[i] */
void multiply (const float* a, const float* b, float* dst, int n) noexcept;

/** dst[i] = a[i] + b[i] */
void add (const float* a, const float* b, float* dst, int n) noexcept;

/** dst[i] = a[i] - b[i] */
void subtractAMinusB (const float* a, const float* b, float* dst, int n) noexcept;

/** dst[i] = a[i] * b[i] + c[i] */
void multiplyAdd (const float* a, const float* b, const float* c, float* dst, int n) noexcept;

/** dst[i] = a[i] * scalar + c[i] */
void multiplyByScalarAdd (const float* a, float scalar, const float* c, float* dst, int n) noexcept;

/** dst[i] = |src[i]| */
void abs (const float* src, float* dst, int n) noexcept;

/** dst[i] = max (a[i], b[i]) */
void maximum (const float* a, const float* b, float* dst, int n) noexcept;

/** The largest of src[0..n-1]; the lowest float for n <= 0. */
[[nodiscard]] float maxValue (const float* src, int n) noexcept;
} // namespace kavec
