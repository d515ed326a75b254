/*
 * Applies the filter section's output level and equal-power pan in place to channels 0 and 1.
 * Parameter changes from any thread only store into atomics, and `process` reads them once per
 * block. It writes the level curve into `modScratch` channel 0 and the pan position into channel
 * 1, smooths them, then applies level before pan. `prepare` has to run before `process`: it sizes
 * the scratch buffers to the largest block and sets the ramps and smoothers for the rate.
 */
#include "filters/KaTrivex_Amp.h"

#include "fx/kaFx_FxUnitBase.h"
#include "platform/KaVectorOps.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

/** Positions in `paramIdList`. */
enum Param
{
    levelParam = 0,
    panParam,
    levelDepth1Param,
    levelDepth2Param,
    panDepth1Param,
    panDepth2Param,
    numParams
};

// The order must follow `Param`, since `idIndex` hands back positions in this list.
constexpr const char* paramIdList[] = { "filt_amp", "filt_pan", "filt_amp_m1", "filt_amp_m2", "filt_pan_m1", "filt_pan_m2" };
static_assert (std::size (paramIdList) == numParams);
} // namespace

KaTrivex_Amp::KaTrivex_Amp()
    : idIndex (juce::StringArray (paramIdList, numParams))
{
    // Equal-power law: a position p gives the right channel sqrt(p) and the left sqrt(1 - p), so
    // at p = 0.5 both get about 0.707 and their squares sum to 1.
    panLaw.initialise ([] (float x)
                       { return std::sqrt (x); },
                       0.0f,
                       1.0f,
                       256);
    ampGain.setRampDurationSeconds (0.02);
    // Coefficients for 44.1 kHz, so the smoothers work before `prepare`, which sets them for the
    // real rate.
    ampModSmoother.setLowPass (44100.0, smoothingHz);
    panModSmoother.setLowPass (44100.0, smoothingHz);
    reset();
}

KaTrivex_Amp::~KaTrivex_Amp() = default;

void KaTrivex_Amp::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    ampGain.prepare (spec);
    // NaN equals nothing, so the first block after a preparation always sets `ampGain` from the
    // level.
    ampGainLevel = std::numeric_limits<float>::quiet_NaN();
    // The target is set before `reset`, which puts the ramp's current value on it, so the pan
    // starts where it stands rather than gliding from an old value. E.g. at 48 kHz, floor(19.2) =
    // 19 steps of 512 make 9728 samples.
    panRamp.setTargetValue (panTarget.load (relaxed));
    // Timed as floor(0.0004 x rate) steps of 512 samples; moves per sample at every block size.
    panRamp.reset ((int) std::floor (0.0004 * spec.sampleRate) * 512);

    // Channels 0 and 1 are always used, whatever channel count the engine was prepared with.
    const int numChannels = juce::jmax (2, (int) spec.numChannels);
    // At least one sample, so the buffers exist even for a zero block size.
    const int numSamples = juce::jmax (1, (int) spec.maximumBlockSize);
    modScratch.setSize (numChannels, numSamples);
    panGains.setSize (numChannels, numSamples);

    ampModSmoother.setLowPass (spec.sampleRate, smoothingHz);
    panModSmoother.setLowPass (spec.sampleRate, smoothingHz);

    reset();
}

void KaTrivex_Amp::reset() noexcept
{
    ampModSmoother.reset();
    panModSmoother.reset();

    for (auto* buffer : { &modScratch, &panGains })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
            kavec::clear (buffer->getWritePointer (ch), buffer->getNumSamples());

    ampGain.reset();
}

void KaTrivex_Amp::parameterChanged (const juce::String& id, float value) noexcept
{
    // Maps 0..1 to -1..1, with 0.5 meaning no modulation, and marks the pair active while either
    // depth is non-zero; this lets `process` skip the modulation path when both rest at 0.5.
    const auto setDepth = [] (std::atomic<float>& depth, float v, const std::atomic<float>& other, std::atomic<bool>& active)
    {
        depth.store (2.0f * v - 1.0f, relaxed);
        active.store (depth.load (relaxed) != 0.0f || other.load (relaxed) != 0.0f, relaxed);
    };

    switch (idIndex.find (id))
    {
        case levelParam:
            ampLevel.store (value, relaxed);
            break;
        case levelDepth1Param:
            setDepth (ampDepth1, value, ampDepth2, ampModActive);
            break;
        case levelDepth2Param:
            setDepth (ampDepth2, value, ampDepth1, ampModActive);
            break;
        case panParam:
            panTarget.store (value, relaxed);
            break;
        case panDepth1Param:
            setDepth (panDepth1, value, panDepth2, panModActive);
            break;
        case panDepth2Param:
            setDepth (panDepth2, value, panDepth1, panModActive);
            break;
        default: // not an amp ID
            break;
    }
}

