/*
 * Builds the objects an effect unit's process call borrows: gains, wet and dry ramps, two filter
 * chains, four channel filters, a shaper and a dry copy. It then drives a unit over a signal in
 * blocks, through views on the signal's memory. prepare must come before processing, since it
 * sizes the shared delay memory the unit is lent. processBlock copies each block into `dry` before
 * the unit runs, so the unit sees the dry signal through dryBlock.
 */
#include "support/FxUnitRig.h"
#include "fx/kaFx_FeedbackSaturation.h"

namespace katest
{
FxUnitRig::FxUnitRig (double rate, int block, float mix, int channels)
    : sampleRate (rate)
    , blockSize (block)
    , numChannels (juce::jlimit (1, 2, channels))
    , shaper (&kaFx_saturatingTanh)
    , dry (2, block)
    , dryBlock (dry)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // These are fixed coefficient sets that do not follow `sampleRate`.
    filterChainA.get<0>().state = new Coefficients (0.9957439f, -0.9957439f, 1.0f, -0.9914878f);
    filterChainA.get<1>().state = new Coefficients (0.6850163f, 0.6850163f, 1.0f, 0.3700327f);
    filterChainB.get<0>().state = new Coefficients (1.0f, -1.8676672f, 0.8759551f, 1.0f, -1.8676672f, 0.8759551f);
    filterChainB.get<1>().state = new Coefficients (1.0f, -1.8396748f, 0.8516900f, 1.0f, -1.8396748f, 0.8516900f);

    // Both coefficient objects are reference-counted and shared: channel filters 0 and 1 use the
    // first, and 2 and 3 use the second.
    Coefficients::Ptr highPass30 = new Coefficients (0.9978673f, -0.9978673f, 1.0f, -0.9957348f);
    Coefficients::Ptr lowPass16k = new Coefficients (0.6850163f, 0.6850163f, 1.0f, 0.3700327f);
    for (int i = 0; i < 4; ++i)
        channelFilters.add (new kaFx_ChannelFilter (i < 2 ? highPass30 : lowPass16k))->reset();

    // Chain A and the gains are prepared for two channels, while chain B follows the rig's channel
    // count.
    const juce::dsp::ProcessSpec spec{ rate, (juce::uint32) block, 2 };
    filterChainA.prepare (spec);
    filterChainB.prepare ({ rate, (juce::uint32) block, (juce::uint32) numChannels });

    for (auto* gain : { &inputGain, &outputGain })
    {
        // The ramp duration is set before prepare. reset comes after setting gain 1, so the gain
        // starts settled instead of ramping towards it.
        gain->setRampDurationSeconds (0.01);
        gain->prepare (spec);
        gain->setGainLinear (1.0f);
        gain->reset();
    }

    wetRamp.reset (rate, 0.005);
    dryRamp.reset (rate, 0.005);
    // setCurrentAndTargetValue makes both ramps start settled; for example, mix 0.3 gives wet 0.3
    // and dry 0.7 from the first sample.
    wetRamp.setCurrentAndTargetValue (mix);
    dryRamp.setCurrentAndTargetValue (1.0f - mix);
}

void FxUnitRig::prepare (kaFx_FxUnitBase& unit)
{
    // A rate of zero or less falls back to 44100, both for the memory size and for the rate lent
    // to the unit.
    const float workingRate = sampleRate > 0.0 ? (float) sampleRate : 44100.0f;
    memory.setSize (workingRate, numChannels); // zeroed as the slot's preparation zeroes it

    unit.lendSharedMemory (memory, workingRate);
    unit.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
}

void FxUnitRig::processBlock (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& block)
{
    const int n = block.getNumSamples();
    // Larger blocks would overrun `dry`, which holds two channels of blockSize samples.
    jassert (n <= blockSize && block.getNumChannels() <= 2);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        dry.copyFrom (ch, 0, block, ch, 0, n);

    juce::dsp::AudioBlock<float> audio (block);
    juce::dsp::ProcessContextReplacing<float> context (audio);
    unit.process ({ context, inputGain, outputGain, wetRamp, dryRamp, filterChainA, filterChainB, channelFilters, shaper, dryBlock });
}

void FxUnitRig::run (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& signal)
{
    run (unit, signal, blockSize);
}

void FxUnitRig::run (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& signal, int blockLength, const std::function<void()>& afterBlock)
{
    // Clamped to 1..blockSize, so a length of 0 or less cannot stall the loop and a larger one
    // cannot overrun `dry`.
    blockLength = juce::jlimit (1, blockSize, blockLength);
    for (int start = 0; start < signal.getNumSamples(); start += blockLength)
    {
        const int n = juce::jmin (blockLength, signal.getNumSamples() - start);
        // A view over the signal's own memory: no copy, no allocation.
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
        processBlock (unit, view);
        // Runs after each block, so a test can read or change the unit between blocks.
        if (afterBlock)
            afterBlock();
    }
}

void FxUnitRig::runSilence (kaFx_FxUnitBase& unit, int numSamples, int blockLength)
{
    juce::AudioBuffer<float> silence (numChannels, numSamples);
    silence.clear();
    // A blockLength of 0 or less means the rig's block size.
    run (unit, silence, blockLength > 0 ? blockLength : blockSize);
}
} // namespace katest
