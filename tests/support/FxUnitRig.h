#pragma once

#include "fx/kaFx_FxUnitBase.h"

namespace katest
{
/** The objects an effect slot lends its selected unit, set up as a freshly prepared slot has them
    (its initial 44.1 kHz coefficient sets, gains settled at 1, wet and dry ramps settled at `mix`
    and 1 - mix), so that a unit can be driven on its own, block by block, the way its slot drives it. */
class FxUnitRig
{
public:
    FxUnitRig (double sampleRate, int blockSize, float mix = 1.0f);

    /** Prepares `unit` with this rig's rate, block size and two channels. */
    void prepare (kaFx_FxUnitBase& unit) const;

    /** One block (at most the rig's block size): copies the dry signal, then runs the unit in place. */
    void processBlock (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& block);

    /** A long signal in rig-sized blocks (the last may be shorter), in place. */
    void run (kaFx_FxUnitBase& unit, juce::AudioBuffer<float>& signal);

    const double sampleRate;
    const int blockSize;

    juce::dsp::Gain<float> inputGain, outputGain;
    kaFx_Ramp wetRamp, dryRamp;
    kaFx_FilterChain filterChainA, filterChainB;
    kaFx_ChannelFilters channelFilters;
    kaFx_Shaper shaper;
    juce::AudioBuffer<float> dry;
    juce::dsp::AudioBlock<float> dryBlock;
};
} // namespace katest
