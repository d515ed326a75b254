/*
 * Runs one filter of the Dual mode, block by block. It renders modulation into four target
 * buffers, replaces non-finite input with silence, upsamples, filters with the ladder at the
 * higher rate, downsamples, then pans and scales the block in place. Parameter changes can come
 * from any thread and only store atomics, which the audio thread reads once per block. A slope or
 * type change reaches the audio thread through a release/acquire flag. prepare must run before
 * process: it sizes the target, gain and pan buffers, sets the ramp lengths and the pan
 * coefficient, and ends with reset.
 */
#include "filters/KaDual_UnitProcess.h"

#include "platform/KaVectorOps.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr double levelSmoothingHz = 20.0;
// Equals floor (0.0006 * 44100) = 26, the length prepare gives the ramps at 44.1 kHz, so the ramps
// behave the same before prepare runs.
constexpr int initialRampSteps = 26;
} // namespace

KaDual_UnitProcess::KaDual_UnitProcess (int factor, int index)
{
    oversamplingFactor = factor;

    // Target values first, in Target order, then the rest in IdNumber order.
    const auto prefix = "dual_f" + juce::String (index + 1);
    // Each suffix's position is its number in idIndex, so this order must match Target and then
    // IdNumber: _cf is 0 (cutoffTarget), _smth is 8 (smoothingId), one below firstDepthId.
    const char* const names[] = { "_cf", "_offset", "_pan", "_level", "_reso", "_slope", "_type", "_drive", "_smth" };

    juce::StringArray ids;
    for (const char* name : names)
        ids.add (prefix + name);
    idIndex.addPositions (ids);
    // Only the first numTargets suffixes get depth IDs, because only cutoff, offset, pan and level
    // take modulation.
    for (int t = 0; t < numTargets; ++t)
        addDepthIds (idIndex, prefix + names[t], t, firstDepthId);

    initialize();
}

KaDual_UnitProcess::~KaDual_UnitProcess() = default;

void KaDual_UnitProcess::initialize()
{
    setupOversampling (2, oversamplingFactor, false, 512);
    oversamplingRatio = (int) oversampler->getOversamplingFactor();

    // The pan gains only look up values inside 0..1, because pan positions are clamped to that
    // range before the lookup.
    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);

    levelRamp.setCurrentAndTargetValue (levelGain.load (relaxed));
    levelRamp.reset (initialRampSteps);
    offsetRamp.reset (initialRampSteps);
    levelSmoother.setLowPass (44100.0, levelSmoothingHz);
}

void KaDual_UnitProcess::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const int numChannels = juce::jmax (1, (int) spec.numChannels);
    const int maxBlock = juce::jmax (1, (int) spec.maximumBlockSize);

    setupOversampling (numChannels, oversamplingFactor, false, maxBlock);
    oversamplingRatio = (int) oversampler->getOversamplingFactor();
    ladder.prepare (spec.sampleRate, oversamplingRatio);

    targetBuffers.setSize (numTargets, maxBlock);
    targetBlock = juce::dsp::AudioBlock<float> (targetBuffers);
    forgetClearTargets();
    gainBlock.setSize (1, maxBlock);
    panGainBlock.setSize (2, maxBlock);

    // Ramp lengths count blocks, since each ramp steps once per process call; at 48 kHz, floor
    // (28.8) gives 28 blocks.
    const int rampSteps = (int) std::floor (0.0006 * spec.sampleRate);
    levelRamp.setCurrentAndTargetValue (levelGain.load (relaxed));
    levelRamp.reset (rampSteps);
    offsetRamp.reset (rampSteps);

    levelSmoother.setLowPass (spec.sampleRate, levelSmoothingHz);

    // A 2 Hz base frequency; the pan smoother speeds up with the distance between its two states.
    const double t = std::tan (juce::MathConstants<double>::twoPi / juce::jmax (1000.0, spec.sampleRate));
    panCoefficient = (float) (2.0 * t / (1.0 + t));

    reset();
}

void KaDual_UnitProcess::reset() noexcept
{
    ladder.reset();
    levelSmoother.reset();
    levelSmootherIdle = false;
    panZ1 = panZ2 = 0.0f;
    panSmootherRunning = panHeard = false;

    if (oversampler != nullptr)
        oversampler->reset();

    for (auto* buffer : { &targetBuffers, &gainBlock, &panGainBlock })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
            kavec::clear (buffer->getWritePointer (ch), buffer->getNumSamples());
}

