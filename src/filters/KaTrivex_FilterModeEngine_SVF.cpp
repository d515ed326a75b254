/*
 * Implements the SVF filter mode's control and per-block signal path. Parameter changes reach it
 * by ID, either as atomics or sent straight to both cores. Each block then renders the modulation
 * targets and steps the control ramps from the stored controls plus the first sample of each
 * active target. It then upsamples 2x, applies drive before or after the selected core,
 * downsamples, and resets the oversampler on a non-finite result. `initialize` must run before
 * `prepare`, which dereferences both cores, and `setModTargetBuffers` must supply the target block
 * before `process`.
 */
#include "filters/KaTrivex_FilterModeEngine_SVF.h"

#include "platform/KaVectorOps.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

using Engine = KaTrivex_FilterModeEngine_SVF;

/** Positions in `paramIdList`. The first five are the targets, in their order. */
enum Param
{
    // Giving the first five params the target values lets a depth ID's position minus
    // `firstDepthParam` equal 2 * target + slot.
    modeParam = Engine::modeTarget,
    driveParam = Engine::driveTarget,
    cutoffParam = Engine::cutoffTarget,
    resonanceParam = Engine::resonanceTarget,
    offsetParam = Engine::offsetTarget,
    drivePostParam,
    cutoffSmoothingParam,
    offsetRangeParam,
    filterTypeParam,
    numParams,
    firstDepthParam = numParams // then every target's "_mod1" and "_mod2", 2 * target + slot
};

constexpr const char* paramIdList[] = { "svf_mode", "svf_drive", "svf_cf", "svf_reso", "svf_offset", "svf_drive_prepost", "svf_cf_smth", "svf_offset_range", "svf_ftype" };
// If the list and the enum drift apart, or a target loses its param, the build fails instead of
// mapping IDs to the wrong control.
static_assert (std::size (paramIdList) == numParams && offsetParam + 1 == Engine::numTargets);
} // namespace

KaTrivex_FilterModeEngine_SVF::KaTrivex_FilterModeEngine_SVF()
{
    // Only the plain IDs are indexed here; the depth IDs are added by `initialize`, after them.
    idIndex.addPositions (juce::StringArray (paramIdList, numParams));
}

KaTrivex_FilterModeEngine_SVF::~KaTrivex_FilterModeEngine_SVF() = default;

void KaTrivex_FilterModeEngine_SVF::initialize()
{
    // Sets up 2 channels with a 512-sample block; `prepare` rebuilds this for the real channel
    // count and block size.
    setupOversampling (2, oversamplingFactor, false, 512);

    core0 = std::make_unique<KaSVF_Engine>();
    core1 = std::make_unique<KaSVF_Engine2>();

    for (int t = 0; t < numTargets; ++t)
        addDepthIds (idIndex, paramIdList[t], t, firstDepthParam);

    // Clears the new cores and oversampler.
    reset();
}

void KaTrivex_FilterModeEngine_SVF::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    setupOversampling ((int) spec.numChannels, oversamplingFactor, false, (int) spec.maximumBlockSize);

    core0->prepare (spec.sampleRate);
    core1->prepare (spec.sampleRate);

    // These ramps step once per block, so their lengths count blocks.
    const int shortRamp = (int) std::floor (0.0004 * spec.sampleRate);
    const int modeRampLength = (int) std::floor (0.0007 * spec.sampleRate);
    driveRamp.reset (shortRamp);
    resonanceRamp.reset (shortRamp);
    offsetRamp.reset (shortRamp);
    modeRamp.reset (modeRampLength);
    // NaN never compares equal, so the next `updateRamps` cannot take its early return.
    rampedFrom = {}; // the ramps jumped to their targets

    reset();
}

void KaTrivex_FilterModeEngine_SVF::reset() noexcept
{
    // `prepare` and callers may reach this before `initialize` has built the cores.
    if (core0 != nullptr)
        core0->reset();
    if (core1 != nullptr)
        core1->reset();
    if (oversampler != nullptr)
        oversampler->reset();
}

