#include "fx/kaFx_FilterChain.h"

namespace
{
// One stage over one channel's samples, as JUCE's IIR filter runs a block of its order.
struct FirstOrder
{
    float b0, b1, a1, s;

    FirstOrder (const float* c, float state) noexcept : b0 (c[0]), b1 (c[1]), a1 (c[2]), s (state) {}

    float operator() (float input) noexcept
    {
        const float output = input * b0 + s;
        s = (input * b1) - (output * a1);
        return output;
    }
};

struct SecondOrder
{
    float b0, b1, b2, a1, a2, s1, s2;

    SecondOrder (const float* c, const std::array<float, 2>& state) noexcept
        : b0 (c[0]), b1 (c[1]), b2 (c[2]), a1 (c[3]), a2 (c[4]), s1 (state[0]), s2 (state[1])
    {
    }

    float operator() (float input) noexcept
    {
        const float output = (input * b0) + s1;
        s1 = (input * b1) - (output * a1) + s2;
        s2 = (input * b2) - (output * a2);
        return output;
    }
};

struct Pass
{
    float operator() (float input) const noexcept { return input; }
};

template <typename First, typename Second>
void runPair (float* samples, size_t numSamples, First first, Second second, std::array<float, 2>& firstState, std::array<float, 2>& secondState) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = second (first (samples[i]));

    const auto keep = [] (const auto& stage, std::array<float, 2>& state)
    {
        if constexpr (std::is_same_v<std::decay_t<decltype (stage)>, FirstOrder>)
        {
            state[0] = stage.s;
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
    if (secondOrder == 1)
        runPair (samples, numSamples, first, FirstOrder (c, secondState[0]), firstState, secondState);
    else if (secondOrder == 2)
        runPair (samples, numSamples, first, SecondOrder (c, secondState), firstState, secondState);
    else
        runPair (samples, numSamples, first, Pass{}, firstState, secondState);
}
} // namespace

kaFx_FilterChain::Stage::Stage()
    : state (new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 1.0f, 0.0f))
{
    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
        resetChannel (ch);
}

void kaFx_FilterChain::Stage::resetChannel (size_t ch) noexcept
{
    order[ch] = state->getFilterOrder();
    memory[ch] = { 0.0f, 0.0f };
}

void kaFx_FilterChain::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    numChannels = juce::jmin ((size_t) maxChannels, (size_t) spec.numChannels);
    reset();
}

void kaFx_FilterChain::reset() noexcept
{
    for (auto& stage : stages)
        for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
            stage.resetChannel (ch);
}

void kaFx_FilterChain::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    jassert (block.getNumChannels() <= numChannels);
    const auto channels = juce::jmin (block.getNumChannels(), numChannels);
    const auto numSamples = block.getNumSamples();

    auto& first = stages[0];
    auto& second = stages[1];

    for (size_t ch = 0; ch < channels; ++ch)
    {
        // A set of another order starts its stage again from silence.
        for (auto* stage : { &first, &second })
            if (stage->order[ch] != stage->state->getFilterOrder())
                stage->resetChannel (ch);

        // Only first- and second-order sets are ever written into the slot's chains.
        jassert (first.order[ch] >= 1 && first.order[ch] <= 2 && second.order[ch] >= 1 && second.order[ch] <= 2);

        float* samples = block.getChannelPointer (ch);
        const auto* c = first.state->getRawCoefficients();
        if (first.order[ch] == 1)
            runWithSecond (samples, numSamples, FirstOrder (c, first.memory[ch][0]), *second.state, second.order[ch], first.memory[ch], second.memory[ch]);
        else if (first.order[ch] == 2)
            runWithSecond (samples, numSamples, SecondOrder (c, first.memory[ch]), *second.state, second.order[ch], first.memory[ch], second.memory[ch]);
        else
            runWithSecond (samples, numSamples, Pass{}, *second.state, second.order[ch], first.memory[ch], second.memory[ch]);
    }
}
