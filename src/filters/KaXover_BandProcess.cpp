/*
 * Processes one crossover band per block. It copies the incoming band to the dry block, renders
 * modulation and runs the band through processDriveStage. For stereo it then applies width and
 * pan, blends back toward the dry copy by the mix amount, and applies level last. Drive, mix and
 * level move through ramps stepped once per block; pan and level switch to per-sample smoothers
 * only while their modulation is active. Parameter values arrive as relaxed atomics, and prepare
 * must run first to size the target, level and pan buffers.
 */
#include "filters/KaXover_BandProcess.h"

#include "platform/KaVectorOps.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Zeroes tiny or non-finite pan states so a silent or broken value does not linger.
float flushed (float state) noexcept
{
    return std::isfinite (state) && std::abs (state) > 1.0e-8f ? state : 0.0f;
}
} // namespace

KaXover_BandProcess::KaXover_BandProcess (int index)
    : bandIndex (juce::jlimit (0, 2, index))
{
    // The clamped index 0, 1 or 2 picks "xover_low", "xover_mid" or "xover_high".
    const juce::String prefix = juce::String ("xover_") + (bandIndex == 0 ? "low" : (bandIndex == 1 ? "mid" : "high"));
    const char* const names[numTargets] = { "_drive", "_width", "_pan", "_level", "_mix" }; // in Target order

    for (int t = 0; t < numTargets; ++t)
    {
        // Each value ID maps to its Target number, and its depth IDs are numbered from numTargets,
        // which is why the default case subtracts numTargets.
        idIndex.add (prefix + names[t], t);
        addDepthIds (idIndex, prefix + names[t], t, numTargets);
    }

    initialize();
}

KaXover_BandProcess::~KaXover_BandProcess() = default;

void KaXover_BandProcess::initialize()
{
    // These step counts equal prepare's block-rate lengths at 44100 Hz: floor of 17.64, 22.05 and
    // 26.46.
    driveRamp.reset (17);
    mixRamp.reset (22);
    levelRamp.reset (26);
    levelSmoother.setLowPass (44100.0, levelSmoothingHz);
    sqrtTable.initialise ([] (float x)
                          { return std::sqrt (x); },
                          0.0f,
                          1.0f,
                          128);
}

void KaXover_BandProcess::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const int maxBlock = juce::jmax (1, (int) spec.maximumBlockSize);

    targetBuffer.setSize (numTargets, maxBlock);
    targetBlock = juce::dsp::AudioBlock<float> (targetBuffer);
    forgetClearTargets();
    levelCurve.setSize (1, maxBlock);
    panGains.setSize (2, maxBlock);

    // These ramps step once per block, so their lengths count blocks.
    const auto rate = (float) spec.sampleRate;
    // Current and target are both set to the stored value, and reset (steps) snaps to that target
    // again, so no ramp runs on the first block.
    driveRamp.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, drive.load (relaxed)));
    mixRamp.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, mix.load (relaxed)));
    levelRamp.setCurrentAndTargetValue (levelGain.load (relaxed));
    // Step counts are 0.4, 0.5 and 0.6 ms times the rate; at 48000 Hz that gives 19, 24 and 28
    // blocks.
    driveRamp.reset ((int) std::floor (0.0004f * rate));
    mixRamp.reset ((int) std::floor (0.0005f * rate));
    levelRamp.reset ((int) std::floor (0.0006f * rate));

    levelSmoother.setLowPass (spec.sampleRate, levelSmoothingHz);

    // Bilinear one-pole coefficient for 2 Hz, tan (pi * 2 / rate); panBase is the pan smoother's
    // speed when its two stages agree.
    const float t = std::tan (2.0f * 3.1415927f / rate);
    panBase = 2.0f * t / (1.0f + t);

    reset();
}

void KaXover_BandProcess::reset() noexcept
{
    // The scratch buffers are zeroed here along with the smoother states.
    for (auto* buffer : { &targetBuffer, &levelCurve, &panGains })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
            kavec::clear (buffer->getWritePointer (ch), buffer->getNumSamples());

    levelSmoother.reset();
    panY1 = panY2 = 0.0f;
    levelSmootherRunning = panSmootherRunning = false;
}

