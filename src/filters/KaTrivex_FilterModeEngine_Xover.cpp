/*
 * Splits each of up to two channels into low, mid and high bands with three crossover filters per
 * channel, runs each band through its band processor, applies a per-band mute gain, and writes the
 * sum of the bands back into the block. Parameter changes may come from any thread; they only
 * store atomics or forward the ID to a band, and `process` reads those values once per block.
 * `initialize` creates the bands and must run before `process`, which returns early while band 0
 * is null. `prepare` sizes the band and fade buffers, and `process` never goes past their
 * capacity.
 */
#include "filters/KaTrivex_FilterModeEngine_Xover.h"

#include "engine/kautils.h"
#include "platform/KaVectorOps.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
// Used to build IDs such as "xover_mid_drive".
const char* const bandNames[] = { "low", "mid", "high" };
} // namespace

KaTrivex_FilterModeEngine_Xover::KaTrivex_FilterModeEngine_Xover()
{
    // Built here rather than in initialize(): the engine's own IDs count from construction on.
    idIndex.addPositions ({ "xover_xfreq_lowmid", "xover_xfreq_midhigh" }, lowMidId);
    idIndex.addPositions ({ "xover_low_mute", "xover_mid_mute", "xover_high_mute" }, lowMuteId);
    idIndex.addPositions ({ "xover_low_byp", "xover_mid_byp", "xover_high_byp" }, lowBypassId);

    // Each band takes fifteen IDs, five parameters each with _mod1 and _mod2, for example
    // "xover_low_pan", "xover_low_pan_mod1" and "xover_low_pan_mod2", all mapped to that band's
    // number.
    for (int b = 0; b < numBands; ++b)
    {
        juce::StringArray bandIds;
        for (const char* parameter : { "_drive", "_mix", "_level", "_width", "_pan" })
        {
            const auto id = juce::String ("xover_") + bandNames[b] + parameter;
            bandIds.add (id);
            bandIds.add (id + "_mod1");
            bandIds.add (id + "_mod2");
        }
        idIndex.addList (bandIds, lowBandId + b);
    }
}

KaTrivex_FilterModeEngine_Xover::~KaTrivex_FilterModeEngine_Xover() = default;

float KaTrivex_FilterModeEngine_Xover::lowMidFrequencyFor (float value) noexcept
{
    return kautils::expRange (value, 50.0f, 1300.0f);
}

float KaTrivex_FilterModeEngine_Xover::midHighFrequencyFor (float value) noexcept
{
    return kautils::expRange (value, 1400.0f, 14000.0f);
}

KaXover_BandProcess* KaTrivex_FilterModeEngine_Xover::getBand (int index) const noexcept
{
    // An index outside 0..2 gives nullptr instead of reading past the array.
    return juce::isPositiveAndBelow (index, numBands) ? bands[(size_t) index].get() : nullptr;
}

void KaTrivex_FilterModeEngine_Xover::initialize()
{
    for (int b = 0; b < numBands; ++b)
    {
        // Calling `initialize` again replaces the bands with fresh ones.
        bands[(size_t) b] = std::make_unique<KaXover_BandProcess> (b);
        bands[(size_t) b]->setDepthCurve (isDepthCurveOn());
    }
}

void KaTrivex_FilterModeEngine_Xover::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const int numChannels = juce::jmax (1, (int) spec.numChannels);
    const int maxBlock = juce::jmax (1, (int) spec.maximumBlockSize);

    for (auto& band : bands)
        if (band != nullptr)
            band->prepare (spec);

    // There are only two splitter sets, so `process` handles at most two channels.
    for (auto& set : splitters)
        KaXover_Splitter::prepareChannel (set, spec);

    for (auto& buffer : bandBuffers)
        buffer.setSize (numChannels, maxBlock);
    dryBuffer.setSize (numChannels, maxBlock);
    fadeBuffer.setSize (numChannels, maxBlock);

    // Mute fades step once per block: 35 blocks at 44.1 kHz.
    for (int b = 0; b < numBands; ++b)
    {
        bandGains[(size_t) b].setCurrentAndTargetValue (bandGainTargets[(size_t) b].load (relaxed));
        // The gain is set to its stored target before the ramp length is changed, so after
        // `prepare` a muted band starts silent rather than fading. At 44.1 kHz the length is
        // floor(35.28) = 35 steps.
        bandGains[(size_t) b].reset ((int) std::floor (0.0008f * (float) spec.sampleRate));
    }

    reset();
}

void KaTrivex_FilterModeEngine_Xover::reset() noexcept
{
    for (auto& band : bands)
        if (band != nullptr)
            band->reset();

    for (auto& set : splitters)
        KaXover_Splitter::resetChannel (set);

    // Every buffer is cleared over its full capacity, not just the last block's length.
    for (auto* buffer : { &bandBuffers[0], &bandBuffers[1], &bandBuffers[2], &dryBuffer, &fadeBuffer })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
            kavec::clear (buffer->getWritePointer (ch), buffer->getNumSamples());

    // Matching wasBypassed to the current switch means the first block after a reset does not
    // start a crossfade.
    for (int b = 0; b < numBands; ++b)
        wasBypassed[(size_t) b] = bypassed[(size_t) b].load (relaxed);
}

void KaTrivex_FilterModeEngine_Xover::setDepthCurve (bool on)
{
    KaTrivex_FilterMode_Base::setDepthCurve (on);
    for (auto& band : bands)
        if (band != nullptr)
            band->setDepthCurve (on);
}

