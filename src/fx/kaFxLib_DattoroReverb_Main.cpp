/*
 * Implements the plate reverb unit. setParameter maps each 0..1 control, through unitRange, to a
 * pre-delay, decay or damping target on the stages, or to the gain atomic. prepare sizes the
 * scratch block and both stages, then clears them. process folds the input to mono, runs the input
 * stage, feeds the same signal to both sides of the tank, scales the result by 2.1 and hands the
 * gain to the slot's wet/dry step. clearState serves both reset and recovery after a non-finite
 * tank output.
 */
#include "fx/kaFxLib_DattoroReverb_Main.h"

namespace
{
float unitRange (float value) noexcept
{
    // A NaN fails the comparison, so it maps to 0 like any negative value.
    return value > 0.0f ? juce::jmin (value, 1.0f) : 0.0f;
}
} // namespace

kaFxLib_DattoroReverb_Main::kaFxLib_DattoroReverb_Main()
{
    processSpec = { 1000.0, 10, 0 };
}

kaFxLib_DattoroReverb_Main::~kaFxLib_DattoroReverb_Main() = default;

float kaFxLib_DattoroReverb_Main::decayFor (float value) noexcept
{
    // v = 0 gives 0.28, v = 0.25 gives 0.6375, and v = 1 gives 0.995.
    return 0.28f + 0.715f * std::sqrt (unitRange (value));
}

float kaFxLib_DattoroReverb_Main::dampingFor (float value) noexcept
{
    // exp of (1 - v) times this constant gives 8^(1 - v), so v = 0.5 yields (2.83 - 1) / 7, about
    // 0.26.
    return (juce::dsp::FastMathApproximations::exp ((1.0f - unitRange (value)) * 2.0794415f) - 1.0f) / 7.0f;
}

void kaFxLib_DattoroReverb_Main::setParameter (const juce::String& id, const float& value)
{
    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            input.setPreDelayTarget (unitRange (value));
            break;
        case 1: // "param2"
            tank.setDecayTarget (decayFor (value));
            break;
        case 2: // "param3"
            tank.setDampingTarget (dampingFor (value));
            break;
        case 3: // "param4"
            // v = 0 gives unity gain, and v = 1 gives +12 dB, about 3.98 linear.
            gain.store (std::pow (10.0f, 12.0f * unitRange (value) / 20.0f));
            break;
        default:
            break;
    }
}

void kaFxLib_DattoroReverb_Main::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    // The block keeps at least one sample, so the mono right-side pointer in process always has
    // memory behind it.
    monoBlock.setSize (1, juce::jmax (1, (int) spec.maximumBlockSize));

    input.prepare (spec.sampleRate);
    tank.prepare (spec);
    // Reset runs after the stages are sized, so the newly sized lines start silent.
    reset();
}

void kaFxLib_DattoroReverb_Main::reset() noexcept
{
    clearState (nullptr);
}

void kaFxLib_DattoroReverb_Main::clearState (kaFx_ChannelFilters* channelFilters) noexcept
{
    input.clear();
    monoBlock.clear();
    tank.reset();

    // reset passes null because it has no loan, so the slot's filters are cleared only on the
    // recovery path.
    if (channelFilters != nullptr)
        for (auto* filter : *channelFilters)
            filter->reset();
}

void kaFxLib_DattoroReverb_Main::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;
    auto& channelFilters = loan.channelFilters;

    auto& block = context.getOutputBlock();
    // Limiting the count to the scratch size keeps a mono block's right side within monoBlock.
    const int numSamples = juce::jmin ((int) block.getNumSamples(), monoBlock.getNumSamples());
    const auto numChannels = block.getNumChannels();
    // With no samples, no channels or fewer than four channel filters, the block is returned
    // untouched.
    if (numSamples <= 0 || numChannels == 0 || channelFilters.size() < 4)
        return;

    float* left = block.getChannelPointer (0);
    // A mono block keeps the left side; the right side runs on scratch memory.
    float* right = numChannels > 1 ? block.getChannelPointer (1) : monoBlock.getWritePointer (0);

    if (numChannels > 1)
    {
        // Stereo input becomes (L + R) x 0.3535, so equal sides at 1 give 0.707, while a mono
        // input of 1 gives 0.5.
        juce::FloatVectorOperations::add (left, right, numSamples);
        juce::FloatVectorOperations::multiply (left, 0.5f * 0.707f, numSamples);
    }
    else
    {
        juce::FloatVectorOperations::multiply (left, 0.5f, numSamples);
    }

    input.process (left, numSamples);
    // Both tank sides start from the same pre-delayed, diffused signal.
    juce::FloatVectorOperations::copy (right, left, numSamples);

    if (!tank.process (left, right, numSamples, channelFilters))
    {
        // Something not finite got in: start again from silence rather than let it circulate.
        clearState (&channelFilters);
    }

    // In a mono block only the left side is written back; the scratch right side is dropped.
    for (size_t ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), 2.1f, numSamples);

    outputGain.setGainLinear (gain.load());
    finishWetDry (loan);
}
