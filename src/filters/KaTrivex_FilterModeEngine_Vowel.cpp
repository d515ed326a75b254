/*
 * Runs three formant units on the same input and sums them, each weighted by a block-rate on/off
 * ramp. `idIndex` resolves a parameter ID either to one unit's on/off switch, stored as an atomic
 * target, or to a whole unit, which then receives the ID unchanged. `initialize` must run before
 * `prepare` so that there are units to prepare, and `process` does nothing until the three units
 * exist. In each block, units 2 and 3 filter copies of the input held in `inputCopies`, unit 1
 * filters the block in place, and the weighted copies are then added into it.
 */
#include "filters/KaTrivex_FilterModeEngine_Vowel.h"

#include "platform/KaVectorOps.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
// Ramp length used from `initialize` until `prepare` computes one from the sample rate.
constexpr int initialRampSteps = 26;
} // namespace

KaTrivex_FilterModeEngine_Vowel::KaTrivex_FilterModeEngine_Vowel()
{
    // Built here rather than in initialize(): the engine's own IDs count from construction on.
    idIndex.addPositions ({ "vowel_v1_onoff", "vowel_v2_onoff", "vowel_v3_onoff" }, v1OnId);

    // Unit k gets twelve IDs, for example "vowel_v2_reso" and "vowel_v2_pan_mod1" for k = 1, and
    // `addList` maps all of them to v1UnitId + k.
    for (int k = 0; k < numUnits; ++k)
    {
        auto& list = unitIds[(size_t) k];
        const juce::String prefix = "vowel_v" + juce::String (k + 1);
        for (const char* suffix : { "_reso", "_char", "_smth", "_vowel", "_vowel_mod1", "_vowel_mod2", "_pan", "_pan_mod1", "_pan_mod2", "_lev", "_lev_mod1", "_lev_mod2" })
            list.add (prefix + suffix);
        idIndex.addList (list, v1UnitId + k);
    }
}

KaTrivex_FilterModeEngine_Vowel::~KaTrivex_FilterModeEngine_Vowel() = default;

void KaTrivex_FilterModeEngine_Vowel::initialize()
{
    // Clearing first means a repeated `initialize` rebuilds the units instead of appending more of
    // them.
    units.clear();
    for (int k = 0; k < numUnits; ++k)
    {
        auto* unit = units.add (new KaVowel_UnitProcess (k));
        unit->setDepthCurve (isDepthCurveOn());

        // Only formant 1 starts on, and its ramp jumps straight to that value with no fade.
        const float on = k == 0 ? 1.0f : 0.0f;
        onOffTargets[(size_t) k].store (on, relaxed);
        onOffRamps[(size_t) k].reset (initialRampSteps);
        onOffRamps[(size_t) k].setCurrentAndTargetValue (on);
    }

    reset();
}

void KaTrivex_FilterModeEngine_Vowel::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    for (auto* unit : units)
        unit->prepare (spec);

    for (auto& copy : inputCopies)
    {
        // The jmax calls keep the copies at least one channel by one sample even for an empty
        // spec.
        copy.setSize (juce::jmax (1, (int) spec.numChannels), juce::jmax (1, (int) spec.maximumBlockSize));
        for (int ch = 0; ch < copy.getNumChannels(); ++ch)
            kavec::clear (copy.getWritePointer (ch), copy.getNumSamples());
    }

    // These ramps step per block, so their length counts blocks.
    const int steps = (int) std::floor (0.0006 * spec.sampleRate);
    // At 44.1 kHz this is floor(26.46) = 26 steps. Setting the target before `reset` makes each
    // ramp jump to the latest stored on/off value, because JUCE's `reset(steps)` sets the current
    // value to the target.
    for (int k = 0; k < numUnits; ++k)
    {
        auto& ramp = onOffRamps[(size_t) k];
        ramp.setTargetValue (onOffTargets[(size_t) k].load (relaxed));
        ramp.reset (steps);
    }

    reset();
}

void KaTrivex_FilterModeEngine_Vowel::reset() noexcept
{
    for (auto* unit : units)
        unit->reset();
}

