/*
 * Level follower used as a modulation source. parameterChanged turns 0..1 values into ramp targets
 * and envelope coefficients held in atomics. Each block, run pulls those targets into the ramps,
 * steps the filter cutoffs, and passes the mono input through the high-pass, the low-pass, a
 * rectifier and an attack/release envelope. initialize runs before prepare, and prepare sizes the
 * scratch block that caps every later block. process renders the scaled envelope; advance keeps
 * the detector running and scales only when a display publication is due.
 */
#include "engine/KaMod_EnvF.h"

#include "engine/kautils.h"
#include "platform/KaVectorOps.h"

#include <cmath>

namespace
{
// Ramp length for the cutoffs, which keep it after prepare; the ramps step once per block, so a
// cutoff glides over 22 blocks.
constexpr int initialRampSteps = 22;
// Low-pass top as a fraction of the rate, e.g. 0.409 * 48000 = 19632 Hz.
constexpr float lowPassTopFactor = 0.409f;
} // namespace

KaMod_EnvF::KaMod_EnvF (int slotIndex)
    : KaModEngine_UnitBase (slotIndex)
{
}

KaMod_EnvF::~KaMod_EnvF()
{
    stopTimer();
}

float KaMod_EnvF::coefficientFor (float seconds, double sampleRate) noexcept
{
    // One-pole factor with a time constant of `seconds`, e.g. 0.03 s at 48000 Hz gives
    // exp(-1/1440), about 0.99931; a non-finite result falls back to 0.99.
    const float coef = (float) std::exp (-1.0 / ((double) seconds * sampleRate));
    return std::isfinite (coef) ? coef : 0.99f;
}

void KaMod_EnvF::initialize()
{
    // The base indexes paramIds, which parameterChanged needs to find its cases.
    KaModEngine_UnitBase::initialize();

    for (auto* ramp : { &gainRamp, &levelRamp, &highPassCutoff, &lowPassCutoff })
        ramp->reset (initialRampSteps);

    highPassTarget = 20.0f;
    lowPassTarget = 18000.0f;
    highPassCutoff.setTargetValue (20.0f);
    lowPassCutoff.setTargetValue (18000.0f);

    // 44100 Hz is assumed until prepare sets the real rate.
    highPass.setHighPass (44100.0, 20.0);
    lowPass.setLowPass (44100.0, 18000.0);
}

void KaMod_EnvF::applyTargets() noexcept
{
    // SmoothedValue ignores an unchanged target and restarts a full-length ramp otherwise.
    gainRamp.setTargetValue (gainTarget.load (std::memory_order_relaxed));
    levelRamp.setTargetValue (levelTarget.load (std::memory_order_relaxed));
    highPassCutoff.setTargetValue (highPassTarget.load (std::memory_order_relaxed));
    lowPassCutoff.setTargetValue (lowPassTarget.load (std::memory_order_relaxed));
}

void KaMod_EnvF::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // parameterChanged reads this rate from any thread to set the low-pass range and the
    // coefficients.
    currentRate = spec.sampleRate;

    // At least one sample, so the 2-channel scratch block is never empty after prepare; its length
    // caps every block.
    const auto size = (size_t) std::max (1u, spec.maximumBlockSize);
    scratch = juce::dsp::AudioBlock<float> (scratchMemory, 2, size);

    // Loading the targets first makes reset(levelSteps) snap gain and level onto them, since
    // SmoothedValue::reset sets the current value to the target.
    applyTargets();
    // 0.5 ms worth of steps, e.g. 24 at 48000 Hz, though each step is taken once per block.
    const int levelSteps = (int) std::floor (0.0005 * spec.sampleRate);
    gainRamp.reset (levelSteps);
    levelRamp.reset (levelSteps);

    // The band filters follow the cutoffs as they stand, so a new rate does not jump them.
    highPass.setHighPass (spec.sampleRate, highPassCutoff.getCurrentValue());
    lowPass.setLowPass (spec.sampleRate, lowPassCutoff.getCurrentValue());

    const auto envelopeRate = spec.sampleRate;
    // Rebuilt for the new rate from the stored raw values; attack spans 0.03 s plus 0.12 s times
    // expCurve, release 0.08 s plus 0.92 s times it.
    attackCoef = coefficientFor (kautils::expCurve (attackValue.load()) * 0.12f + 0.03f, envelopeRate);
    releaseCoef = coefficientFor (kautils::expCurve (releaseValue.load()) * 0.92f + 0.08f, envelopeRate);

    reset();
}

void KaMod_EnvF::reset()
{
    // Before prepare the scratch block has no samples.
    if (scratch.getNumSamples() > 0)
        scratch.clear();
    envelope = 0.0f;
    highPass.reset();
    lowPass.reset();
}