float KaDual_UnitProcess::levelGainFor (float value) noexcept
{
    // Zero and below is silence as its own case, because the lower curve never goes below -24 dB.
    if (value <= 0.0f)
        return 0.0f;
    // Gives exact unity at the centre, where the two curves meet with a step from -1.99 to +1.5
    // dB.
    if (value == 0.5f)
        return 1.0f;

    // 0.25 gives 24 * 0.841 - 24 = -3.82 dB (gain about 0.644); 0.75 gives 24 * 0.316 = +7.59 dB
    // (gain about 2.40).
    const float decibels = value < 0.5f ? 24.0f * std::pow (value, 0.125f) - 24.0f
                                        : 24.0f * std::pow (value, 4.0f);
    return decibels <= -100.0f ? 0.0f : std::pow (10.0f, decibels / 20.0f);
}

void KaDual_UnitProcess::setOffsetRange (float octaves) noexcept
{
    offsetRange.store (juce::jlimit (1.0f, 3.0f, octaves), relaxed);
}

void KaDual_UnitProcess::parameterChanged (const juce::String& id, float value)
{
    const int found = idIndex.find (id);
    switch (found)
    {
        case cutoffTarget:
            cutoff.store (value, relaxed);
            break;
        case offsetTarget:
            offset.store (value, relaxed);
            break;
        case panTarget:
            pan.store (value, relaxed);
            break;
        case levelTarget:
            levelGain.store (levelGainFor (value), relaxed);
            break;
        case resonanceId:
            resonance.store (KaDual_Engine::resonanceFor (value), relaxed);
            break;
        case slopeId:
        case typeId:
            (found == slopeId ? slope : highPass).store (value > 0.0f, relaxed);
            // Release pairs with the acquire exchange in process, so the audio thread sees the new
            // flag value together with the flag.
            responseChanged.store (true, std::memory_order_release);
            break;
        case driveId:
            drive.store (juce::jlimit (0.0f, 1.0f, value), relaxed);
            break;
        case smoothingId:
            halfLife.store (KaDual_Engine::halfLifeFor (value), relaxed);
            break;
        default:
            applyDepth (found - firstDepthId, value, targets.data(), numTargets); // or not an ID of this unit
            break;
    }
}

int KaDual_UnitProcess::getLatencySamples() noexcept
{
    return oversampler != nullptr ? (int) oversampler->getLatencyInSamples() : 0;
}

void KaDual_UnitProcess::renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept
{
    renderTargets (modBuffer, numSamples, targets.data(), numTargets);
}

void KaDual_UnitProcess::process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float, bool, int numSamples) noexcept
{
    auto& outer = context.getOutputBlock();
    jassert (numSamples <= targetBuffers.getNumSamples());
    // The block is also limited by the prepared target buffers, so a block larger than prepare
    // announced cannot overrun them.
    numSamples = juce::jmin (numSamples, (int) outer.getNumSamples(), targetBuffers.getNumSamples());
    const int numChannels = juce::jmin ((int) outer.getNumChannels(), (int) spec.numChannels, 2);
    if (numSamples <= 0 || numChannels <= 0 || oversampler == nullptr)
        return;

    auto block = outer.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numSamples);

    renderModulation (modBuffer, numSamples);

    // Offset: the block's first modulation sample, through the per-block ramp.
    float o = offset.load (relaxed);
    // Offset uses only the block's first modulation sample: offset 0.5 plus modulation +0.25 gives
    // o = 0.75.
    if (targets[offsetTarget].active.load (relaxed))
        o = juce::jlimit (0.0f, 1.0f, o + targetBuffers.getSample (offsetTarget, 0));
    const float range = offsetRange.load (relaxed);
    // Maps 0..1 to -range..+range octaves: o = 0.75 with range 2 gives +1 octave.
    offsetRamp.setTargetValue (range * (2.0f * o - 1.0f));
    // Clamped again because the ramp can still hold a value from a wider range that was just
    // narrowed.
    const float offsetOctaves = juce::jlimit (-range, range, offsetRamp.getNextValue());

    // A non-finite input sample would live on in the oversampler's filters; it counts as silence.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* data = block.getChannelPointer ((size_t) ch);
        for (int i = 0; i < numSamples; ++i)
            if (!std::isfinite (data[i]))
                data[i] = 0.0f;
    }

    auto up = oversampler->processSamplesUp (block).getSubsetChannelBlock (0, (size_t) numChannels);

    // The flag starts true, so the first block sets the response. The index runs 0..3; for
    // example, slope on with low-pass gives 2.
    if (responseChanged.exchange (false, std::memory_order_acquire))
        ladder.setResponse (2 * (int) slope.load (relaxed) + (int) highPass.load (relaxed));

    ladder.setDrive (drive.load (relaxed));
    const float* cutoffMod = targets[cutoffTarget].active.load (relaxed) ? targetBuffers.getReadPointer (cutoffTarget) : nullptr;
    ladder.process (up, cutoff.load (relaxed), cutoffMod, offsetOctaves, resonance.load (relaxed), halfLife.load (relaxed));
    ladder.flushStates();

    oversampler->processSamplesDown (block);

    // Mono skips pan, because the equal-power gains need a pair of channels.
    if (numChannels == 2)
        applyPan (block, numSamples);

    applyLevel (block, numSamples);
}