float KaXover_BandProcess::levelGainFor (float value) noexcept
{
    if (value <= 0.0f)
        return 0.0f;
    if (value < 0.5f)
        return juce::Decibels::decibelsToGain (24.0f * std::pow (value, 0.125f) - 24.0f, -1000.0f);
    if (value == 0.5f)
        return 1.0f;
    return juce::Decibels::decibelsToGain (24.0f * std::pow (value, 4.0f), -1000.0f);
}

void KaXover_BandProcess::parameterChanged (const juce::String& id, float value)
{
    const int found = idIndex.find (id);
    switch (found)
    {
        case driveTarget:
            // Drive, pan and mix are stored raw and clamped where they are read.
            drive.store (value, relaxed);
            break;
        case widthTarget:
            // Width is stored doubled: a value of 0.25 gives w = 0.5, which leaves left and right
            // unchanged in applyWidth, and a value of 0 gives mono.
            width.store (2.0f * value, relaxed);
            break;
        case panTarget:
            pan.store (value, relaxed);
            break;
        case levelTarget:
            levelGain.store (levelGainFor (value), relaxed);
            break;
        case mixTarget:
            mix.store (value, relaxed);
            break;
        default:
            applyDepth (found - numTargets, value, targets.data(), numTargets); // or not an ID of this band
            break;
    }
}

void KaXover_BandProcess::renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept
{
    renderTargets (modBuffer, numSamples, targets.data(), numTargets);
}

float KaXover_BandProcess::blockValue (int target, int n) const noexcept
{
    const float* channel = targetChannel (target);
    // Returns zero when the target is inactive or has no channel, so callers can add it
    // unconditionally.
    if (!targets[(size_t) target].active.load (relaxed) || channel == nullptr)
        return 0.0f;

    // Mean of the block's first and last modulation samples, e.g. 0.2 and 0.4 give 0.3.
    return n > 0 ? 0.5f * (channel[0] + channel[n - 1]) : channel[0];
}

void KaXover_BandProcess::process (const juce::dsp::AudioBlock<float>& bandBlock, const juce::AudioBuffer<float>& modBuffer, const juce::dsp::AudioBlock<float>& dryBlock, int n) noexcept
{
    // n is bounded by every buffer it touches, including the target buffer that renderModulation
    // writes.
    n = juce::jmin (n, (int) bandBlock.getNumSamples(), (int) dryBlock.getNumSamples(), targetBuffer.getNumSamples());
    const auto numChannels = juce::jmin (bandBlock.getNumChannels(), dryBlock.getNumChannels());
    if (n <= 0 || numChannels == 0)
        return;

    auto band = bandBlock.getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) n);
    const auto dry = dryBlock.getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) n);
    // The dry copy is taken before any processing, so mix blends against the untouched band.
    dry.copyFrom (band);

    renderModulation (modBuffer, n);

    driveRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, drive.load (relaxed) + blockValue (driveTarget, n)));
    const float w = driveRamp.getNextValue();
    // Drive maps w to a factor of 29 w^2 + 1: 0 gives 1, 0.5 gives 8.25 and 1 gives 30.
    processDriveStage (shaper, juce::dsp::ProcessContextReplacing<float> (band), 29.0f * w * w + 1.0f);

    // Width and pan apply only to exactly two channels; mono bands skip both.
    if (numChannels == 2)
    {
        applyWidth (band.getChannelPointer (0), band.getChannelPointer (1), n);
        applyPan (band.getChannelPointer (0), band.getChannelPointer (1), n);
    }

    mixRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, mix.load (relaxed) + blockValue (mixTarget, n)));
    const float u = mixRamp.getNextValue();
    // At u = 1 the band is left as it is. Otherwise band = u * band + (1 - u) * dry, so u = 0.25
    // keeps a quarter of the processed signal.
    if (u < 1.0f)
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            float* data = band.getChannelPointer (ch);
            kavec::multiplyByScalar (data, u, data, n);
            kavec::multiplyByScalarAdd (dry.getChannelPointer (ch), 1.0f - u, data, data, n);
        }

    // Level runs last, so it scales the processed and dry parts alike.
    applyLevel (band, n);
}