void KaTrivex_FilterModeEngine_Vowel::parameterChanged (const juce::String& id, float value)
{
    // An ID that matches none of the cases falls to `default` and is ignored.
    const int found = idIndex.find (id);
    switch (found)
    {
        case v1OnId:
        case v2OnId:
        case v3OnId:
            // Any positive value counts as on.
            onOffTargets[(size_t) (found - v1OnId)].store (value > 0.0f ? 1.0f : 0.0f, relaxed);
            break;
        case v1UnitId:
        case v2UnitId:
        case v3UnitId:
            // The OwnedArray index yields nullptr while no units exist, so an ID arriving before
            // `initialize` is dropped.
            if (auto* unit = units[found - v1UnitId])
                unit->parameterChanged (id, value);
            break;
        default:
            break;
    }
}

void KaTrivex_FilterModeEngine_Vowel::setModTargetBuffers (float* const* channels, int numSamples, int numChannels)
{
    // Wraps the caller's pointers without copying them; since the buffer was replaced, the record
    // of which channels are known to be zero no longer holds.
    targetBlock = juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, 0, (size_t) numSamples);
    forgetClearTargets();
}

void KaTrivex_FilterModeEngine_Vowel::setDepthCurve (bool on)
{
    KaTrivex_FilterMode_Base::setDepthCurve (on);
    for (auto* unit : units)
        unit->setDepthCurve (on);
}

void KaTrivex_FilterModeEngine_Vowel::process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept
{
    if (units.size() != numUnits)
        return;

    auto& io = context.getOutputBlock();
    const int capacity = inputCopies[0].getNumSamples();
    jassert (numSamples <= capacity);

    // Everything below covers this block's length only, never the prepared maximum.
    const int n = juce::jlimit (0, capacity, juce::jmin (numSamples, (int) io.getNumSamples()));
    const int numChannels = juce::jmin ((int) io.getNumChannels(), inputCopies[0].getNumChannels());
    auto block = io.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) n);
    juce::dsp::ProcessContextReplacing<float> unitContext (block);

    // Targets are taken once per block, so a unit found off at its first step stays out of the sum.
    for (int k = 0; k < numUnits; ++k)
        onOffRamps[(size_t) k].setTargetValue (onOffTargets[(size_t) k].load (relaxed));

    // Formants 2 and 3 each filter a copy of the input; formant 1 filters the block itself.
    juce::dsp::AudioBlock<float> copies[numUnits - 1];
    for (int c = 0; c < numUnits - 1; ++c)
    {
        copies[c] = juce::dsp::AudioBlock<float> (inputCopies[c]).getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) n);
        // The copies must be taken before unit 1 filters the block in place; otherwise formants 2
        // and 3 would filter formant 1's output.
        copies[c].copyFrom (block);
    }

    float weights[numUnits] = {};
    for (int k = 1; k < numUnits; ++k)
    {
        auto& ramp = onOffRamps[(size_t) k];
        auto* unit = units[k];

        if (ramp.getNextValue() > 0.0f)
        {
            juce::dsp::ProcessContextReplacing<float> copyContext (copies[k - 1]);
            unit->process (copyContext, modBuffer, ppqPosition, isPlaying, n);
        }
        else
        {
            unit->reset();
        }

        // The weight is the ramp's second step of the block. For example, a 26-step fade-in from 0
        // is first checked at 1/26 and weighted at 2/26.
        weights[k] = ramp.getNextValue();
    }

    auto& firstRamp = onOffRamps[0];
    if (firstRamp.getNextValue() > 0.0f)
    {
        units[0]->process (unitContext, modBuffer, ppqPosition, isPlaying, n);
        // Formant 1's output is scaled by its own second ramp step.
        block.multiplyBy (firstRamp.getNextValue());
    }
    else
    {
        units[0]->reset();
        // Stepping the ramp here as well makes it advance the same number of times per block
        // whether formant 1 is on or off.
        firstRamp.getNextValue();
        // The block is cleared so that only formants 2 and 3 are added into it.
        block.clear();
    }

    // Formants 2 and 3 take a third step here, so they fade faster than formant 1.
    for (int k = 1; k < numUnits; ++k)
        if (onOffRamps[(size_t) k].getNextValue() > 0.0f)
            block.addProductOf (copies[k - 1], weights[k]);
}
