/*
 * Runs a chain's two stages over each channel in one pass, keeping coefficients and state in
 * locals and writing the state back, snapped to zero, only when the loop ends. `process` first
 * restarts from silence any channel whose kept order no longer matches its set. It then picks
 * either the two-lane path (SSE2, two channels whose orders agree and are 1 or 2) or a scalar loop
 * per channel. The first stage's type is chosen, then `runWithSecond` or `runStereoWithSecond`
 * chooses the second's, so each pair of orders gets its own loop.
 */
#include "fx/kaFx_FilterChain.h"

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace
{
// One stage over one channel's samples, as JUCE's IIR filter runs a block of its order.
struct FirstOrder
{
    // Copies of the set's raw b0, b1, a1, taken once at construction; `s` is the running state,
    // which `runPair` reads back after the loop.
    float b0, b1, a1, s;

    FirstOrder (const float* c, float state) noexcept : b0 (c[0]), b1 (c[1]), a1 (c[2]), s (state) {}

    float operator() (float input) noexcept
    {
        const float output = input * b0 + s;
        // The output uses the old `s`, so the state must only be overwritten after it.
        s = (input * b1) - (output * a1);
        return output;
    }
};

struct SecondOrder
{
    // JUCE's normalised second-order layout is b0, b1, b2, a1, a2, so `c[3]` and `c[4]` are the
    // feedback terms.
    float b0, b1, b2, a1, a2, s1, s2;

    SecondOrder (const float* c, const std::array<float, 2>& state) noexcept
        : b0 (c[0]), b1 (c[1]), b2 (c[2]), a1 (c[3]), a2 (c[4]), s1 (state[0]), s2 (state[1])
    {
    }

    float operator() (float input) noexcept
    {
        const float output = (input * b0) + s1;
        // `s1` takes the old `s2`, so `s2` is updated only after this line.
        s1 = (input * b1) - (output * a1) + s2;
        s2 = (input * b2) - (output * a2);
        return output;
    }
};

// Keeps no state: `keep` writes nothing for it, so a stage of any other order leaves its memory as
// it was.
struct Pass
{
    float operator() (float input) const noexcept { return input; }
};

template <typename First, typename Second>
void runPair (float* samples, size_t numSamples, First first, Second second, std::array<float, 2>& firstState, std::array<float, 2>& secondState) noexcept
{
    // Each sample goes through both stages before the next one is read, so one pass serves the
    // whole chain.
    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = second (first (samples[i]));

    // Chosen by the stage's type at compile time; a `Pass` matches neither branch.
    const auto keep = [] (const auto& stage, std::array<float, 2>& state)
    {
        if constexpr (std::is_same_v<std::decay_t<decltype (stage)>, FirstOrder>)
        {
            state[0] = stage.s;
            // Zeroes a vanishing state as JUCE's filters do after a block, so later blocks do not
            // carry tiny values.
            juce::dsp::util::snapToZero (state[0]);
        }
        else if constexpr (std::is_same_v<std::decay_t<decltype (stage)>, SecondOrder>)
        {
            state[0] = stage.s1;
            state[1] = stage.s2;
            juce::dsp::util::snapToZero (state[0]);
            juce::dsp::util::snapToZero (state[1]);
        }
    };
    keep (first, firstState);
    keep (second, secondState);
}

template <typename First>
void runWithSecond (float* samples, size_t numSamples, First first, const juce::dsp::IIR::Coefficients<float>& secondSet, size_t secondOrder,
                    std::array<float, 2>& firstState, std::array<float, 2>& secondState) noexcept
{
    const auto* c = secondSet.getRawCoefficients();
    // Example: a second set of order 2 builds `SecondOrder` from both memory values; order 1 uses
    // only `secondState[0]`.
    if (secondOrder == 1)
        runPair (samples, numSamples, first, FirstOrder (c, secondState[0]), firstState, secondState);
    else if (secondOrder == 2)
        runPair (samples, numSamples, first, SecondOrder (c, secondState), firstState, secondState);
    else
        runPair (samples, numSamples, first, Pass{}, firstState, secondState);
}
#if defined(__SSE2__)
// A second-order stage with the two channels in the first two lanes of one register (the first-order
// one is `kaFx_FirstOrderLanes`): packed products and sums are the scalar ones lane by lane, so each
// channel gets exactly what it would get alone.
struct SecondOrderPair
{
    __m128 b0, b1, b2, a1, a2, s1, s2;

    // Coefficients go into every lane; lanes 2 and 3 start at state 0 and take input 0, so they
    // stay 0.
    SecondOrderPair (const float* c, const std::array<float, 2>& left, const std::array<float, 2>& right) noexcept
        : b0 (_mm_set1_ps (c[0])), b1 (_mm_set1_ps (c[1])), b2 (_mm_set1_ps (c[2])), a1 (_mm_set1_ps (c[3])), a2 (_mm_set1_ps (c[4])),
          s1 (_mm_setr_ps (left[0], right[0], 0.0f, 0.0f)), s2 (_mm_setr_ps (left[1], right[1], 0.0f, 0.0f))
    {
    }

    __m128 operator() (__m128 input) noexcept
    {
        const __m128 output = _mm_add_ps (_mm_mul_ps (input, b0), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (input, b1), _mm_mul_ps (output, a1)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (input, b2), _mm_mul_ps (output, a2));
        return output;
    }

    void keep (std::array<float, 2>& left, std::array<float, 2>& right) const noexcept
    {
        left = { _mm_cvtss_f32 (s1), _mm_cvtss_f32 (s2) };
        // Lane 1 is moved to lane 0 so that the right channel's states can be read as scalars.
        right = { _mm_cvtss_f32 (_mm_shuffle_ps (s1, s1, _MM_SHUFFLE (1, 1, 1, 1))), _mm_cvtss_f32 (_mm_shuffle_ps (s2, s2, _MM_SHUFFLE (1, 1, 1, 1))) };
        for (auto* state : { &left, &right })
            for (auto& v : *state)
                juce::dsp::util::snapToZero (v);
    }
};

template <typename First, typename Second>
void runStereo (float* left, float* right, size_t numSamples, First first, Second second, kaFx_FilterChain::Stage& firstStage, kaFx_FilterChain::Stage& secondStage) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        // Each `_mm_load_ss` zeroes its upper lanes, so the unpack gives (left, right, 0, 0).
        const __m128 input = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
        const __m128 output = second (first (input));
        _mm_store_ss (left + i, output);
        // Lane 1 holds the right channel's output.
        _mm_store_ss (right + i, _mm_shuffle_ps (output, output, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    // States go back only after the whole block, matching the scalar path's snap after each block.
    first.keep (firstStage.memory[0], firstStage.memory[1]);
    second.keep (secondStage.memory[0], secondStage.memory[1]);
}

template <typename First>
void runStereoWithSecond (float* left, float* right, size_t numSamples, First first, kaFx_FilterChain::Stage& firstStage, kaFx_FilterChain::Stage& secondStage) noexcept
{
    const auto* c = secondStage.state->getRawCoefficients();
    // Only channel 0's order is read: `process` has already checked that both channels agree and
    // that the order is 1 or 2.
    if (secondStage.order[0] == 1)
        runStereo (left, right, numSamples, first, kaFx_FirstOrderLanes (c, secondStage.memory[0][0], secondStage.memory[1][0]), firstStage, secondStage);
    else
        runStereo (left, right, numSamples, first, SecondOrderPair (c, secondStage.memory[0], secondStage.memory[1]), firstStage, secondStage);
}
#endif
} // namespace

// The set (1, 0, 1, 0) is b0 = 1, b1 = 0, a0 = 1, a1 = 0, a first-order stage that passes samples
// unchanged.
kaFx_FilterChain::Stage::Stage()
    : state (new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 1.0f, 0.0f))
{
    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
        resetChannel (ch);
}