float KaTrivex_FilterModeEngine_SVF::smoothingTimeFor (float value) noexcept
{
    // E.g. 0.75 gives 0.5^1.9 * 0.45 + 0.03 ≈ 0.151 s. Below 0.5 the time is linear, so 0.25 gives
    // 0.018 s. Both branches meet at 0.03 s.
    if (value > 0.5f)
        return std::pow ((value - 0.5f) * 2.0f, 1.9f) * 0.45f + 0.03f;
    if (value < 0.5f)
        return 2.0f * value * 0.024f + 0.006f;
    return 0.03f;
}

void KaTrivex_FilterModeEngine_SVF::parameterChanged (const juce::String& id, float value)
{
    const int param = idIndex.find (id);
    switch (param)
    {
        case cutoffParam:
            // Both cores get the cutoff, so the idle one is current when "svf_ftype" switches to
            // it.
            core0->setCutoff (value);
            core1->setCutoff (value);
            break;
        case cutoffSmoothingParam:
            core0->setSmoothingTime (smoothingTimeFor (value));
            core1->setSmoothingTime (smoothingTimeFor (value));
            break;
        case resonanceParam:
            resonance.store (value, relaxed);
            break;
        case modeParam:
            mode.store (value, relaxed);
            break;
        case driveParam:
            drive.store (value, relaxed);
            break;
        case drivePostParam:
            // Any positive value selects drive after the filter.
            drivePost.store (value > 0.0f, relaxed);
            break;
        case offsetParam:
            offset.store (value, relaxed);
            break;
        case offsetRangeParam:
            // E.g. 0 gives a range of 1, 1 gives 2, and anything above 2 is held at 3.
            offsetRange.store (juce::jlimit (1.0f, 3.0f, value + 1.0f), relaxed);
            break;
        case filterTypeParam:
            filterType.store ((int) value, relaxed);
            // Release pairs with the acquire `exchange` in `process`, so the new type is visible
            // when the flag is seen.
            typeChanged.store (true, std::memory_order_release);
            break;
        default:
            applyDepth (param - firstDepthParam, value, targets.data(), numTargets); // or not an ID of this engine
            break;
    }
}

void KaTrivex_FilterModeEngine_SVF::setModTargetBuffers (float* const* channels, int numSamples, int numChannels)
{
    // The block only points at the caller's channels, which must outlive it.
    targetBlock = juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, 0, (size_t) numSamples);
    forgetClearTargets();
    // Zeroed channels let an idle target read as no modulation.
    for (int ch = 0; ch < numChannels; ++ch)
        kavec::clear (channels[ch], numSamples);
}

float KaTrivex_FilterModeEngine_SVF::firstSampleIfActive (int target) const noexcept
{
    if (!targets[(size_t) target].active.load (relaxed))
        return 0.0f; // the channel is not looked up for an idle target
    const float* channel = targetChannel (target);
    return channel != nullptr ? channel[0] : 0.0f;
}

int KaTrivex_FilterModeEngine_SVF::getLatencySamples() noexcept
{
    return oversampler != nullptr ? (int) oversampler->getLatencyInSamples() : 0;
}

void KaTrivex_FilterModeEngine_SVF::renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept
{
    renderTargets (modBuffer, numSamples, targets.data(), numTargets);
}

