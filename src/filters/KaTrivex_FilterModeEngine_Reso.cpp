/*
 * Filters the block through three resonant band-pass bands at an oversampled rate, with two LFOs
 * and an envelope follower sweeping their cutoffs. Parameter changes store into atomics or go
 * straight to the bands and LFOs, and `process` reads them once per block. Each block it renders
 * the modulation targets, scales the input by 0.7, upsamples and drives it. It renders the LFOs
 * and the follower at the base rate into `modulationBlock` and combines them into one cutoff sweep
 * per band. It then runs the bands together, mixes them to stereo with a spread, downsamples and
 * scales by 1.85. `initialize` creates the bands and the oversampler and must precede `prepare`,
 * which must precede `process`.
 */
#include "filters/KaTrivex_FilterModeEngine_Reso.h"

#include "engine/kautils.h"
#include "platform/KaVectorOps.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

/** Positions in `paramIdList`. */
enum Param
{
    // The order must follow `paramIdList`; depth IDs take the numbers after `numParams`.
    modeParam = 0,
    band1Param,
    band2Param,
    band3Param,
    cutoffSmoothingParam,
    resonanceParam,
    spreadParam,
    lfoDepthParam,
    followerDepthParam,
    driveOnParam,
    driveParam,
    lfoWaveParam,
    lfoRateParam,
    lfoDivisionParam,
    lfoSyncParam,
    lfoPhaseParam,
    followerAttackParam,
    followerReleaseParam,
    followerGainParam,
    numParams,
    firstDepthParam = numParams // then every "_mod1" and "_mod2" depth, 2 * target + slot
};

constexpr const char* paramIdList[] = { "reso_mode", "reso_bp1", "reso_bp2", "reso_bp3", "reso_cfsmooth", "reso_reso", "reso_sprd", "reso_lfo_dep", "reso_envf_dep", "reso_drive_onoff", "reso_drive_drive", "reso_lfo_wave", "reso_lfo_rate", "reso_lfo_syncrate", "reso_lfo_sync", "reso_lfo_phase", "reso_envf_atk", "reso_envf_rel", "reso_envf_gain" };
static_assert (std::size (paramIdList) == numParams);

/** Clamp that also turns a NaN into the lower bound. */
float clampOrLow (float x, float low, float high) noexcept
{
    // Comparisons with NaN are false, so NaN falls to `low`; e.g. in 0..1, 2 gives 1 and -3 gives
    // 0.
    return x > low ? (x < high ? x : high) : low;
}

void clearBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    // AudioBuffer::clear() trusts its own flag, which writes through raw pointers never reset.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        kavec::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
}

void resizeAndClear (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // `setSize` may leave old samples in place, so the buffer is cleared after it.
    buffer.setSize (numChannels, numSamples);
    clearBuffer (buffer);
}
} // namespace

KaTrivex_FilterModeEngine_Reso::KaTrivex_FilterModeEngine_Reso()
{
    // Registers the 19 plain IDs at their `Param` positions.
    idIndex.addPositions (juce::StringArray (paramIdList, numParams));
    // 22 steps, floor(0.0005 x 44100), until `prepare` sets it for the real rate.
    followerGainRamp.reset (22);
}

KaTrivex_FilterModeEngine_Reso::~KaTrivex_FilterModeEngine_Reso() = default;

void KaTrivex_FilterModeEngine_Reso::initialize()
{
    // An oversampler exists from here on, set up for 2 channels and 512-sample blocks until
    // `prepare` sets it up for the spec.
    setupOversampling (2, oversamplingFactor, false, 512);

    bands.clear();
    // Exactly `numBands` bands, each given the oversampling factor; `process` does nothing with
    // fewer.
    for (int b = 0; b < numBands; ++b)
        bands.add (new KaReso_BandPass())->setRateFactor ((float) oversamplingFactor);

    // Before any preparation the block-rate ramps take lengths fitted to 44.1 kHz.
    driveRamp.reset (17);
    // Like the drive ramp's 17, these are floor of 0.0004, 0.0009 and 0.0005 x 44100 blocks: 17,
    // 39 and 22.
    resonanceRamp.reset (17);
    spreadRamp.reset (39);
    lfoDepthRamp.reset (22);
    // Zero steps: the follower depth moves at once, and `setRampLengths` never changes this.
    followerDepthRamp.reset (0);

    const std::pair<const char*, int> depthNames[] = {
        { "reso_reso", resonanceTarget },
        { "reso_sprd", spreadTarget },
        { "reso_lfodep", lfoDepthTarget },
        { "reso_envfdep", followerDepthTarget },
    };
    // Each target's two depth IDs follow the plain ones, numbered from `firstDepthParam`.
    for (const auto& [name, target] : depthNames)
        addDepthIds (idIndex, name, target, firstDepthParam);

    // Coefficients from the stored attack and release values, at whatever rate `sampleRate` holds
    // now.
    updateFollowerCoefficients();

    // A square-root table for the spread's equal-power pan gains.
    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);
}

