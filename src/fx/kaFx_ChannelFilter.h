#pragma once

#include "fx/kaFx_FirstOrderLanes.h"

#include <juce_dsp/juce_dsp.h>

/** One channel's first-order filter of the effect slot: JUCE's coefficient set (b0, b1, a1 after
    normalising) and JUCE's arithmetic, y = b0 x + s, s = b1 x - a1 y, with the state in the open so
    that a unit's per-sample loop can hold coefficients and state in registers (see `Run`). Only
    first-order sets are ever written into it. */
class kaFx_ChannelFilter
{
public:
    explicit kaFx_ChannelFilter (juce::dsp::IIR::Coefficients<float>::Ptr coefficientsToUse)
        : coefficients (std::move (coefficientsToUse))
    {
        jassert (coefficients != nullptr && coefficients->getFilterOrder() == 1);
    }

    /** One sample; reads the coefficient set on every call. */
    float processSample (float x) noexcept
    {
        const auto* c = coefficients->getRawCoefficients();
        const float y = c[0] * x + state;
        state = c[1] * x - c[2] * y;
        return y;
    }

    void reset() noexcept { state = 0.0f; }

    /** Sets a state inside +-1e-8 (or NaN) to zero, as JUCE's filters do after a block. */
    void snapToZero() noexcept { juce::dsp::util::snapToZero (state); }

    /** The filter for the length of one loop: coefficients and state in locals, the state written
        back when the run ends. Nothing else may touch the filter while a run lives. */
    class Run
    {
    public:
        explicit Run (kaFx_ChannelFilter& f) noexcept
            : filter (f), b0 (f.coefficients->getRawCoefficients()[0]), b1 (f.coefficients->getRawCoefficients()[1]), a1 (f.coefficients->getRawCoefficients()[2]), state (f.state)
        {
        }

        ~Run() { filter.state = state; }

        float processSample (float x) noexcept
        {
            const float y = b0 * x + state;
            state = b1 * x - a1 * y;
            return y;
        }

    private:
        kaFx_ChannelFilter& filter;
        const float b0, b1, a1;
        float state;

        JUCE_DECLARE_NON_COPYABLE (Run)
    };

    /** A left and a right filter for the length of one loop, the channels in lanes 0 and 1: lane by
        lane the arithmetic of `Run`. The states are written back when the run ends. */
    class PairRun
    {
    public:
        PairRun (kaFx_ChannelFilter& leftFilter, kaFx_ChannelFilter& rightFilter) noexcept
            : left (leftFilter), right (rightFilter),
              lanes (leftFilter.coefficients->getRawCoefficients(), rightFilter.coefficients->getRawCoefficients(), leftFilter.state, rightFilter.state)
        {
        }

        ~PairRun()
        {
            left.state = lanes.leftState();
            right.state = lanes.rightState();
        }

        __m128 processSample (__m128 x) noexcept { return lanes (x); }

    private:
        kaFx_ChannelFilter &left, &right;
        kaFx_FirstOrderLanes lanes;

        JUCE_DECLARE_NON_COPYABLE (PairRun)
    };

    juce::dsp::IIR::Coefficients<float>::Ptr coefficients;
    float state = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFx_ChannelFilter)
};
