#include "fx/kaFx_PassThroughUnit.h"

void kaFx_PassThroughUnit::process (juce::dsp::ProcessContextReplacing<float>& context,
                                    juce::dsp::Gain<float>& inputGain,
                                    juce::dsp::Gain<float>& outputGain,
                                    kaFx_Ramp& wetRamp,
                                    kaFx_Ramp& dryRamp,
                                    kaFx_FilterChain& filterChainA,
                                    kaFx_FilterChain& filterChainB,
                                    kaFx_ChannelFilters& channelFilters,
                                    kaFx_Shaper shaper,
                                    juce::dsp::AudioBlock<float>& dryBlock) noexcept
{
    juce::ignoreUnused (inputGain, outputGain, filterChainA, filterChainB, channelFilters, shaper);
    mixWetDry (wetRamp, dryRamp, context, dryBlock);
}

void kaFx_PassThroughUnit::setParameter (const juce::String& id, const float& value)
{
    const int control = kaFx_UnitControlIndex (id);
    if (control >= 0)
        controls[(size_t) control].store (value);
}

float kaFx_PassThroughUnit::getControlValue (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, 8) ? controls[(size_t) index].load() : -1.0f;
}