void KaTrivex_FilterModeEngine_Reso::setRampLengths (double rate) noexcept
{
    // These ramps step once per block, so their lengths count blocks.
    driveRamp.setCurrentAndTargetValue (drive.load (relaxed));
    // `reset` puts each ramp's current value on its target, so a new rate never leaves a glide
    // half done; drive and follower gain are first set to the latest parameter. E.g. at 48 kHz: 19
    // blocks for drive and resonance, 43 for spread, and 24 for LFO depth and follower gain.
    driveRamp.reset ((int) std::floor (0.0004 * rate));
    resonanceRamp.reset ((int) std::floor (0.0004 * rate));
    spreadRamp.reset ((int) std::floor (0.0009 * rate));
    lfoDepthRamp.reset ((int) std::floor (0.0005 * rate));
    followerGainRamp.setCurrentAndTargetValue (followerGain.load (relaxed));
    followerGainRamp.reset ((int) std::floor (0.0005 * rate));
}

void KaTrivex_FilterModeEngine_Reso::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // The oversampler is rebuilt for the prepared channel count and largest block.
    setupOversampling ((int) spec.numChannels, oversamplingFactor, false, (int) spec.maximumBlockSize);

    lfo1.prepare (spec);
    lfo2.prepare (spec);
    // Read by `updateFollowerCoefficients`, which `parameterChanged` also calls.
    sampleRate.store (spec.sampleRate, relaxed);

    const int maxBlock = (int) spec.maximumBlockSize;
    // The bands' buffers hold one or two channels.
    const int channels = juce::jlimit (1, 2, (int) spec.numChannels);
    resizeAndClear (followerBuffer, 2, maxBlock);
    setRampLengths (spec.sampleRate);

    const int ratio = 1 << oversamplingFactor;
    // Each band's buffer holds a whole upsampled block: the largest block times 2^factor, plus one
    // sample.
    for (auto& buffer : bandBuffers)
        resizeAndClear (buffer, channels, maxBlock * ratio + 1);
    // Channel 0 holds LFO A, channel 1 LFO B and channel 2 the follower, all at the base rate.
    resizeAndClear (modulationBlock, 3, maxBlock);

    for (auto* band : bands)
    {
        band->setSampleRate (spec.sampleRate);
        band->reset();
    }

    // The follower's times and the spread's pan gains belong to the new rate and ramp state.
    updateFollowerCoefficients();
    // Forces the next `updatePanGains` to recompute even if the spread has not moved.
    panGainsStale = true;
}

void KaTrivex_FilterModeEngine_Reso::reset() noexcept
{
    for (auto* band : bands)
        band->reset();
    for (auto& buffer : bandBuffers)
        clearBuffer (buffer);

    lfo1.reset();
    lfo2.reset();
    clearBuffer (followerBuffer);

    // Null before `initialize`.
    if (oversampler != nullptr)
        oversampler->reset();

    clearBuffer (modulationBlock);
}

void KaTrivex_FilterModeEngine_Reso::setBpm (float bpm) noexcept
{
    // A floor of 10 BPM for both LFOs.
    const float tempo = juce::jmax (bpm, 10.0f);
    lfo1.setTempo (tempo);
    lfo2.setTempo (tempo);
}

