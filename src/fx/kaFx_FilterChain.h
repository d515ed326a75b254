#pragma once

#include "fx/kaFx_FirstOrderLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

#include <xmmintrin.h>

/** Two filter stages run one after the other, each with one coefficient set (`get<I>().state`)
    shared by the channels: what a chain of two JUCE IIR duplicators computes, with JUCE's arithmetic
    for first- and second-order sets, but both stages in one pass over each channel. As there, a stage
    whose set changes order starts again from a zero state, and the states are snapped to zero after
    every block. */
class kaFx_FilterChain
{
public:
    static constexpr int maxChannels = 2;

    struct Stage
    {
        Stage();

        /** The stage's coefficients (named as in JUCE's duplicator). */
        juce::dsp::IIR::Coefficients<float>::Ptr state;

        /** Per channel: the order the state was kept for, and the state. */
        std::array<size_t, maxChannels> order{};
        std::array<std::array<float, 2>, maxChannels> memory{};

        /** Zeroes channel `ch`'s state for the set's current order. */
        void resetChannel (size_t ch) noexcept;
    };

    kaFx_FilterChain() = default;

    template <size_t index>
    Stage& get() noexcept
    {
        static_assert (index < 2);
        return stages[index];
    }

    template <size_t index>
    const Stage& get() const noexcept
    {
        static_assert (index < 2);
        return stages[index];
    }

    /** Keeps states for the prepared channel count (at most two) and zeroes them. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    void reset() noexcept;

    /** Runs the block's channels (at most the prepared ones) through both stages in place. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Both stages as first-order sets in lanes, for a unit's own loop: a copy in the loop's locals
        keeps coefficients and states in registers. */
    struct FirstOrderPair
    {
        kaFx_FirstOrderLanes first, second;

        __m128 operator() (__m128 pair) noexcept { return second (first (pair)); }
    };

    /** Stands for the pair where a loop has no filters to run. */
    struct NoPair
    {
        __m128 operator() (__m128 pair) const noexcept { return pair; }
    };

    /** True when a two-channel block would run with both stages first-order: `firstOrderPair` then
        computes what `process` would, one stereo sample at a time. Starts a stage whose set changed
        order from silence, as `process` does. */
    [[nodiscard]] bool startFirstOrderPair (size_t channels) noexcept;

    /** The stages' sets and states, after `startFirstOrderPair` said yes. */
    [[nodiscard]] FirstOrderPair firstOrderPair() const noexcept
    {
        const auto lanes = [] (const Stage& stage) { return kaFx_FirstOrderLanes (stage.state->getRawCoefficients(), stage.memory[0][0], stage.memory[1][0]); };
        return { lanes (stages[0]), lanes (stages[1]) };
    }

    /** Takes back the states a loop left in `pair`, snapped to zero as after a block. */
    void keep (const FirstOrderPair& pair) noexcept
    {
        pair.first.keep (stages[0].memory[0], stages[0].memory[1]);
        pair.second.keep (stages[1].memory[0], stages[1].memory[1]);
    }

private:
    std::array<Stage, 2> stages;
    size_t numChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaFx_FilterChain)
};
