/*
 * Builds the eight control IDs once from the pooled strings, looks an ID up through an index over
 * them, and sets a unit's starting knobs. It also provides the dry mixes and the first-order
 * coefficient writers. `finish` makes the unit's closing mix: while the output gain, a ramp or the
 * bypass is active it runs the separate passes, which advance the ramps sample by sample.
 * Otherwise it fuses them into one pass with constant factors in the same order of products.
 */
#include "fx/kaFx_FxUnitBase.h"

#include "engine/KaParamIdIndex.h"

// The lambda runs once, at first use; later calls return the same array, so the addresses of its
// strings stay fixed.
const std::array<juce::String, 8>& kaFx_UnitParamIds()
{
    // Pooled like the index's own copies, so an ID the slot hands on from here is found by its address.
    static const auto ids = []
    {
        const char* texts[] = { "param1", "param2", "param3", "param4", "button1", "button2", "button3", "button4" };
        std::array<juce::String, 8> pooled;
        for (size_t i = 0; i < pooled.size(); ++i)
            pooled[i] = KaParamIdIndex::pooled (texts[i]);
        return pooled;
    }();
    return ids;
}

int kaFx_UnitControlIndex (const juce::String& id) noexcept
{
    // Built once, from the pooled table, so the lookup can match an ID by its address; `find`
    // gives the position 0..7, or -1 for an unknown ID.
    static const KaParamIdIndex index (juce::StringArray (kaFx_UnitParamIds().data(), (int) kaFx_UnitParamIds().size()));
    return index.find (id);
}

void kaFx_FxUnitBase::setKnobs (float param1, float param2, float param3, float param4)
{
    const auto& ids = kaFx_UnitParamIds();
    // The table's order makes index 0..3 "param1".."param4".
    setParameter (ids[0], param1);
    setParameter (ids[1], param2);
    setParameter (ids[2], param3);
    setParameter (ids[3], param4);
}

namespace
{
// Built at load time so that no audio-thread caller ever constructs the table or its index.
[[maybe_unused]] const auto& unitParamIdsAtLoad = kaFx_UnitParamIds();
// Calling both functions here builds the two statics before any audio-thread call can reach them.
[[maybe_unused]] const int unitControlIndexAtLoad = kaFx_UnitControlIndex (unitParamIdsAtLoad[0]);
} // namespace