// Piecewise, in seconds: 0 gives 0.00825, 0.5 gives 0.033 and 1 gives 0.528. Below the middle it
// is linear, above it follows a 1.9 power, and both parts meet at 0.033.
float KaTrivex_FilterModeEngine_Reso::smoothingTimeFor (float value) noexcept
{
    if (value > 0.5f)
        return std::pow ((value - 0.5f) * 2.0f, 1.9f) * 0.495f + 0.033f;
    if (value < 0.5f)
        return 2.0f * value * 0.02475f + 0.00825f;
    return 0.033f;
}

float KaTrivex_FilterModeEngine_Reso::followerCoefficient (double seconds, double rate) noexcept
{
    // One-pole coefficient for a time constant: e.g. 0.03 s at 48 kHz gives exp(-1/1440), about
    // 0.9993. A non-finite result becomes 0.99.
    const auto c = (float) std::exp (-1.0 / (seconds * rate));
    return std::isfinite (c) ? c : 0.99f;
}

void KaTrivex_FilterModeEngine_Reso::updateFollowerCoefficients() noexcept
{
    const double rate = sampleRate.load (relaxed);
    // Attack is 0.03 s plus 0.12 times the curved value; release is 0.08 s plus 0.92 times it.
    attackCoefficient.store (followerCoefficient (kautils::expCurve (attackValue.load (relaxed)) * 0.12f + 0.03f, rate), relaxed);
    releaseCoefficient.store (followerCoefficient (kautils::expCurve (releaseValue.load (relaxed)) * 0.92f + 0.08f, rate), relaxed);
}

void KaTrivex_FilterModeEngine_Reso::setFreeRatesFromValue() noexcept
{
    // LFO 2 runs 1.3 times as fast as LFO 1, so with sync off the two drift apart.
    const float rate = kautils::expRange (lfoRate.load (relaxed), 0.01f, 20.0f);
    lfo1.setFreeRate (rate);
    lfo2.setFreeRate (1.3f * rate);
}

void KaTrivex_FilterModeEngine_Reso::parameterChanged (const juce::String& id, float value)
{
    const int param = idIndex.find (id);
    switch (param)
    {
        case modeParam:
            // Held to 0..2, since `process` uses it to index the routing table and to pick the
            // centre band.
            mode.store (juce::jlimit (0, 2, (int) value), relaxed);
            break;
        case band1Param:
        case band2Param:
        case band3Param:
            // Before `initialize` there are no bands, and the cutoff is dropped.
            if (param - band1Param < bands.size())
                bands.getUnchecked (param - band1Param)->setCutoff (value);
            break;
        case cutoffSmoothingParam:
            // All bands share one smoothing time.
            for (auto* band : bands)
                band->setSmoothingTime (smoothingTimeFor (value));
            break;
        case resonanceParam:
            resonance.store (value, relaxed);
            break;
        case spreadParam:
            spread.store (value, relaxed);
            break;
        case lfoDepthParam:
            lfoDepth.store (value, relaxed);
            break;
        case followerDepthParam:
            // 0..1 maps to -1..1; a negative depth inverts the follower's contribution to the
            // sweeps.
            followerDepth.store (2.0f * value - 1.0f, relaxed);
            break;
        case driveOnParam:
            driveOn.store (value > 0.0f, relaxed);
            break;
        case driveParam:
            drive.store (value, relaxed);
            break;
        case lfoWaveParam:
            lfo1.setWaveform ((int) value);
            lfo2.setWaveform ((int) value);
            break;
        case lfoRateParam:
            lfoRate.store (value, relaxed);
            // Synced LFOs take their rate from the division, so the free rate is only recomputed
            // while unsynced; turning sync off re-derives it from the stored value.
            if (!lfo1.isSynced())
                setFreeRatesFromValue();
            break;
        case lfoDivisionParam:
            lfo1.setDivision ((int) value);
            lfo2.setDivision ((int) value);
            break;
        case lfoSyncParam:
            lfo1.setSync (value);
            lfo2.setSync (value);
            if (!lfo1.isSynced())
                setFreeRatesFromValue();
            break;
        case lfoPhaseParam:
            lfo1.setPhaseOffset (value);
            lfo2.setPhaseOffset (value);
            break;
        case followerAttackParam:
            attackValue.store (value, relaxed);
            updateFollowerCoefficients();
            break;
        case followerReleaseParam:
            releaseValue.store (value, relaxed);
            updateFollowerCoefficients();
            break;
        case followerGainParam:
        {
            // The value is half the gain in dB: e.g. 3 gives 6 dB, about 2.0, and anything at or
            // below -50 gives 0.
            const float dB = 2.0f * value;
            followerGain.store (dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f), relaxed);
            break;
        }
        default:
            applyDepth (param - firstDepthParam, value, targets.data(), numTargets); // or not an ID of this engine
            break;
    }
}

