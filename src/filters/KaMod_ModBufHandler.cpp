#include "filters/KaMod_ModBufHandler.h"

#include "platform/KaVectorOps.h"

void KaMod_ModBufHandler::computeModulation (const float* mod1, const float* mod2, float* out, int numSamples, float depth1, float depth2) const noexcept
{
    if (numSamples <= 0)
        return;

    // The flag is read once, so both depths of a block follow the same setting.
    const bool curveOn = isDepthCurveOn();
    const auto curved = [this, curveOn] (float d) noexcept
    {
        if (!curveOn)
            return d;
        if (d > 0.0f)
            return depthCurveTable->curve (d);
        if (d < 0.0f)
            return -depthCurveTable->curve (-d);
        return 0.0f; // zero, or not a number
    };

    kavec::multiplyByScalar (mod1, curved (depth1), out, numSamples);
    kavec::multiplyByScalarAdd (mod2, curved (depth2), out, out, numSamples);
    kavec::clip (out, -1.0f, 1.0f, out, numSamples);
}
