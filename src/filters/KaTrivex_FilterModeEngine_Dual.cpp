/*
 * Runs two filter units in series or in parallel over the prepared channels. `idIndex` maps each
 * parameter ID either to an engine setting, stored in an atomic, or to the unit that owns it,
 * which receives the full ID. In series the block is scaled down, passes in place through each
 * unit that is on, then is scaled back up. In parallel, a saved copy of the scaled input goes
 * through each unit in turn, and the outputs are mixed with equal-power weights. `initialize`
 * creates the units, so it must come before `prepare` and `process`.
 */
#include "filters/KaTrivex_FilterModeEngine_Dual.h"

#include "platform/KaVectorOps.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Serial: the units see an eighth of the input and a factor of 4 is restored behind them; parallel:
// each unit sees half of it. Both end with 2.3.
constexpr float inputGain = 0.5f;
// Serial: 0.5 x 0.25 = 0.125 in and 4 x 2.3 = 9.2 out, a net 1.15. Parallel: 0.5 in, and 2.3 times
// the balance weights out.
constexpr float serialInputGain = 0.25f;
constexpr float serialOutputGain = 4.0f;
constexpr float outputGain = 2.3f;

// Copies only the channels both sides have.
void copyBlock (const juce::dsp::AudioBlock<float>& source, juce::AudioBuffer<float>& destination, int numSamples) noexcept
{
    const int numChannels = juce::jmin ((int) source.getNumChannels(), destination.getNumChannels());
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (destination.getWritePointer (ch), source.getChannelPointer ((size_t) ch), numSamples);
}

void copyBlock (const juce::AudioBuffer<float>& source, const juce::dsp::AudioBlock<float>& destination, int numSamples) noexcept
{
    const int numChannels = juce::jmin ((int) destination.getNumChannels(), source.getNumChannels());
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (destination.getChannelPointer ((size_t) ch), source.getReadPointer (ch), numSamples);
}
} // namespace

KaTrivex_FilterModeEngine_Dual::KaTrivex_FilterModeEngine_Dual()
{
    // Built here rather than in initialize(): the engine's own IDs count from construction on.
    idIndex.addPositions ({ "dual_route", "dual_offset_range", "dual_route_mixbal", "dual_f1_onoff", "dual_f2_onoff" }, routeId);

    // Each unit's 17 IDs, from "dual_f1_slope" onward, all map to one number, `f1UnitId` or
    // `f2UnitId`, so `parameterChanged` forwards them whole to that unit.
    for (int u = 0; u < numUnits; ++u)
    {
        juce::StringArray unitIds;
        const auto prefix = "dual_f" + juce::String (u + 1);
        for (const char* suffix : { "_slope", "_type", "_reso", "_drive", "_smth", "_cf", "_cf_mod1", "_cf_mod2", "_offset", "_offset_mod1", "_offset_mod2", "_pan", "_pan_mod1", "_pan_mod2", "_level", "_level_mod1", "_level_mod2" })
            unitIds.add (prefix + suffix);
        idIndex.addList (unitIds, f1UnitId + u);
    }
}

KaTrivex_FilterModeEngine_Dual::~KaTrivex_FilterModeEngine_Dual()
{
    units[1].reset();
    units[0].reset();
}

void KaTrivex_FilterModeEngine_Dual::initialize()
{
    for (int u = 0; u < numUnits; ++u)
    {
        // Each unit takes the depth-curve state the base already holds; later changes arrive
        // through `setDepthCurve`.
        units[(size_t) u] = std::make_unique<KaDual_UnitProcess> (oversamplingFactor, u);
        units[(size_t) u]->setDepthCurve (isDepthCurveOn());
    }

    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);
}

void KaTrivex_FilterModeEngine_Dual::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    for (auto& unit : units)
        if (unit != nullptr)
            unit->prepare (spec);

    // Sized for the prepared channel count and the largest block, at least 1 x 1.
    for (auto& block : unitBlocks)
        block.setSize (juce::jmax (1, (int) spec.numChannels), juce::jmax (1, (int) spec.maximumBlockSize));

    reset();
}

void KaTrivex_FilterModeEngine_Dual::reset() noexcept
{
    for (auto& unit : units)
        if (unit != nullptr)
            unit->reset();

    for (auto& block : unitBlocks)
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            kavec::clear (block.getWritePointer (ch), block.getNumSamples());
}

void KaTrivex_FilterModeEngine_Dual::setModTargetBuffers (float* const* channels, int numSamples, int numChannels)
{
    targetBlock = juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, 0, (size_t) numSamples);
    forgetClearTargets();
}

void KaTrivex_FilterModeEngine_Dual::setDepthCurve (bool on)
{
    // The base keeps the flag for units made later in `initialize`; existing units get it now.
    KaTrivex_FilterMode_Base::setDepthCurve (on);
    for (auto& unit : units)
        if (unit != nullptr)
            unit->setDepthCurve (on);
}

KaDual_UnitProcess* KaTrivex_FilterModeEngine_Dual::getUnit (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numUnits) ? units[(size_t) index].get() : nullptr;
}