void KaTrivex_FilterModeEngine_Reso::setModTargetBuffers (float* const* channels, int numSamples, int numChannels)
{
    // Channel t of this block belongs to target t; channels 0..2 hold the bands' sweeps.
    targetBlock = juce::dsp::AudioBlock<float> (channels, (size_t) numChannels, 0, (size_t) numSamples);
    forgetClearTargets();
}

int KaTrivex_FilterModeEngine_Reso::getLatencySamples() noexcept
{
    return oversampler != nullptr ? (int) oversampler->getLatencyInSamples() : 0;
}

void KaTrivex_FilterModeEngine_Reso::renderModulation (const juce::AudioBuffer<float>& modBuffer, int numSamples) noexcept
{
    // Targets 0..2 are the bands' sweeps, which `process` writes itself.
    const int length = (int) targetBlock.getNumSamples();
    const int n = juce::jmin (numSamples, length, modBuffer.getNumSamples());

    // An inactive target is cleared over the whole buffer, so no old curve remains; an active one
    // is written for n samples.
    for (int t = resonanceTarget; t < juce::jmin ((int) numTargets, (int) targetBlock.getNumChannels()); ++t)
    {
        float* out = targetBlock.getChannelPointer ((size_t) t);
        const auto& target = targets[(size_t) t];

        if (target.active.load (relaxed) && modBuffer.getNumChannels() >= 2)
            computeModulation (modBuffer.getReadPointer (0), modBuffer.getReadPointer (1), out, n, target.depth1.load (relaxed), target.depth2.load (relaxed));
        else
            kavec::clear (out, length);
    }
}

// One value per block, the mean of the target's first and last sample: e.g. 0.2 and 0.4 give 0.3.
// An inactive target, a missing channel or a block longer than the buffer gives 0.
float KaTrivex_FilterModeEngine_Reso::blockModulation (int target, int numSamples) const noexcept
{
    const float* m = targets[(size_t) target].active.load (relaxed) ? targetChannel (target) : nullptr;
    if (m == nullptr || numSamples > (int) targetBlock.getNumSamples())
        return 0.0f;

    return numSamples <= 0 ? m[0] : (m[0] + m[numSamples - 1]) * 0.5f;
}

void KaTrivex_FilterModeEngine_Reso::renderFollower (const juce::dsp::AudioBlock<float>& block, int numChannels, float depth, int numSamples) noexcept
{
    float* out = modulationBlock.getWritePointer (2);
    // Neither `followerState` nor the gain ramp moves while the follower rests.
    if (depth == 0.0f)
    {
        // The follower rests: its state is kept for when the depth moves again.
        kavec::clear (out, modulationBlock.getNumSamples());
        return;
    }

    float* level = followerBuffer.getWritePointer (0);
    // Stereo is summed to (L + R) x 0.707 and mono takes L x 0.707; the magnitude is then taken.
    if (numChannels > 1)
    {
        kavec::add (block.getChannelPointer (0), block.getChannelPointer (1), level, numSamples);
        kavec::multiplyByScalar (level, 0.707f, level, numSamples);
    }
    else
        kavec::multiplyByScalar (block.getChannelPointer (0), 0.707f, level, numSamples);
    kavec::abs (level, level, numSamples);

    const float attack = attackCoefficient.load (relaxed);
    const float release = releaseCoefficient.load (relaxed);
    float state = followerState;
    for (int i = 0; i < numSamples; ++i)
    {
        const float a = level[i];
        // Attack coefficient while rising, release while falling; a c near 1 is slow: e.g. c =
        // 0.999, state 0 and a = 1 give 0.001.
        const float c = state < a ? attack : release;
        state = c * (state - a) + a;
        out[i] = state;
    }

    // Tiny or non-finite states become 0, keeping denormals and NaN out of later blocks.
    if (!std::isfinite (state) || std::abs (state) <= 1.0e-8f)
        state = 0.0f;
    followerState = state;

    // The gain ramp steps once per block, so one gain covers the whole block.
    followerGainRamp.setTargetValue (followerGain.load (relaxed));
    kavec::multiplyByScalar (out, followerGainRamp.getNextValue(), out, numSamples);
    kavec::clip (out, 0.0f, 1.0f, out, numSamples);
    // Clipped to 0..1 before the depth, so the follower adds between 0 and the depth, which may be
    // negative.
    kavec::multiplyByScalar (out, depth, out, numSamples);
}

