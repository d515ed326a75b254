/*
 * Rebuilds the swing map as 128 points, each pair of steps split piecewise-linearly at the ratio.
 */
#include "engine/KaMod_StepSwing.h"

#include "engine/kamod.h"

#include <cmath>

void KaMod_StepSwing::rebuild() noexcept
{
    const float h = ratio;
    const int pairs = numSteps / 2;

    for (int i = 0; i < numPoints; ++i)
    {
        const float t = (float) i * 0.007874016f * (float) pairs;
        const float k = std::fmod (t, 1.0f);
        const float u = 2.0f * k;
        // With ratio 1.5, halfway through a pair (u 1) maps to v 0.667.
        const float v = u < h ? x0 + (u - x0) * (y1 - x0) / (h - x0)
                              : y1 + (u - h) * (x2 - y1) / (x2 - h);
        points[(size_t) i] = (2.0f * (t - k) + v) / (float) numSteps;
    }

    kamod::copyWithWrapGuard (table.data(), points.data(), numPoints);
}
