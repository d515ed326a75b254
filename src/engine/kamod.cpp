/*
 * Maps a wave index to a function that turns a phase of 0..1 into that shape's level, and copies a
 * table with its first value repeated after its last.
 */
#include "engine/kamod.h"

#include <cmath>
#include <cstring>

namespace kamod
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float fourPi = 12.566371f;

float triangle (float x) noexcept
{
    const float t = 2.0f * x;
    return t <= 1.0f ? t : 2.0f - t;
}
} // namespace

std::function<float (float)> getWavetableFunc (int waveIndex)
{
    switch (waveIndex)
    {
        case 0: // Sin: the bump is clamped, unlike SinRev
            return [] (float x)
            {
                // A raised cosine with a second harmonic: x = 0 gives -0.5 + 0.46 + 0.04 = 0, and
                // x = 0.5 gives 0.5 + 0.46 + 0.04 = 1.
                const float y = std::cos (twoPi * x) * -0.5f + 0.46f + std::cos (fourPi * x) * 0.04f;
                return y < 0.0f ? 0.0f : std::min (y, 1.0f);
                };
        case 1: // SinRev
            return [] (float x)
            {
                // Shifted by half a period and not clamped, so x = 0 gives Sin's peak of 1.
                const float u = x + 0.5f;
                return 0.46f - std::cos (twoPi * u) * 0.5f + std::cos (fourPi * u) * 0.04f;
                };
        case 2: // Tri
            return [] (float x)
            { return triangle (x); };
        case 3: // TriRev
            return [] (float x)
            {
                // Brings the shifted phase back below 1, so x = 0.5 reads the triangle at 0.
                float u = x + 0.5f;
                if (u >= 1.0f)
                    u -= 1.0f;
                return triangle (u);
                };
        case 4: // Up
            return [] (float x)
            { return x; };
        case 5: // Down
            return [] (float x)
            { return 1.0f - x; };
        case 6: // UpC1
            return [] (float x)
            { return std::pow (x, 4.0f); };
        case 7: // DownC1
            // Negative phases come back unchanged, so no fourth root of a negative is taken.
            return [] (float x)
            { return x < 0.0f ? x : 1.0f - std::pow (x, 0.25f); };
        case 8: // UpC2
            return [] (float x)
            { return std::pow (x, 0.25f); };
        case 9: // DownC2
            return [] (float x)
            { return 1.0f - std::pow (x, 4.0f); };
        case 10: // RectUp
            return [] (float x)
            { return x > 0.5f ? 1.0f : 0.0f; };
        case 11: // RectDown
            return [] (float x)
            { return x <= 0.5f ? 1.0f : 0.0f; };
        case 12: // Bias
            return [] (float)
            { return 1.0f; };
        default:
            return [] (float)
            { return 0.0f; };
    }
}

void copyWithWrapGuard (float* destination, const float* source, int numSource) noexcept
{
    if (numSource <= 0)
        return;

    // Read before the move, because an overlapping move can overwrite source[0].
    const float first = source[0];
    std::memmove (destination, source, sizeof (float) * (size_t) numSource);
    destination[numSource] = first;
}
} // namespace kamod