void KaTrivex_FilterModeEngine_SVF::updateRamps() noexcept
{
    // Unmodulated controls where they were last block, with every ramp settled, give its values again.
    const Controls controls{ drive.load (relaxed), resonance.load (relaxed), mode.load (relaxed), offset.load (relaxed), offsetRange.load (relaxed) };
    // With no active target, unchanged controls and settled ramps, the ramped values from the last
    // block still hold.
    const bool modulated = hasActiveTargets();
    if (!modulated && controls.sameAs (rampedFrom)
        && !(driveRamp.isSmoothing() || resonanceRamp.isSmoothing() || modeRamp.isSmoothing() || offsetRamp.isSmoothing()))
        return;
    rampedFrom = modulated ? Controls{} : controls; // modulated values depend on more than the controls

    driveRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, controls.drive + firstSampleIfActive (driveTarget)));
    const float w = driveRamp.getNextValue();
    // The squared ramp gives a drive of 1 at 0 and 30 at 1; e.g. w = 0.5 gives 8.25.
    driveAmount = 29.0f * w * w + 1.0f;

    resonanceRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, controls.resonance + firstSampleIfActive (resonanceTarget)));
    modeRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, controls.mode + firstSampleIfActive (modeTarget)));
    rampedResonance = juce::jlimit (0.0f, 1.0f, resonanceRamp.getNextValue());
    rampedMode = juce::jlimit (0.0f, 1.0f, modeRamp.getNextValue());

    const float range = controls.offsetRange;
    const float u = juce::jlimit (0.0f, 1.0f, controls.offset + firstSampleIfActive (offsetTarget));
    // The 0..1 offset maps to -range..range; e.g. range 2 with u = 0.75 targets 1.0.
    offsetRamp.setTargetValue (range * (2.0f * u - 1.0f));
    rampedOffset = juce::jlimit (-range, range, offsetRamp.getNextValue());
}

void KaTrivex_FilterModeEngine_SVF::process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float, bool, int numSamples) noexcept
{
    auto& outer = context.getOutputBlock();
    // A count larger than the output block is cut to its length.
    numSamples = juce::jmin (numSamples, (int) outer.getNumSamples());
    if (numSamples <= 0 || oversampler == nullptr)
        return;

    jassert (numSamples <= (int) targetBlock.getNumSamples());
    jassert (outer.getNumChannels() >= spec.numChannels);

    // Only the prepared channels are processed; extra output channels are left untouched.
    auto block = outer.getSubsetChannelBlock (0, juce::jmin (outer.getNumChannels(), (size_t) spec.numChannels))
                     .getSubBlock (0, (size_t) numSamples);

    // This must come before `updateRamps`, which reads the first sample of each active target's
    // channel.
    renderModulation (modBuffer, numSamples);

    // The filter runs on half the input and its output is doubled back, both inside the oversampler.
    auto up = oversampler->processSamplesUp (block, 0.5f);
    juce::dsp::ProcessContextReplacing<float> upContext (up);

    // The ramps step once here per block, which is why their lengths in `prepare` count blocks.
    updateRamps();
    const float amount = driveAmount;
    const bool post = drivePost.load (relaxed);

    if (!post)
        processDriveStage (shaper, upContext, amount, driveNorm);

    const float r = rampedResonance, m = rampedMode, o = rampedOffset;

    // An idle cutoff target holds zeros; without it the glide adds the same 0 without reading them.
    const float* cutoffMod = targets[cutoffTarget].active.load (relaxed) ? targetChannel (cutoffTarget) : nullptr;
    const bool useCore1 = filterType.load (relaxed) != 0;

    if (useCore1)
    {
        core1->process (up, r, m, o, cutoffMod);
        core1->flushStates();
    }
    else
    {
        core0->process (up, r, m, o, cutoffMod);
        core0->flushStates();
    }

    // The core just left starts from silence when it is selected again.
    if (typeChanged.exchange (false, std::memory_order_acquire))
    {
        if (useCore1)
            core0->reset();
        else
            core1->reset();
    }

    if (post)
        processDriveStage (shaper, upContext, amount, driveNorm);

    // The factor 2 restores the level halved on the way up.
    oversampler->processSamplesDown (block, 2.0f);

    // A non-finite input would reach the next block through the oversampler's delays; start it again.
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        // Only the last sample of each channel is tested.
        if (!std::isfinite (block.getSample ((int) ch, numSamples - 1)))
        {
            oversampler->reset();
            break;
        }
    }
}
