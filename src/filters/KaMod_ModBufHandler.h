#pragma once

#include "filters/ModDepExpData.h"

#include <atomic>

/** Base of everything that turns the two modulation-slot signals into per-sample modulation of its
    own parameters: the filter engines, their sub-units and the filter amp/pan stage. */
class KaMod_ModBufHandler
{
public:
    KaMod_ModBufHandler() = default;
    virtual ~KaMod_ModBufHandler() = default;

    /** Switches the depth curve for this object's next modulation blocks. Message thread. */
    virtual void setDepthCurve (bool on) { depthCurveOn.store (on, std::memory_order_relaxed); }

    [[nodiscard]] bool isDepthCurveOn() const noexcept { return depthCurveOn.load (std::memory_order_relaxed); }

    /** out[i] = clip (mod1[i] * depth1 + mod2[i] * depth2, -1, 1) for i < numSamples; with the depth
        curve on, each depth first becomes sign (d) * curve (|d|). Audio thread, allocation-free. */
    void computeModulation (const float* mod1, const float* mod2, float* out, int numSamples, float depth1, float depth2) const noexcept;

protected:
    std::atomic<bool> depthCurveOn{ false };
    juce::SharedResourcePointer<ModDepExpData> depthCurveTable;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMod_ModBufHandler)
};