void KaTrivex_FilterModeEngine_Reso::writeCutoffTargets (int routing, float lfoDepthNow, float followerDepthNow, int numSamples) noexcept
{
    // Without three target channels long enough for the block, nothing is written.
    if ((int) targetBlock.getNumChannels() < numBands || (int) targetBlock.getNumSamples() < numSamples)
        return;

    float* sweep[numBands] = { targetBlock.getChannelPointer (0), targetBlock.getChannelPointer (1), targetBlock.getChannelPointer (2) };
    for (auto* channel : sweep)
        kavec::clear (channel, numSamples);

    // The sweeps were cleared first, so with both depths at zero the bands see a flat sweep.
    if (lfoDepthNow == 0.0f && followerDepthNow == 0.0f)
        return;

    const float* lfoA = modulationBlock.getReadPointer (0);
    const float* lfoB = modulationBlock.getReadPointer (1);
    const float* follower = modulationBlock.getReadPointer (2);

    // Routing 0: all bands follow LFO A. Routing 1: band 1 follows LFO B and band 2 an inverted A.
    // Routing 2: band 1 follows an inverted A and band 2 LFO B.
    struct Source
    {
        const float* lfo;
        float sign;
    };
    // Per routing, the LFO and its polarity each band follows.
    const Source routes[3][numBands] = {
        { { lfoA, 1.0f }, { lfoA, 1.0f }, { lfoA, 1.0f } },
        { { lfoA, 1.0f }, { lfoB, 1.0f }, { lfoA, -1.0f } },
        { { lfoA, 1.0f }, { lfoA, -1.0f }, { lfoB, 1.0f } },
    };

    // With routing 0 every band gets the same sweep, so band 0 is built once and copied.
    const int bandsToWrite = routing == 0 ? 1 : numBands;
    for (int b = 0; b < bandsToWrite; ++b)
    {
        float* out = sweep[b];
        const auto& source = routes[routing][b];
        // The LFO channels already carry the depth from `process`; the sign picks the polarity.
        if (lfoDepthNow > 0.0f)
            kavec::multiplyByScalarAdd (source.lfo, source.sign, out, out, numSamples);
        // The follower channel already carries its depth and sign.
        if (followerDepthNow != 0.0f)
            kavec::add (follower, out, out, numSamples);
        kavec::clip (out, -1.0f, 1.0f, out, numSamples);
    }

    if (routing == 0)
    {
        juce::FloatVectorOperations::copy (sweep[1], sweep[0], numSamples);
        juce::FloatVectorOperations::copy (sweep[2], sweep[0], numSamples);
    }
}

void KaTrivex_FilterModeEngine_Reso::updatePanGains (float p) noexcept
{
    // `spreadRamp` steps once per call, and `process` calls this once per block.
    spreadRamp.setTargetValue (p);

    // A ramp that was cut short (by a preparation) still leaves gains that match its value.
    const bool gliding = spreadRamp.isSmoothing();
    const float value = gliding ? spreadRamp.getNextValue() : spreadRamp.getCurrentValue();
    // The table is read only when the ramp moved, the value changed or `prepare` marked the gains
    // stale.
    if (!gliding && !panGainsStale && value == panGainsSpread)
        return;

    // E.g. spread 0 gives s = 0.5 and 0.707 for both gains; the top value 0.9999 gives s near
    // 0.99, a high gain near 0.995 and a low one near 0.1.
    const float s = value * 0.49f + 0.5f;
    panGainHigh = squareRoot.processSample (juce::jlimit (0.0f, 1.0f, s));
    panGainLow = squareRoot.processSample (juce::jlimit (0.0f, 1.0f, 1.0f - s));
    panGainsSpread = value;
    panGainsStale = false;
}