void KaMod_EnvF::parameterChanged (const juce::String& id, float value)
{
    const double rate = currentRate.load (std::memory_order_relaxed);

    // Cases follow the position of each ID in paramIds.
    switch (paramIndex.find (id))
    {
        case 0: // "_envf_hp"
            highPassTarget.store (kautils::expRange (value, 20.0f, 1000.0f), std::memory_order_relaxed);
            break;
        case 1: // "_envf_lp"
            lowPassTarget.store (kautils::expRange (value, 100.0f, lowPassTopFactor * (float) rate), std::memory_order_relaxed);
            break;
        case 2: // "_envf_atk"
            attackValue.store (value, std::memory_order_relaxed);
            attackCoef.store (coefficientFor (kautils::expCurve (value) * 0.12f + 0.03f, rate), std::memory_order_relaxed);
            break;
        case 3: // "_envf_rel"
            releaseValue.store (value, std::memory_order_relaxed);
            releaseCoef.store (coefficientFor (kautils::expCurve (value) * 0.92f + 0.08f, rate), std::memory_order_relaxed);
            break;
        case 4: // "_envf_gn"
        {
            // 0.5 is unity. Above it, the gain rises with x squared up to +32 dB (value 1 gives
            // 10^1.6, about 39.8). Below it, the gain falls to -24 dB at 0 (about 0.063); 0.125
            // gives -12 dB.
            float gain = 1.0f;
            if (value > 0.5f)
            {
                const float x = 2.0f * (value - 0.5f);
                gain = std::pow (10.0f, 0.05f * 32.0f * x * x);
            }
            else if (value < 0.5f)
            {
                gain = std::pow (10.0f, 0.05f * (24.0f * std::sqrt (2.0f * value) - 24.0f));
            }
            gainTarget.store (gain, std::memory_order_relaxed);
            break;
        }
        case 5: // "_envf_lev"
            // Square root, e.g. 0.25 gives 0.5; with the clip before it, the output stays within
            // 0..1 for levels from 0..1.
            levelTarget.store (std::sqrt (value), std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

void KaMod_EnvF::process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (playing, ppq);
    run<true> (out, context, numSamples);
}

void KaMod_EnvF::advance (float* unheard, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (playing, ppq);
    run<false> (unheard, context, numSamples);
}

// The detector runs either way: its filters and envelope follow the input, so skipping them would
// leave the slot out of step when a depth turns up. Unheard, only the scaling is left out, unless
// the display wants the block's peak.
template <bool renderSamples>
void KaMod_EnvF::run (float* out, const Context& context, int numSamples) noexcept
{

    // Blocks longer than the prepared size are cut to it; before prepare n is 0 and out is not
    // written.
    const int n = std::min (numSamples, (int) scratch.getNumSamples());
    if (n <= 0)
        return;

    const double rate = spec.sampleRate;
    applyTargets();

    // Each cutoff ramp moves one step per block, and its filter is redesigned only while the ramp
    // moves.
    if (highPassCutoff.isSmoothing())
        highPass.setHighPass (rate, highPassCutoff.getNextValue());
    if (lowPassCutoff.isSmoothing())
        lowPass.setLowPass (rate, lowPassCutoff.getNextValue());

    float* mono = scratch.getChannelPointer (1);
    const auto& input = context.getInputBlock();

    // Two channels are summed and scaled by 1/sqrt(2); one channel, or more than two, uses channel
    // 0 alone.
    if (input.getNumChannels() == 2)
    {
        kavec::add (input.getChannelPointer (0), input.getChannelPointer (1), mono, n);
        kavec::multiplyByScalar (mono, 0.70710677f, mono, n);
    }
    else if (input.getNumChannels() > 0)
    {
        juce::FloatVectorOperations::copy (mono, input.getChannelPointer (0), n);
    }
    else
    {
        kavec::clear (mono, n);
    }

    // Band filters, rectifier and envelope in one pass, so the three recursions overlap.
    const float attack = attackCoef.load (std::memory_order_relaxed);
    const float release = releaseCoef.load (std::memory_order_relaxed);
    float env = envelope;
    {
        // The per-sample calls are the unguarded variants, so both filter locks are held across
        // the whole loop.
        const juce::SpinLock::ScopedLockType highPassLock (highPass.lock);
        const juce::SpinLock::ScopedLockType lowPassLock (lowPass.lock);
        const bool highPassOn = highPass.isActive();
        const bool lowPassOn = lowPass.isActive();

        for (int i = 0; i < n; ++i)
        {
            double band = mono[i];
            if (highPassOn)
                band = highPass.processSingleSampleUnguarded (band);
            if (lowPassOn)
                band = lowPass.processSingleSampleUnguarded (band);

            const float x = std::abs ((float) band);
            const float k = x > env ? attack : release;
            // Moves env towards x by a fraction 1 - k; with attack 0.9993, env 0 and x 0.5, env
            // becomes about 0.00035, so k near 1 means slow.
            env = x + k * (env - x);
            out[i] = env;
        }

        // A non-finite input reaches the filters' state only; clear it and the block it spoiled.
        const bool highPassFinite = highPass.sanitiseState();
        const bool lowPassFinite = lowPass.sanitiseState();
        if (!highPassFinite || !lowPassFinite || !std::isfinite (env))
        {
            kavec::clear (out, n);
            env = 0.0f;
        }
    }
    // Values within ±1e-8 snap to 0, so a decayed envelope does not linger at tiny values.
    envelope = (env >= -1.0e-8f && env <= 1.0e-8f) ? 0.0f : env;

    const float gain = gainRamp.getNextValue();
    const float level = levelRamp.getNextValue();
    // Taking the flag leaves it false until the next timer tick.
    const bool publish = publishFlag.exchange (false, std::memory_order_relaxed);
    // The published peak is of the scaled output, so publishing scales even when unheard;
    // otherwise advance leaves the raw, finite envelope in out.
    if (renderSamples || publish)
    {
        kavec::multiplyByScalar (out, gain, out, n);
        kavec::clip (out, 0.0f, 1.0f, out, n);
        kavec::multiplyByScalar (out, level, out, n);
    }

    if (publish)
    {
        // A tiny offset makes consecutive publications differ, so listeners hear about each one.
        const auto r = (juce::uint32) random.nextInt();
        // d lies in (-1e-5, 0], e.g. a peak of 0.5 is published between 0.49999 and 0.5.
        const double d = (double) r * -std::ldexp (1.0, -32) * 0.00001;
        const double peak = juce::jlimit (0.0f, 1.0f, kavec::maxValue (out, n));
        storeDisplayValue (peak + d);
    }
}