void kaFx_FilterChain::Stage::resetChannel (size_t ch) noexcept
{
    // Records the set's current order, so the mismatch check in `process` stays quiet until the
    // set changes order.
    order[ch] = state->getFilterOrder();
    memory[ch] = { 0.0f, 0.0f };
}

void kaFx_FilterChain::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    // Capped at `maxChannels`: a spec of six channels keeps states for two.
    numChannels = juce::jmin ((size_t) maxChannels, (size_t) spec.numChannels);
    reset();
}

void kaFx_FilterChain::reset() noexcept
{
    for (auto& stage : stages)
        for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
            stage.resetChannel (ch);
}

bool kaFx_FilterChain::startFirstOrderPair (size_t channels) noexcept
{
    // Both the block and the prepared count must be two, as `process` requires for its lane path.
    if (channels != 2 || numChannels != 2)
        return false;

    // The same restart as in `process`, so a unit's own loop starts from the state `process` would
    // have used.
    for (size_t ch = 0; ch < channels; ++ch)
        for (auto& stage : stages)
            if (stage.order[ch] != stage.state->getFilterOrder())
                stage.resetChannel (ch);

    for (auto& stage : stages)
        if (stage.order[0] != 1 || stage.order[1] != 1)
            return false;
    return true;
}

void kaFx_FilterChain::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    jassert (block.getNumChannels() <= numChannels);
    // A block wider than the prepared count has its extra channels left untouched.
    const auto channels = juce::jmin (block.getNumChannels(), numChannels);
    const auto numSamples = block.getNumSamples();

    auto& first = stages[0];
    auto& second = stages[1];

    // A set of another order starts its stage again from silence.
    for (size_t ch = 0; ch < channels; ++ch)
        for (auto* stage : { &first, &second })
            if (stage->order[ch] != stage->state->getFilterOrder())
                stage->resetChannel (ch);