void KaXover_BandProcess::applyWidth (float* left, float* right, int n) noexcept
{
    // Modulated width is clamped to 0..1 around the stored value; the unmodulated path uses the
    // stored value as it is.
    const float w = targets[widthTarget].active.load (relaxed)
                        ? juce::jlimit (0.0f, 1.0f, width.load (relaxed) + blockValue (widthTarget, n))
                        : width.load (relaxed);

    for (int i = 0; i < n; ++i)
    {
        // w = 0.5 reproduces the input, since 0.5 (L + R) + 0.5 (L - R) = L; w = 0 collapses both
        // sides to mid.
        const float mid = 0.5f * (left[i] + right[i]);
        const float side = w * (left[i] - right[i]);
        left[i] = mid + side;
        right[i] = mid - side;
    }
}

void KaXover_BandProcess::applyPan (float* left, float* right, int n) noexcept
{
    const float p = pan.load (relaxed);

    if (!targets[panTarget].active.load (relaxed))
    {
        // Static equal-power pan: p = 0.5 gives 0.707 on each side.
        const float q = juce::jlimit (0.001f, 0.999f, p);
        kavec::multiplyByScalar (left, sqrtTable.processSample (1.0f - q), left, n);
        kavec::multiplyByScalar (right, sqrtTable.processSample (q), right, n);
        // Clearing the flag makes the next modulated block start again from the static position.
        panSmootherRunning = false;
        return;
    }

    // Start from the position the band had, not from hard left.
    if (!panSmootherRunning)
    {
        panY1 = panY2 = juce::jlimit (0.001f, 0.999f, p);
        panSmootherRunning = true;
    }

    const float x = juce::jlimit (0.0001f, 0.9999f, p + blockValue (panTarget, n));
    float* leftGains = panGains.getWritePointer (0);
    float* rightGains = panGains.getWritePointer (1);
    float y1 = panY1, y2 = panY2;

    // Adaptive one-pole pair: follows faster the further the two stages are apart.
    for (int i = 0; i < n; ++i)
    {
        // The gap between the stages speeds them up, e.g. a gap of 0.5 adds 0.006 to panBase, and
        // the coefficient is capped at 1.
        const float k = juce::jmin (1.0f, std::abs (y1 - y2) * 0.012f + panBase);
        y1 += (x - y1) * k;
        y2 += (y1 - y2) * k;
        leftGains[i] = sqrtTable.processSample (1.0f - y2);
        rightGains[i] = sqrtTable.processSample (y2);
    }

    // States are flushed between blocks so a NaN or a tiny remainder does not carry over.
    panY1 = flushed (y1);
    panY2 = flushed (y2);
    kavec::multiply (left, leftGains, left, n);
    kavec::multiply (right, rightGains, right, n);
}

void KaXover_BandProcess::applyLevel (const juce::dsp::AudioBlock<float>& band, int n) noexcept
{
    levelRamp.setTargetValue (levelGain.load (relaxed));
    const float g = levelRamp.getNextValue();
    const float* modulation = targetChannel (levelTarget);
    const auto numChannels = band.getNumChannels();

    if (!targets[levelTarget].active.load (relaxed) || modulation == nullptr)
    {
        for (size_t ch = 0; ch < numChannels; ++ch)
            kavec::multiplyByScalar (band.getChannelPointer (ch), g * outputGain, band.getChannelPointer (ch), n);
        levelSmootherRunning = false;
        return;
    }

    float* gain = levelCurve.getWritePointer (0);
    // Per-sample gain g (1 + m), bounded to 0..15: g = 1 with m = -0.5 gives 0.5.
    for (int i = 0; i < n; ++i)
        gain[i] = juce::jlimit (0.0f, 15.0f, g + g * modulation[i]);

    // Start from the gain the band had, not from silence.
    if (!levelSmootherRunning)
    {
        levelSmoother.resetTo (g);
        levelSmootherRunning = true;
    }

    {
        // Holds the smoother's lock for the whole block around the unguarded per-sample calls and
        // the final sanitiseState.
        const juce::SpinLock::ScopedLockType lock (levelSmoother.lock);
        for (int i = 0; i < n; ++i)
            gain[i] = (float) levelSmoother.processSingleSampleUnguarded (gain[i]);
        levelSmoother.sanitiseState();
    }

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        float* data = band.getChannelPointer (ch);
        kavec::multiply (data, gain, data, n);
        // outputGain is applied after the smoothed curve, matching the static path.
        kavec::multiplyByScalar (data, outputGain, data, n);
    }
}