void KaTrivex_FilterModeEngine_Reso::mixBands (juce::dsp::AudioBlock<float>& up, int routing, int numChannels, int numSamples) noexcept
{
    // Mono sums all three bands at 0.707, with no spread.
    if (numChannels == 1)
    {
        float* out = up.getChannelPointer (0);
        kavec::add (bandBuffers[0].getReadPointer (0), bandBuffers[1].getReadPointer (0), out, numSamples);
        kavec::add (bandBuffers[2].getReadPointer (0), out, out, numSamples);
        kavec::multiplyByScalar (out, 0.707f, out, numSamples);
        return;
    }

    // The centre band sits at 0.707 on both sides; of the other two the lower-numbered leans left.
    const int centre = routing;
    // Routing 0: centre 0, left-leaning 1, right-leaning 2. Routing 1: 1, 0, 2. Routing 2: 2, 0,
    // 1.
    const int leftLeaning = routing == 0 ? 1 : 0;
    const int rightLeaning = routing == 2 ? 1 : 2;

    for (int ch = 0; ch < 2; ++ch)
    {
        // The left channel takes the high gain from the left-leaning band and the low gain from
        // the right-leaning one; the right channel takes the reverse.
        const float toLeftLeaning = ch == 0 ? panGainHigh : panGainLow;
        const float toRightLeaning = ch == 0 ? panGainLow : panGainHigh;
        float* out = up.getChannelPointer ((size_t) ch);
        kavec::multiplyByScalar (bandBuffers[(size_t) centre].getReadPointer (ch), 0.707f, out, numSamples);
        kavec::multiplyByScalarAdd (bandBuffers[(size_t) leftLeaning].getReadPointer (ch), toLeftLeaning, out, out, numSamples);
        kavec::multiplyByScalarAdd (bandBuffers[(size_t) rightLeaning].getReadPointer (ch), toRightLeaning, out, out, numSamples);
    }
}