void KaDual_UnitProcess::applyPan (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    const float value = pan.load (relaxed);

    if (!targets[panTarget].active.load (relaxed))
    {
        // One constant gain per channel; q = 0.5 gives about 0.707 on each side, so the summed
        // power stays 1.
        const float q = juce::jlimit (0.001f, 0.999f, value);
        panSmootherRunning = false;
        // Recorded so that modulation engaged later glides from this pan instead of jumping
        // straight to its target.
        panHeard = true;
        kavec::multiplyByScalar (left, squareRoot.processSample (1.0f - q), left, numSamples);
        kavec::multiplyByScalar (right, squareRoot.processSample (q), right, numSamples);
        return;
    }

    // One target per block (the mean of its first and last modulation sample), followed through an
    // adaptive two-stage smoother that moves faster the further it has to go.
    const float* modulation = targetBuffers.getReadPointer (panTarget);
    // Value 0.5 with modulation 0.1 at the start and 0.3 at the end gives q = 0.7.
    const float q = juce::jlimit (0.0001f, 0.9999f, value + 0.5f * (modulation[0] + modulation[numSamples - 1]));
    float* leftGains = panGainBlock.getWritePointer (0);
    float* rightGains = panGainBlock.getWritePointer (1);

    // After a reset (Dual selected, route change, unit switched on) there is no earlier pan to glide
    // from: start at the target. Modulation engaged on a running unit glides from the pan it had.
    if (!panSmootherRunning || !std::isfinite (panZ1) || !std::isfinite (panZ2))
    {
        // Non-finite states also restart here, so a NaN cannot stay in the smoother.
        panZ1 = panZ2 = panHeard ? juce::jlimit (0.001f, 0.999f, value) : q;
        panSmootherRunning = true;
        panHeard = false;
    }

    float z1 = panZ1, z2 = panZ2;

    for (int i = 0; i < numSamples; ++i)
    {
        // At 48 kHz, a gap of 0.5 between the stages gives g of about 0.00026 + 0.006 = 0.0063.
        // jmin caps g at 1 so a stage never passes its input.
        const float g = juce::jmin (1.0f, panCoefficient + panSensitivity * std::abs (z1 - z2));
        z1 += g * (q - z1);
        z2 += g * (z1 - z2);
        leftGains[i] = squareRoot.processSample (1.0f - z2);
        rightGains[i] = squareRoot.processSample (z2);
    }

    panZ1 = z1;
    panZ2 = z2;
    kavec::multiply (left, leftGains, left, numSamples);
    kavec::multiply (right, rightGains, right, numSamples);
}

void KaDual_UnitProcess::applyLevel (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    levelRamp.setTargetValue (levelGain.load (relaxed));
    const float g = levelRamp.getNextValue();

    if (!targets[levelTarget].active.load (relaxed))
    {
        block.multiplyBy (g);
        // Marks the smoother's state as stale, so the next modulated block restarts it at g.
        levelSmootherIdle = true;
        return;
    }

    // Engaging the modulation on a running unit starts the smoother at the gain it had been
    // applying, not at silence.
    if (levelSmootherIdle)
    {
        levelSmoother.resetTo (g);
        levelSmootherIdle = false;
    }

    float* gain = gainBlock.getWritePointer (0);
    const float* modulation = targetBuffers.getReadPointer (levelTarget);
    for (int i = 0; i < numSamples; ++i)
        gain[i] = juce::jlimit (0.0f, 15.0f, g + g * modulation[i]);

    // The 20 Hz low-pass smooths the per-sample gains in place before they are applied.
    levelSmoother.processSamples (gain, numSamples);

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        kavec::multiply (block.getChannelPointer (ch), gain, block.getChannelPointer (ch), numSamples);
}