void KaTrivex_Amp::process (const juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept
{
    const auto& block = context.getOutputBlock();
    jassert (block.getNumChannels() >= 2);
    jassert (numSamples <= modScratch.getNumSamples() && numSamples <= modBuffer.getNumSamples());

    // Release builds clamp where the assertion would fire: the count becomes the shortest of the
    // block, the scratch buffer and the modulation buffer.
    numSamples = juce::jmin (numSamples, (int) block.getNumSamples(), modScratch.getNumSamples(), modBuffer.getNumSamples());
    if (numSamples <= 0 || block.getNumChannels() < 2 || modBuffer.getNumChannels() < 2)
        return;

    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    const float* mod1 = modBuffer.getReadPointer (0);
    const float* mod2 = modBuffer.getReadPointer (1);

    // Read once, so one block takes a single path even if a parameter changes meanwhile.
    const bool ampModulated = ampModActive.load (relaxed);
    const bool panModulated = panModActive.load (relaxed);
    float* ampCurve = modScratch.getWritePointer (0);
    float* position = modScratch.getWritePointer (1);

    // Both modulation curves first, so that the two smoothers can run side by side.
    if (ampModulated)
        computeModulation (mod1, mod2, ampCurve, numSamples, ampDepth1.load (relaxed), ampDepth2.load (relaxed));

    panRamp.setTargetValue (panTarget.load (relaxed));
    const bool panMoving = panRamp.isSmoothing();
    const float p = juce::jlimit (0.0f, 1.0f, panRamp.getCurrentValue()); // while it rests

    // With the ramp moving but no modulation, the position starts from zero, so the ramp's values
    // alone fill it.
    if (panModulated)
        computeModulation (mod1, mod2, position, numSamples, panDepth1.load (relaxed), panDepth2.load (relaxed));
    else if (panMoving)
        kavec::clear (position, numSamples);

    // A moving ramp supplies the centre per sample; a resting one adds the fixed p to the
    // modulation.
    if (panMoving)
        for (int i = 0; i < numSamples; ++i)
            position[i] += panRamp.getNextValue();
    else if (panModulated)
        kavec::addScalar (position, p, position, numSamples);

    // Clipped to 0..1, the range the pan law's table covers.
    if (panModulated || panMoving)
        kavec::clip (position, 0.0f, 1.0f, position, numSamples);

    // A moving ramp without modulation is not smoothed; it is already linear.
    if (ampModulated && panModulated)
        smoothBoth (ampCurve, position, numSamples);
    else if (ampModulated)
        ampModSmoother.processSamples (ampCurve, numSamples);
    else if (panModulated)
        panModSmoother.processSamples (position, numSamples);

    // Level.
    if (ampModulated)
    {
        // Linear law; the level itself is not smoothed, only the modulation.
        kavec::addScalar (ampCurve, ampLevel.load (relaxed), ampCurve, numSamples);
        // Modulation can push the gain at most 5 % above unity.
        kavec::clip (ampCurve, 0.0f, 1.05f, ampCurve, numSamples);
        kavec::multiply (left, ampCurve, left, numSamples);
        kavec::multiply (right, ampCurve, right, numSamples);
    }
    else
    {
        // dB law: -24 dB at 0, 0 dB at 1, never silent; ramped per sample over 0.02 s.
        const float level = ampLevel.load (relaxed);
        if (level != ampGainLevel)
        {
            ampGainLevel = level;
            // E.g. level 0 gives -24 dB (about 0.063), level 0.25 gives sqrt 0.5 and -12 dB (about
            // 0.25), and level 1 gives 0 dB; negative levels count as 0.
            const float decibels = 24.0f * std::sqrt (juce::jmax (0.0f, level)) - 24.0f;
            ampGain.setGainLinear (juce::Decibels::decibelsToGain (decibels));
        }

        if (ampGain.isSmoothing() || ampGain.getGainLinear() != 1.0f) // at rest on unity it is skipped
        {
            // A two-channel view, so only left and right get the gain, whatever other channels the
            // block has.
            float* channels[] = { left, right };
            juce::dsp::AudioBlock<float> stereo (channels, 2, (size_t) numSamples);
            kaFx_applyGain (ampGain, juce::dsp::ProcessContextReplacing<float> (stereo));
        }
    }

    // Equal-power pan.
    if (panModulated || panMoving)
    {
        float* leftGains = panGains.getWritePointer (0);
        float* rightGains = panGains.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            // Position 0 gives left 1 and right 0; position 1 gives the reverse.
            leftGains[i] = panLaw.processSample (1.0f - position[i]);
            rightGains[i] = panLaw.processSample (position[i]);
        }

        kavec::multiply (left, leftGains, left, numSamples);
        kavec::multiply (right, rightGains, right, numSamples);
    }
    else
    {
        // Written as a negated equality, so the NaN that `pannedAt` starts with forces the first
        // computation.
        if (!(p == pannedAt))
        {
            panLeft = panLaw.processSample (1.0f - p); // table look-ups only when the pan moved
            panRight = panLaw.processSample (p);
            pannedAt = p;
        }
        // Both channels in one loop: the same products, one loop's overhead.
        const float gainLeft = panLeft, gainRight = panRight;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= gainLeft;
            right[i] *= gainRight;
        }
    }
}

void KaTrivex_Amp::smoothBoth (float* ampCurve, float* position, int numSamples) noexcept
{
    // Two independent recursions in one loop overlap in the pipeline. Nothing else takes both locks.
    const juce::SpinLock::ScopedLockType ampLock (ampModSmoother.lock);
    // The locks are always taken amp first, then pan, in one fixed order.
    const juce::SpinLock::ScopedLockType panLock (panModSmoother.lock);

    // If either smoother reports inactive, both curves stay unsmoothed for this block.
    if (!ampModSmoother.isActive() || !panModSmoother.isActive())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        ampCurve[i] = (float) ampModSmoother.processSingleSampleUnlocked (ampCurve[i]);
        position[i] = (float) panModSmoother.processSingleSampleUnlocked (position[i]);
    }
}