void KaTrivex_FilterModeEngine_Reso::process (juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modBuffer, float ppqPosition, bool isPlaying, int numSamples) noexcept
{
    auto& outer = context.getOutputBlock();
    const int n = juce::jmin (numSamples, (int) outer.getNumSamples());
    // At most two channels, and no more than were prepared.
    const int numChannels = juce::jmin ((int) outer.getNumChannels(), (int) spec.numChannels, 2);
    const int ratio = 1 << oversamplingFactor;

    // These checks keep the block within the sizes `prepare` gave the buffers and the bands
    // `initialize` made.
    if (n <= 0 || numChannels <= 0 || oversampler == nullptr || bands.size() < numBands
        || n > modulationBlock.getNumSamples() || n * ratio > bandBuffers[0].getNumSamples()
        || numChannels > bandBuffers[0].getNumChannels())
    {
        jassert (n <= 0); // processed before `prepare`, or with a longer block than prepared
        return;
    }

    auto block = outer.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) n);

    // Rendered first, so `blockModulation` below reads this block's values.
    renderModulation (modBuffer, n);
    // 0.7 in here, and 1.85 out after downsampling.
    block.multiplyBy (0.7f);

    // The upsampled view holds n times 2^factor samples; the drive and the bands run on it.
    auto up = oversampler->processSamplesUp (block);
    const int upSamples = (int) up.getNumSamples();

    driveRamp.setTargetValue (drive.load (relaxed));
    // The ramp steps every block, with drive on or off, so turning drive on finds it current.
    const float d = driveRamp.getNextValue();
    if (driveOn.load (relaxed))
    {
        juce::dsp::ProcessContextReplacing<float> upContext (up);
        // Drive amount d^2 x 29 + 1: 1 at 0, 8.25 at 0.5, 30 at 1.
        processDriveStage (shaper, upContext, d * d * 29.0f + 1.0f);
    }

    // Synced LFOs are realigned to the song position only while the transport plays.
    if (isPlaying)
        for (auto* lfo : { &lfo1, &lfo2 })
            if (lfo->isSynced())
                lfo->syncToPosition (ppqPosition);

    // The base depth plus this block's modulation, held to 0..1, then ramped once per block.
    lfoDepthRamp.setTargetValue (clampOrLow (lfoDepth.load (relaxed) + blockModulation (lfoDepthTarget, n), 0.0f, 1.0f));
    const float lfoDepthNow = clampOrLow (lfoDepthRamp.getNextValue(), 0.0f, 1.0f);

    juce::dsp::AudioBlock<float> modulationView (modulationBlock);
    float* lfoA = modulationBlock.getWritePointer (0);
    float* lfoB = modulationBlock.getWritePointer (1);
    lfo1.render (modulationView.getSingleChannelBlock (0), n);
    kavec::multiplyByScalar (lfoA, lfoDepthNow, lfoA, n);

    const int routing = mode.load (relaxed);
    // Routing 0 uses LFO A alone, so LFO B is not rendered and its channel is cleared.
    if (routing == 0)
        kavec::clear (lfoB, modulationBlock.getNumSamples());
    else
    {
        lfo2.render (modulationView.getSingleChannelBlock (1), n);
        // LFO B is remapped as 2x - 1 (0 becomes -1, 0.5 becomes 0) before the depth is applied;
        // LFO A is not remapped.
        kavec::multiplyByScalar (lfoB, 2.0f, lfoB, n);
        kavec::addScalar (lfoB, -1.0f, lfoB, n);
        kavec::multiplyByScalar (lfoB, lfoDepthNow, lfoB, n);
    }

    followerDepthRamp.setTargetValue (clampOrLow (followerDepth.load (relaxed) + blockModulation (followerDepthTarget, n), -1.0f, 1.0f));
    const float followerDepthNow = clampOrLow (followerDepthRamp.getNextValue(), -1.0f, 1.0f);
    // The follower reads the base-rate block after the 0.7 input scaling, before drive and
    // filtering.
    renderFollower (block, numChannels, followerDepthNow, n);

    writeCutoffTargets (routing, lfoDepthNow, followerDepthNow, n);

    resonanceRamp.setTargetValue (clampOrLow (resonance.load (relaxed) + blockModulation (resonanceTarget, n), 0.0f, 1.0f));
    const float r = clampOrLow (resonanceRamp.getNextValue(), 0.0f, 1.0f);

    updatePanGains (clampOrLow (spread.load (relaxed) + blockModulation (spreadTarget, n), 0.0f, 0.9999f));

    // Without room for three sweep channels of n samples, the bands get null sweeps.
    const bool haveSweeps = (int) targetBlock.getNumChannels() >= numBands && (int) targetBlock.getNumSamples() >= n;
    static_assert (numBands == 3);
    KaReso_BandPass* const bandsNow[numBands] = { bands.getUnchecked (0), bands.getUnchecked (1), bands.getUnchecked (2) };
    float* const outLeft[numBands] = { bandBuffers[0].getWritePointer (0), bandBuffers[1].getWritePointer (0), bandBuffers[2].getWritePointer (0) };
    // Mono passes null right outputs and a null right input.
    float* const outRight[numBands] = { numChannels > 1 ? bandBuffers[0].getWritePointer (1) : nullptr,
                                        numChannels > 1 ? bandBuffers[1].getWritePointer (1) : nullptr,
                                        numChannels > 1 ? bandBuffers[2].getWritePointer (1) : nullptr };
    const float* const sweeps[numBands] = { haveSweeps ? targetChannel (0) : nullptr, haveSweeps ? targetChannel (1) : nullptr, haveSweeps ? targetChannel (2) : nullptr };
    // All three bands run together over the upsampled block at this block's resonance, each
    // writing into its own buffer.
    KaReso_BandPass::processTogether (bandsNow, up.getChannelPointer (0), numChannels > 1 ? up.getChannelPointer (1) : nullptr, outLeft, outRight, sweeps, upSamples, r);

    // The mix overwrites the upsampled block, which the downsampler then reads.
    mixBands (up, routing, numChannels, upSamples);

    oversampler->processSamplesDown (block);
    block.multiplyBy (1.85f);

    // A non-finite input would reach the next block through the oversampler's delays; start it again.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Only the last sample of each channel is checked; one non-finite value resets the
        // oversampler for the next block.
        if (!std::isfinite (block.getSample (ch, n - 1)))
        {
            oversampler->reset();
            break;
        }
    }
}
