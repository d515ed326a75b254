#pragma once

#include "fx/KaFxLib_SharedDelayMemory.h"
#include "fx/kaFx_FxUnitBase.h"

#include <functional>

namespace katest
{
/** The objects an effect slot lends its selected unit, set up as a freshly prepared slot has them
    (its initial 44.1 kHz coefficient sets, gains settled at 1, wet and dry ramps settled at `mix`
    and 1 - mix), so that a unit can be driven on its own, block by block, the way its slot drives it. */
class FxUnitRig
{
public:
    /** `numChannels` (1 or 2) is the channel count the units are prepared for. */
    FxUnitRig (double sampleRate, int blockSize, float mix = 1.0f, int numChannels = 2);

    /** Lends `unit` the rig's shared delay memory, as the slot does, then prepares it with this rig's
        rate, block size and channel count. */
    void prepare (kaFx_FxUnitBase& unit);

    /** One block (at most the rig's block size): copies the dry signal, then runs the unit in place. */
    void processBlock (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& block);

    /** A long signal in rig-sized blocks (the last may be shorter), in place. */
    void run (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& signal);

    /** The same in blocks of `blockLength` (at most the rig's block size), calling `afterBlock` after each. */
    void run (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& signal, int blockLength, const std::function<void()>& afterBlock = {});

    /** `numSamples` of silence on every prepared channel, in blocks of `blockLength` (the rig's when 0). */
    void runSilence (kaFx_FxUnitBase& unit, int numSamples, int blockLength = 0);

    const double sampleRate;
    const int blockSize;
    const int numChannels;

    juce::dsp::Gain<float> inputGain, outputGain;
    kaFx_Ramp wetRamp, dryRamp;
    kaFx_FilterChain filterChainA, filterChainB;
    kaFx_ChannelFilters channelFilters;
    kaFx_Shaper shaper;
    juce::AudioBuffer<float> dry;
    juce::dsp::AudioBlock<float> dryBlock;

    /** The slot's shared delay memory, sized and zeroed at every `prepare`. */
    KaFxLib_SharedDelayMemory memory;
};
} // namespace katest
