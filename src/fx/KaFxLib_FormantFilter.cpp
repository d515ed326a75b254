/*
 * Runs the formant band filters in parallel on copies of the block, each in its own scratch block
 * with a gain from the level table, then sums the bands back into the audio. The vowel and
 * character knobs each map to a step of 4.99 * value that indexes the formant and level tables.
 * The resonance knob sets a Q target that glides one step per block, and k = 1/Q goes to every
 * band. prepare allocates scratch for at most two channels and the maximum block size, so process
 * does not allocate. After each reset, an output ramp fades in from 0.
 */
#include "fx/KaFxLib_FormantFilter.h"

namespace
{
// The block-rate ramps count steps from single-precision constants, as the slot's do.
int stepsFor (float seconds, double sampleRate) noexcept
{
    // Negative rates give 0 steps. For example, 0.0006 s at 48 kHz gives floor(28.8) = 28 steps.
    return (int) std::floor ((double) seconds * juce::jmax (0.0, sampleRate));
}
} // namespace

KaFxLib_FormantFilter::KaFxLib_FormantFilter()
{
    for (auto& gain : bandGains)
    {
        // Bands start silent; their gains glide over 10 ms to the level-table value once
        // processing starts.
        gain.setGainLinear (0.0f);
        gain.setRampDurationSeconds (0.01);
    }

    // These step counts hold only until prepare recomputes them from the rate.
    resonance.reset (26);
    resonance.setCurrentAndTargetValue (resonanceTarget.load());
    outputRamp.reset (44);
    outputRamp.setCurrentAndTargetValue (0.0f);
}

KaFxLib_FormantFilter::~KaFxLib_FormantFilter() = default;

void KaFxLib_FormantFilter::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;

    for (auto& band : bands)
        band.prepare (spec.sampleRate);

    for (auto& gain : bandGains)
        gain.prepare (spec);

    // Scratch holds one or two channels whatever the spec says. Extra channels in process stay
    // unfiltered but are still scaled by the output ramp.
    const auto numChannels = (size_t) juce::jlimit (1, 2, (int) spec.numChannels);
    const auto numSamples = (size_t) juce::jmax (1, (int) spec.maximumBlockSize);
    for (size_t b = 0; b < (size_t) numBands; ++b)
        scratch[b] = juce::dsp::AudioBlock<float> (scratchMemory[b], numChannels, numSamples);

    resonance.reset (stepsFor (0.0006f, spec.sampleRate));
    resonance.setCurrentAndTargetValue (resonanceTarget.load());
    outputRamp.reset (stepsFor (0.001f, spec.sampleRate));
    // This restarts the ramp at its current target with the new step count; the reset below then
    // drops it to 0.
    outputRamp.setCurrentAndTargetValue (outputRamp.getTargetValue());

    reset();
}

void KaFxLib_FormantFilter::reset() noexcept
{
    for (auto& band : bands)
        band.reset();

    for (auto& gain : bandGains)
        gain.reset();

    for (auto& block : scratch)
        block.clear();

    // Every reset fades the output in from silence to outputFactor over the ramp length.
    outputRamp.setCurrentAndTargetValue (0.0f);
    outputRamp.setTargetValue (outputFactor);
}

int KaFxLib_FormantFilter::stepIndex (float value) noexcept
{
    // The 4.99 factor maps value 1 to step 4, not 5: 0.5 gives 2 and 1.0 gives 4.
    return juce::jlimit (0, numVowels - 1, (int) (4.99f * value));
}

void KaFxLib_FormantFilter::setParameter (const juce::String& id, const float& value)
{
    const float v = value;

    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            vowel.store (stepIndex (v));
            break;
        case 1: // "param2"
            // Q runs 5..10. For example, 0.5 gives 5 + 5 * 0.5^1.7 ≈ 6.54.
            resonanceTarget.store (5.0f + 5.0f * std::pow (juce::jmax (0.0f, v), 1.7f));
            break;
        case 2: // "param3"
            character.store (stepIndex (v));
            break;
        case 3: // "param4"
            // 0..16 dB on a squared knob.
            gainControl.store (juce::Decibels::decibelsToGain (16.0f * v * v));
            break;
        default:
            break;
    }
}

void KaFxLib_FormantFilter::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;

    auto& block = context.getOutputBlock();
    // Samples past the scratch length are not filtered.
    jassert (block.getNumSamples() <= scratch[0].getNumSamples());
    const auto nc = juce::jmin (block.getNumChannels(), scratch[0].getNumChannels());
    const auto n = juce::jmin (block.getNumSamples(), scratch[0].getNumSamples());
    auto audio = block.getSubsetChannelBlock (0, nc).getSubBlock (0, n);

    resonance.setTargetValue (resonanceTarget.load());
    // The resonance steps once per block. Q is held at 1 or more, so k stays in (0, 1].
    const float k = 1.0f / juce::jmax (resonance.getNextValue(), 1.0f);

    const int v = juce::jlimit (0, numVowels - 1, vowel.load());
    const int c = juce::jlimit (0, numCharacters - 1, character.load());

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        auto band = scratch[b].getSubsetChannelBlock (0, nc).getSubBlock (0, n);
        // Each band filters its own copy of the input, so the bands run in parallel, not in
        // series.
        band.copyFrom (audio);

        const juce::dsp::ProcessContextReplacing<float> bandContext (band);
        bands[b].process (bandContext, (int) n, formantTable[v][c][b], k);

        // Band levels depend on the vowel and the band only, not on the character.
        bandGains[b].setGainLinear (juce::Decibels::decibelsToGain (levelTable[v][b]));
        bandGains[b].process (bandContext);
    }

    // The first band overwrites the audio and the others add onto it, so the output is the sum of
    // the gained bands.
    audio.copyFrom (scratch[0].getSubsetChannelBlock (0, nc).getSubBlock (0, n));
    audio.add (scratch[1].getSubsetChannelBlock (0, nc).getSubBlock (0, n));
    audio.add (scratch[2].getSubsetChannelBlock (0, nc).getSubBlock (0, n));

    // The ramp steps once per block and scales the whole block, including any channels beyond nc.
    block.multiplyBy (outputRamp.getNextValue());

    // The gain knob's value goes to the slot's output gain, which is applied outside this method.
    outputGain.setGainLinear (gainControl.load());
    finishWetDry (loan);
}