void kaFx_FxUnitBase::addDry (juce::dsp::ProcessContextReplacing<float>& context, const juce::dsp::AudioBlock<float>& dryBlock) noexcept
{
    auto& out = context.getOutputBlock();
    // Example: a 512-sample output with a 256-sample dry block adds dry only to the first 256
    // samples.
    const auto numChannels = juce::jmin (out.getNumChannels(), dryBlock.getNumChannels());
    const auto numSamples = (int) juce::jmin (out.getNumSamples(), dryBlock.getNumSamples());

    for (size_t ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::add (out.getChannelPointer (ch), dryBlock.getChannelPointer (ch), numSamples);
}

void kaFx_FxUnitBase::mixInDry (kaFx_Ramp& wetRamp, kaFx_Ramp& dryRamp, juce::dsp::ProcessContextReplacing<float> context, juce::dsp::AudioBlock<float> dryBlock) noexcept
{
    // The dry signal goes in at unity; the dry ramp is neither applied nor advanced.
    juce::ignoreUnused (dryRamp);
    context.getOutputBlock().multiplyBy (wetRamp);
    addDry (context, dryBlock);
}

void kaFx_FxUnitBase::mixWetDry (kaFx_Ramp& wetRamp, kaFx_Ramp& dryRamp, juce::dsp::ProcessContextReplacing<float> context, juce::dsp::AudioBlock<float> dryBlock) noexcept
{
    context.getOutputBlock().multiplyBy (wetRamp);

    // Only the samples this block mixes: the dry ramp then advances exactly as far as the wet one,
    // whatever the host's block length, and wet + dry stays at the mix.
    dryBlock.getSubBlock (0, juce::jmin (dryBlock.getNumSamples(), context.getOutputBlock().getNumSamples()))
        .multiplyBy (dryRamp);

    addDry (context, dryBlock);
}

void kaFx_FxUnitBase::finish (const kaFx_SlotLoan& loan, bool dryRamped, bool withOutputGain) noexcept
{
    auto& gain = loan.outputGain;
    // Any moving value or a bypassed context takes the separate passes. In the fused pass the
    // ramps are not advanced, so it is only correct while they stand still.
    const bool settled = !(withOutputGain && gain.isSmoothing()) && !loan.wetRamp.isSmoothing() && !(dryRamped && loan.dryRamp.isSmoothing()) && !loan.context.isBypassed;
    if (!settled)
    {
        if (withOutputGain)
            kaFx_applyGain (gain, loan.context);
        if (dryRamped)
            mixWetDry (loan.wetRamp, loan.dryRamp, loan.context, loan.dryBlock);
        else
            mixInDry (loan.wetRamp, loan.dryRamp, loan.context, loan.dryBlock);
        return;
    }

    // As the separate passes would have it: ((wet x gain) x wet ramp) + dry x dry ramp (or + dry).
    auto& out = loan.context.getOutputBlock();
    const float g = withOutputGain ? gain.getGainLinear() : 1.0f;
    const float w = loan.wetRamp.getTargetValue();
    // With no ramp smoothing, the target equals the current value.
    const float d = loan.dryRamp.getTargetValue();
    const auto numSamples = out.getNumSamples();
    // Samples past the dry block's length get only gain and wet factor, as `addDry` adds nothing
    // there.
    const auto withDry = juce::jmin (numSamples, loan.dryBlock.getNumSamples());

    const auto run = [&] (auto scaled, auto rampedDry)
    {
        for (size_t ch = 0; ch < out.getNumChannels(); ++ch)
        {
            float* x = out.getChannelPointer (ch);
            size_t i = 0;
            if (ch < loan.dryBlock.getNumChannels())
            {
                const float* dry = loan.dryBlock.getChannelPointer (ch);
                for (; i < withDry; ++i)
                {
                    // Gain first, then the wet factor, as in the separate passes, so the float
                    // results are the same.
                    const float v = (scaled ? x[i] * g : x[i]) * w;
                    x[i] = v + (rampedDry ? dry[i] * d : dry[i]);
                }
            }
            for (; i < numSamples; ++i)
                x[i] = (scaled ? x[i] * g : x[i]) * w;
        }
    };

    const bool scaled = g != 1.0f; // a gain of 1 is skipped, as `kaFx_applyGain` does
    // The four combinations make `scaled` and `rampedDry` compile-time constants, so the
    // per-sample loop holds no branch on them.
    if (scaled && dryRamped)
        run (std::true_type{}, std::true_type{});
    else if (scaled)
        run (std::true_type{}, std::false_type{});
    else if (dryRamped)
        run (std::false_type{}, std::true_type{});
    else
        run (std::false_type{}, std::false_type{});
}

void kaFx_FxUnitBase::setFirstOrderHighPass (juce::dsp::IIR::Coefficients<float>& coefficients, float n) noexcept
{
    // Example: n = 1 gives b0 = 0.5, b1 = -0.5, a1 = 0: zero gain at DC.
    const float b0 = 1.0f / (1.0f + n);
    // The fourth value is a0 = 1, so normalising leaves b0, b1 and a1 as computed.
    coefficients = std::array<float, 4>{ b0, -b0, 1.0f, (n - 1.0f) / (n + 1.0f) };
}

void kaFx_FxUnitBase::setFirstOrderLowPass (juce::dsp::IIR::Coefficients<float>& coefficients, float n) noexcept
{
    // Example: n = 1 gives b0 = b1 = 0.5, a1 = 0, so DC gain (b0 + b1) / (1 + a1) is 1.
    const float b0 = n / (1.0f + n);
    coefficients = std::array<float, 4>{ b0, b0, 1.0f, (n - 1.0f) / (n + 1.0f) };
}