void KaTrivex_FilterModeEngine_Dual::parameterChanged (const juce::String& id, float value)
{
    const int found = idIndex.find (id);
    switch (found)
    {
        case routeId:
            // Any non-zero route is parallel. The release store pairs with the acquire exchange in
            // `process`, which then resets both units under the new route.
            route.store ((int) value, relaxed);
            routeChanged.store (true, std::memory_order_release);
            break;
        case offsetRangeId:
            // The range is value + 1 held to 1..3: 0 gives 1, 1 gives 2, and anything from 2 up
            // gives 3.
            for (auto& unit : units)
                if (unit != nullptr)
                    unit->setOffsetRange (juce::jlimit (1.0f, 3.0f, value + 1.0f));
            break;
        case mixBalanceId:
            balance.store (value, relaxed);
            break;
        case f1OnId:
        case f2OnId:
            // The two switches have consecutive numbers, so this indexes 0 for F1 and 1 for F2.
            unitOn[found - f1OnId].store (value > 0.0f, relaxed);
            break;
        case f1UnitId:
        case f2UnitId:
            if (auto* unit = units[(size_t) (found - f1UnitId)].get())
                unit->parameterChanged (id, value);
            break;
        default:
            break;
    }
}

// F1's latency stands for both units. E.g. with L samples, serial with both on gives 2L, and
// parallel gives L.
int KaTrivex_FilterModeEngine_Dual::getLatencySamples() noexcept
{
    if (units[0] == nullptr)
        return 0;

    const int unitLatency = units[0]->getLatencySamples();
    const int numOn = (int) unitOn[0].load (relaxed) + (int) unitOn[1].load (relaxed);
    if (numOn == 0)
        return 0;

    return isParallel() ? unitLatency : numOn * unitLatency;
}

void KaTrivex_FilterModeEngine_Dual::process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept
{
    auto& outer = context.getOutputBlock();
    jassert (numSamples <= unitBlocks[0].getNumSamples());
    numSamples = juce::jmin (numSamples, (int) outer.getNumSamples(), unitBlocks[0].getNumSamples());
    // Before `initialize` there are no units, and the block passes untouched.
    if (numSamples <= 0 || units[0] == nullptr)
        return;

    // The units work in place on this view: only the prepared channels (at least one) and only
    // numSamples samples.
    auto block = outer.getSubsetChannelBlock (0, juce::jmin (outer.getNumChannels(), (size_t) juce::jmax (1u, spec.numChannels)))
                     .getSubBlock (0, (size_t) numSamples);
    juce::dsp::ProcessContextReplacing<float> unitContext (block);

    if (routeChanged.exchange (false, std::memory_order_acquire))
        for (auto& unit : units)
            unit->reset();

    const bool on[numUnits] = { unitOn[0].load (relaxed), unitOn[1].load (relaxed) };

    if (!isParallel())
    {
        block.multiplyBy (inputGain * serialInputGain);

        for (int u = 0; u < numUnits; ++u)
        {
            // An off unit is reset, so it starts clean when turned on again, and the block passes
            // it unchanged.
            if (on[u])
                units[(size_t) u]->process (unitContext, modBuffer, ppqPosition, isPlaying, numSamples);
            else
                units[(size_t) u]->reset();
        }

        block.multiplyBy (serialOutputGain * outputGain);
        return;
    }

    block.multiplyBy (inputGain);
    // F2's output buffer holds the saved input until F2 has copied it back into the block; after
    // that it takes F2's output.
    auto& savedInput = unitBlocks[1];
    copyBlock (block, savedInput, numSamples);

    for (int u = 0; u < numUnits; ++u)
    {
        auto& output = unitBlocks[(size_t) u];
        if (on[u])
        {
            // F1 has overwritten the block in place, so F2 starts from the saved input.
            if (u > 0)
                copyBlock (savedInput, block, numSamples);
            units[(size_t) u]->process (unitContext, modBuffer, ppqPosition, isPlaying, numSamples);
            copyBlock (block, output, numSamples);
        }
        else
        {
            units[(size_t) u]->reset();
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                kavec::clear (output.getWritePointer (ch), numSamples);
        }
    }

    // Equal-power balance, read once per block.
    const float b = balance.load (relaxed);
    // E.g. b = 0.5 gives each unit sqrt 0.5 x 2.3, about 1.63; b = 0 gives F1 2.3 and F2 nothing.
    const float weights[numUnits] = { squareRoot.processSample (1.0f - b) * outputGain, squareRoot.processSample (b) * outputGain };

    // The block is rebuilt as the weighted sum; with both units off, the parallel route leaves it
    // silent.
    block.clear();
    for (int u = 0; u < numUnits; ++u)
    {
        if (!on[u])
            continue;

        const auto& output = unitBlocks[(size_t) u];
        for (int ch = 0; ch < juce::jmin ((int) block.getNumChannels(), output.getNumChannels()); ++ch)
        {
            float* data = block.getChannelPointer ((size_t) ch);
            // Adds this unit's output, times its weight, onto the block.
            kavec::multiplyByScalarAdd (output.getReadPointer (ch), weights[u], data, data, numSamples);
        }
    }
}
