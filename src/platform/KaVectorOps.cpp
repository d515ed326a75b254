/*
 * Each wrapper forwards to juce::FloatVectorOperations in JUCE's destination-first argument order
 * and does nothing when n is zero or negative.
 */
#include "platform/KaVectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kavec
{
using FVO = juce::FloatVectorOperations;

void clear (float* dst, int n) noexcept
{
    if (n > 0)
        FVO::clear (dst, n);
}

void fill (float* dst, float value, int n) noexcept
{
    if (n > 0)
        FVO::fill (dst, value, n);
}

void clip (const float* src, float low, float high, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::clip (dst, src, low, high, n);
}

void multiplyByScalar (const float* src, float scalar, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::multiply (dst, src, scalar, n);
}

void addScalar (const float* src, float scalar, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::add (dst, src, scalar, n);
}

void multiply (const float* a, const float* b, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::multiply (dst, a, b, n);
}

void add (const float* a, const float* b, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::add (dst, a, b, n);
}

void subtractAMinusB (const float* a, const float* b, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::subtract (dst, a, b, n);
}

void multiplyAdd (const float* a, const float* b, const float* c, float* dst, int n) noexcept
{
    if (n <= 0)
        return;

    // When dst is c, it already holds the addend, so JUCE's in-place dst += a * b gives the whole
    // result.
    if (dst == c)
    {
        FVO::addWithMultiply (dst, a, b, n);
        return;
    }

    // dst may alias a or b, so each element is read before it is written.
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * b[i] + c[i];
}

void multiplyByScalarAdd (const float* a, float scalar, const float* c, float* dst, int n) noexcept
{
    if (n <= 0)
        return;

    if (dst == c)
    {
        // The same in-place shortcut as in multiplyAdd: dst += a * scalar.
        FVO::addWithMultiply (dst, a, scalar, n);
        return;
    }

    // Each element is read before it is written, so dst may alias a.
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * scalar + c[i];
}

void abs (const float* src, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::abs (dst, src, n);
}

void maximum (const float* a, const float* b, float* dst, int n) noexcept
{
    if (n > 0)
        FVO::max (dst, a, b, n);
}

float maxValue (const float* src, int n) noexcept
{
    // std::numeric_limits<float>::lowest() lies below every finite value, so taking a maximum
    // against it leaves the other value unchanged.
    return n > 0 ? FVO::findMaximum (src, n) : std::numeric_limits<float>::lowest();
}
} // namespace kavec