void KaTrivex_FilterModeEngine_Xover::parameterChanged (const juce::String& id, float value)
{
    const int found = idIndex.find (id);
    switch (found)
    {
        case lowMidId:
            lowMidHz.store (lowMidFrequencyFor (value), relaxed);
            break;
        case midHighId:
            midHighHz.store (midHighFrequencyFor (value), relaxed);
            break;
        case lowMuteId:
        case midMuteId:
        case highMuteId:
            // A mute value of 1 gives a gain target of 0, and 0 gives 1; values in between give a
            // partial gain.
            bandGainTargets[(size_t) (found - lowMuteId)].store (1.0f - value, relaxed);
            break;
        case lowBypassId:
        case midBypassId:
        case highBypassId:
            bypassed[(size_t) (found - lowBypassId)].store (value > 0.0f, relaxed);
            break;
        case lowBandId:
        case midBandId:
        case highBandId:
            if (auto* band = bands[(size_t) (found - lowBandId)].get())
                band->parameterChanged (id, value);
            break;
        default:
            break;
    }
}

void KaTrivex_FilterModeEngine_Xover::setModTargetBuffers (float* const* channels, int numSamples, int numChannels)
{
    targetBlock = juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, 0, (size_t) numSamples);
    forgetClearTargets();
}

void KaTrivex_FilterModeEngine_Xover::renderModulation (const juce::AudioBuffer<float>&, int) noexcept {}

void KaTrivex_FilterModeEngine_Xover::process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float, bool, int numSamples) noexcept
{
    const auto& block = context.getOutputBlock();
    jassert (numSamples <= dryBuffer.getNumSamples());

    // n is limited by the buffer capacity, and the channel count by the two splitter sets.
    const int n = juce::jmin (numSamples, (int) block.getNumSamples(), dryBuffer.getNumSamples());
    const int numChannels = juce::jmin ((int) block.getNumChannels(), dryBuffer.getNumChannels(), (int) splitters.size());
    if (n <= 0 || numChannels <= 0 || bands[0] == nullptr)
        return;

    const float f1 = lowMidHz.load (relaxed);
    const float f2 = midHighHz.load (relaxed);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& set = splitters[(size_t) ch];
        float* low1 = set.work.getWritePointer (0);
        float* high1 = set.work.getWritePointer (1);
        float* lowRest = set.work.getWritePointer (2);
        float* low = bandBuffers[0].getWritePointer (ch);

        // The first split at f1 produces low1 and high1; the second splits high1 at f2 into the
        // mid and high band buffers. The three work channels are per-channel scratch space.
        set.splitters[0].process (block.getChannelPointer ((size_t) ch), low1, high1, n, f1);
        set.splitters[1].process (high1, bandBuffers[1].getWritePointer (ch), bandBuffers[2].getWritePointer (ch), n, f2);

        // The low band goes through the same all-pass as the upper two, so the three sum flat.
        set.splitters[2].process (low1, low, lowRest, n, f2);
        // The low band is the sum of both outputs of low1's split at f2, so it carries that
        // split's phase shift like the mid and high bands do.
        kavec::add (low, lowRest, low, n);
    }

    const juce::dsp::AudioBlock<float> dry (dryBuffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) n);

    for (int b = 0; b < numBands; ++b)
    {
        const juce::dsp::AudioBlock<float> band (bandBuffers[(size_t) b].getArrayOfWritePointers(), (size_t) numChannels, (size_t) n);
        const bool bypass = bypassed[(size_t) b].load (relaxed);

        // On a change of bypass state, fadeBuffer keeps the unprocessed split while the band
        // buffer is processed, and `crossfadeFromBypass` blends between the two across this block.
        if (bypass != wasBypassed[(size_t) b])
        {
            // Switching over a block, so the band's gain and colour change without a click.
            const juce::dsp::AudioBlock<float> split (fadeBuffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) n);
            split.copyFrom (band);
            bands[(size_t) b]->process (band, modBuffer, dry, n);
            crossfadeFromBypass (b, numChannels, n, bypass);
            wasBypassed[(size_t) b] = bypass;
        }
        else if (!bypass)
        {
            // A band that stays bypassed is not touched here and keeps its unprocessed split
            // signal.
            bands[(size_t) b]->process (band, modBuffer, dry, n);
        }

        auto& gain = bandGains[(size_t) b];
        // The gain takes one step per block, so within a block it stays constant.
        gain.setTargetValue (bandGainTargets[(size_t) b].load (relaxed));
        band.multiplyBy (gain.getNextValue());
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* out = block.getChannelPointer ((size_t) ch);
        // The sum of the three bands overwrites the input samples.
        kavec::add (bandBuffers[0].getReadPointer (ch), bandBuffers[1].getReadPointer (ch), out, n);
        kavec::add (out, bandBuffers[2].getReadPointer (ch), out, n);
    }
}

void KaTrivex_FilterModeEngine_Xover::crossfadeFromBypass (int b, int numChannels, int n, bool toBypass) noexcept
{
    // n is above 0 here, because `process` returns early for n <= 0.
    const float step = 1.0f / (float) n;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* processed = bandBuffers[(size_t) b].getWritePointer (ch);
        const float* split = fadeBuffer.getReadPointer (ch);

        for (int i = 0; i < n; ++i)
        {
            // With n = 4, t runs 0.25, 0.5, 0.75, 1. Going into bypass, the weights are 0.75, 0.5,
            // 0.25, 0, so the last sample is the plain split; coming out of bypass, the last
            // sample is fully processed.
            const float t = (float) (i + 1) * step;
            const float weight = toBypass ? 1.0f - t : t;
            processed[i] = split[i] + (processed[i] - split[i]) * weight;
        }
    }
}