#if defined(__SSE2__)
    const auto usual = [] (size_t order) { return order == 1 || order == 2; };
    // Example: order 1 on both channels for the first stage and order 2 for the second runs
    // `kaFx_FirstOrderLanes` and then `SecondOrderPair`.
    if (channels == 2 && first.order[0] == first.order[1] && second.order[0] == second.order[1] && usual (first.order[0]) && usual (second.order[0]))
    {
        float* left = block.getChannelPointer (0);
        float* right = block.getChannelPointer (1);
        const auto* c = first.state->getRawCoefficients();
        if (first.order[0] == 1)
            runStereoWithSecond (left, right, numSamples, kaFx_FirstOrderLanes (c, first.memory[0][0], first.memory[1][0]), first, second);
        else
            runStereoWithSecond (left, right, numSamples, SecondOrderPair (c, first.memory[0], first.memory[1]), first, second);
        // The lane path has handled both channels, so the scalar loop is skipped.
        return;
    }
#endif

    for (size_t ch = 0; ch < channels; ++ch)
    {

        // Only first- and second-order sets are ever written into the slot's chains.
        jassert (first.order[ch] >= 1 && first.order[ch] <= 2 && second.order[ch] >= 1 && second.order[ch] <= 2);

        float* samples = block.getChannelPointer (ch);
        const auto* c = first.state->getRawCoefficients();
        // The set's raw layout is read from `first.state` for either order; any other order falls
        // through to `Pass`.
        if (first.order[ch] == 1)
            runWithSecond (samples, numSamples, FirstOrder (c, first.memory[ch][0]), *second.state, second.order[ch], first.memory[ch], second.memory[ch]);
        else if (first.order[ch] == 2)
            runWithSecond (samples, numSamples, SecondOrder (c, first.memory[ch]), *second.state, second.order[ch], first.memory[ch], second.memory[ch]);
        else
            runWithSecond (samples, numSamples, Pass{}, *second.state, second.order[ch], first.memory[ch], second.memory[ch]);
    }
}
