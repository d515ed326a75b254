/*
 * Quantises the slot's signal in one of four modes, then runs the drive stage, the first-order
 * high-/low-pass pair of the slot's filter chain and the wet/dry mix, in that order. Controls
 * arrive as atomics from setParameter and are read once per block or piece. A mode change clears
 * the error-feedback state at the next quantise. Blocks are cut into pieces no longer than the
 * noise buffer sized in prepare, and every mode but 0 refills that buffer per piece. Mode 1 on two
 * channels without sample hold takes a packed SSE2 path.
 */
#include "fx/kaFxLib_BitCrusher.h"

#include "engine/kautils.h"
#include "fx/kaFxLib_ToneGlide.h"
#include "platform/KaVectorOps.h"

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace
{
// NaN compares neither above nor below 0, so it gives 0 like zero itself.
float signOf (float v) noexcept
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// std::round and std::floor without the library call (the build targets plain SSE2), equal to them
// for every float, signed zeros included: from 2^23 up every float is whole already.
float roundHalfAway (float x) noexcept
{
    // The negated test also returns NaN unchanged.
    if (!(std::abs (x) < 8388608.0f))
        return x;
    const float t = (float) (int) x;
    // 2.5 truncates to 2, and its remainder 0.5 reaches the half, giving 3; -2.5 gives -3; -0.3
    // gives 0 with the sign kept, i.e. -0.
    return std::copysign (std::abs (x - t) >= 0.5f ? t + std::copysign (1.0f, x) : t, x);
}

float floorOf (float x) noexcept
{
    if (!(std::abs (x) < 8388608.0f))
        return x;
    const float t = (float) (int) x;
    // -1.5 truncates to -1, which is above x, so one is taken off and the result is -2.
    return std::copysign (t > x ? t - 1.0f : t, x);
}

void flushTiny (float& value) noexcept
{
    // The negated comparison also zeroes NaN; infinities pass through.
    if (!(std::abs (value) > 1.0e-8f))
        value = 0.0f;
}
} // namespace

kaFxLib_BitCrusher::kaFxLib_BitCrusher()
{
    drive.setCurrentAndTargetValue (1.0f);
}

void kaFxLib_BitCrusher::clearFeedback() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        errorAccum[ch] = lastOut[ch] = 0.0f;
}

void kaFxLib_BitCrusher::reset() noexcept
{
    clearFeedback();
}

void kaFxLib_BitCrusher::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    sampleRate = (float) rateOrDefault (spec.sampleRate);

    // Sample-hold factor: 44.1 and 48 kHz give 1, 88.2 and 96 kHz give 2, 192 kHz gives 4.
    rateFactor = juce::jmax (1, (int) ((double) sampleRate / 44100.0));

    drive.setTargetValue (driveTarget.load());
    drive.reset (blockGlideSteps (sampleRate));

    // The noise buffer's length caps the size of the pieces quantise handles, so it follows the
    // host's maximum block.
    const int blockSize = juce::jmax (1, (int) spec.maximumBlockSize);
    noiseBuffer.setSize (1, blockSize);
    noiseBuffer.clear();
    magnitudeBuffer.setSize (2, blockSize);
    signBuffer.setSize (2, blockSize);

    reset();
}

void kaFxLib_BitCrusher::setParameter (const juce::String& id, const float& value)
{
    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            // Scaling by 3.99 and truncating maps 0 to about 0.25 to mode 0 and 1.0 to 3 rather
            // than 4; the flag has the audio thread clear the feedback state at its next block.
            mode.store (juce::jlimit (0, 3, (int) (value * 3.99f)));
            modeChanged.store (true);
            break;

        case 1: // "param2"
        {
            // 0 gives 2 bits, i.e. 3 levels; 0.5 gives 8 bits, 255 levels; 1 gives 14 bits, 16383
            // levels. Count is 2^depth - 1.
            const int depth = juce::jlimit (2, 14, (int) (value * 12.0f + 2.0f));
            const float count = (float) ((1 << depth) - 1);
            bits.store (depth);
            levels.store (count);
            noiseScale.store (juce::jmin (1.0f / count, 0.00001f));
            break;
        }

        case 2: // "param3"
        {
            const float v = juce::jlimit (0.0f, 1.0f, value);
            // 0 gives 1, 0.5 gives 8.25, and 1 gives 30.
            driveTarget.store (1.0f + 29.0f * v * v);
            break;
        }

        case 3: // "param4"
            cutoff.store (value);
            break;

        case 7: // "button4"
            highPassMode.store (value > 0.0f);
            break;

        default:
            break;
    }
}

void kaFxLib_BitCrusher::fillNoise (int numSamples, float gain) noexcept
{
    // juce::Random's generator and float, inline: the same sequence from the same seed.
    float* noise = noiseBuffer.getWritePointer (0);
    // The state is written back into `random` at the end, so successive pieces continue one
    // sequence instead of repeating it.
    auto seed = (juce::uint64) random.getSeed();
    constexpr float range = (float) std::numeric_limits<juce::uint32>::max() + 1.0f;
    for (int k = 0; k < numSamples; ++k)
    {
        seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        const float value = (float) (juce::uint32) (int) ((juce::int64) seed >> 16) / range;
        // A 32-bit value near 2^32 divided by 2^32 in float can round to exactly 1.0; it is pulled
        // just below 1, so every value lies in [-1, 1) before the gain.
        noise[k] = 2.0f * (value == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : value) - 1.0f;
    }
    random.setSeed ((juce::int64) seed);
    kavec::multiplyByScalar (noise, gain, noise, numSamples);
}

void kaFxLib_BitCrusher::deadZoneRound (float* samples, int numSamples, float scaledLevels, float scale) const noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        const float s = samples[k];
        // Mode 0 uses no noise. With 3 levels, 0.4 becomes round (1.2) / 3 ≈ 0.333, and 0.005
        // falls in the dead zone and becomes 0.
        const float t = (s > -0.01f && s < 0.01f) ? 0.0f : s;
        samples[k] = roundHalfAway (std::abs (t) * scaledLevels) * scale * signOf (t);
    }
}

void kaFxLib_BitCrusher::errorFeedback (int channel, float* samples, int numSamples, float scaledLevels, float scale, bool halfUp) noexcept
{
    const float* noise = noiseBuffer.getReadPointer (0);
    // The state is copied into locals and written back after the loop, so each channel carries its
    // own error into the next block; `held` is one value for both channels.
    float accum = errorAccum[channel];
    float last = lastOut[channel];
    float held = heldSample;
    const int factor = rateFactor;

    // The rounding mode and whether samples are held are chosen once per block, not per sample.
    const auto run = [&] (auto roundHalfUp, auto holding)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            // With factor 2, odd samples repeat the previous output without touching `last` or
            // `accum`, so the error loop runs at half rate. k counts from the piece's start, so
            // each piece's first sample is always computed.
            if (holding && k % factor != 0)
            {
                samples[k] = held;
                continue;
            }

            const float s = samples[k];
            float e;
            float y;
            if (roundHalfUp)
            {
                // Mode 3: an exactly silent input zeroes the error, so the output is 0. The decay
                // test scales the error by the level count, and floorOf (x + 0.5) rounds halves
                // upwards.
                e = s == 0.0f ? 0.0f : s - last + accum;
                accum = scaledLevels * std::abs (e) < 0.0001f ? 0.95f * e : e;
                y = floorOf (noise[k] + scaledLevels * std::abs (e) + 0.5f) * scale * signOf (e);
            }
            else
            {
                // e adds the gap between this input and the last output to the carried error, and
                // the output takes e's sign, not the input's. Once |e| falls below 0.0001 it is
                // decayed by 0.95 each sample, so a small residue dies away.
                e = s - last + accum;
                accum = std::abs (e) < 0.0001f ? 0.95f * e : e;
                y = roundHalfAway (noise[k] + scaledLevels * std::abs (e)) * scale * signOf (e);
            }

            last = y;
            samples[k] = y;
            held = y;
        }
    };

    const bool holding = factor > 1;
    if (halfUp)
        holding ? run (std::true_type{}, std::true_type{}) : run (std::true_type{}, std::false_type{});
    else
        holding ? run (std::false_type{}, std::true_type{}) : run (std::false_type{}, std::false_type{});

    errorAccum[channel] = accum;
    lastOut[channel] = last;
    heldSample = held;
}

bool kaFxLib_BitCrusher::errorFeedbackStereo (float* left, float* right, int numSamples, float scaledLevels, float scale) noexcept
{
#if defined(__SSE2__)
    // The channels in the first two lanes: every packed step is the scalar step lane by lane
    // (signs by mask, rounding half away from zero as `roundHalfAway`), so each gets its own result.
    const float* noise = noiseBuffer.getReadPointer (0);
    const __m128 signMask = _mm_set1_ps (-0.0f);
    const __m128 one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f), half = _mm_set1_ps (0.5f);
    const __m128 whole = _mm_set1_ps (8388608.0f), tiny = _mm_set1_ps (0.0001f), decay = _mm_set1_ps (0.95f);
    const __m128 levelLanes = _mm_set1_ps (scaledLevels), step = _mm_set1_ps (scale), zero = _mm_setzero_ps();
    const auto magnitude = [signMask] (__m128 v) noexcept { return _mm_andnot_ps (signMask, v); };
    const auto choose = [] (__m128 mask, __m128 a, __m128 b) noexcept { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); };

    // Lanes 2 and 3 start with zero input, error and output, so their sign is 0 and they stay 0
    // throughout.
    __m128 accum = _mm_setr_ps (errorAccum[0], errorAccum[1], 0.0f, 0.0f);
    __m128 last = _mm_setr_ps (lastOut[0], lastOut[1], 0.0f, 0.0f);

    for (int k = 0; k < numSamples; ++k)
    {
        const __m128 s = _mm_unpacklo_ps (_mm_load_ss (left + k), _mm_load_ss (right + k));
        const __m128 e = _mm_add_ps (_mm_sub_ps (s, last), accum);
        const __m128 size = magnitude (e);
        accum = choose (_mm_cmplt_ps (size, tiny), _mm_mul_ps (decay, e), e);

        const __m128 v = _mm_add_ps (_mm_set1_ps (noise[k]), _mm_mul_ps (levelLanes, size));
        const __m128 truncated = _mm_cvtepi32_ps (_mm_cvttps_epi32 (v));
        const __m128 awayFromZero = _mm_add_ps (truncated, _mm_or_ps (_mm_and_ps (signMask, v), one));
        // Truncate, step one away from zero where the remainder reaches 0.5, then restore v's
        // sign; where |v| is not below 2^23 (NaN included), v is kept as it is, matching
        // roundHalfAway.
        __m128 rounded = choose (_mm_cmpge_ps (magnitude (_mm_sub_ps (v, truncated)), half), awayFromZero, truncated);
        rounded = _mm_or_ps (magnitude (rounded), _mm_and_ps (signMask, v));
        rounded = choose (_mm_cmplt_ps (magnitude (v), whole), rounded, v);

        // ±1 or 0 from two compares, as signOf gives it.
        const __m128 sign = _mm_or_ps (_mm_and_ps (_mm_cmpgt_ps (e, zero), one), _mm_and_ps (_mm_cmplt_ps (e, zero), minusOne));
        const __m128 y = _mm_mul_ps (_mm_mul_ps (rounded, step), sign);

        last = y;
        _mm_store_ss (left + k, y);
        // The shuffle brings lane 1 into lane 0, the lane store_ss writes.
        _mm_store_ss (right + k, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    const auto lane = [] (__m128 v, int index) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        return values[index];
    };
    errorAccum[0] = lane (accum, 0);
    errorAccum[1] = lane (accum, 1);
    lastOut[0] = lane (last, 0);
    lastOut[1] = lane (last, 1);
    // The scalar path leaves channel 1's last output in heldSample, so this path does too.
    if (numSamples > 0)
        heldSample = lastOut[1];
    return true;
#else
    juce::ignoreUnused (left, right, numSamples, scaledLevels, scale);
    // Returning false makes the caller run the scalar loop.
    return false;
#endif
}

void kaFxLib_BitCrusher::roundedMagnitude (int channel, float* samples, int numSamples, float scaledLevels, float scale) noexcept
{
    float* sign = signBuffer.getWritePointer (channel);
    float* magnitude = magnitudeBuffer.getWritePointer (channel);
    const float* noise = noiseBuffer.getReadPointer (0);

    // The sign is put back at the end: a magnitude alone would fold every negative half upwards.
    for (int k = 0; k < numSamples; ++k)
        sign[k] = signOf (samples[k]);

    kavec::abs (samples, magnitude, numSamples);
    kavec::multiplyByScalarAdd (magnitude, scaledLevels, noise, samples, numSamples);
    // Each sample is rounded on its own, halves upwards, so 2.5 becomes 3; a zero input has sign 0
    // and stays 0.
    for (int k = 0; k < numSamples; ++k)
        samples[k] = floorOf (samples[k] + 0.5f);
    kavec::multiplyByScalar (samples, scale, samples, numSamples);
    kavec::multiply (samples, sign, samples, numSamples);
}

void kaFxLib_BitCrusher::quantise (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // exchange reads and lowers the flag in one step, so each mode change clears the feedback
    // exactly once, on the audio thread.
    if (modeChanged.exchange (false))
        clearFeedback();

    const auto capacity = (size_t) noiseBuffer.getNumSamples();
    // With a zero-length noise buffer, quantising is skipped.
    if (capacity == 0)
        return;

    // A 1024-sample block with capacity 512 runs as two pieces, each with its own noise and hold
    // grid.
    for (size_t start = 0; start < block.getNumSamples(); start += capacity)
        quantisePiece (block.getSubBlock (start, juce::jmin (capacity, block.getNumSamples() - start)));

    for (int ch = 0; ch < 2; ++ch)
    {
        flushTiny (errorAccum[ch]);
        flushTiny (lastOut[ch]);
    }
}

void kaFxLib_BitCrusher::quantisePiece (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int numSamples = (int) block.getNumSamples();
    const int numChannels = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    const int m = mode.load();
    const float count = levels.load();
    const float scaledLevels = juce::jmax (count, 2.0f);
    const float scale = 1.0f / count;

    // Mode 2 gets twice the noise gain of modes 1 and 3; mode 0 uses none, so the buffer is not
    // refilled.
    if (m != 0)
        fillNoise (numSamples, (m == 2 ? 2.0f : 1.0f) * noiseScale.load());

    // If the packed path is compiled out, it returns false and the per-channel loop below runs
    // instead.
    if (m == 1 && numChannels == 2 && rateFactor == 1
        && errorFeedbackStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples, scaledLevels, scale))
        return;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* samples = block.getChannelPointer ((size_t) ch);
        switch (m)
        {
            case 0:
                deadZoneRound (samples, numSamples, scaledLevels, scale);
                break;
            case 1:
                errorFeedback (ch, samples, numSamples, scaledLevels, scale, false);
                break;
            case 2:
                roundedMagnitude (ch, samples, numSamples, scaledLevels, scale);
                break;
            // Mode 3: error feedback with half-up rounding.
            default:
                errorFeedback (ch, samples, numSamples, scaledLevels, scale, true);
                break;
        }
    }
}

void kaFxLib_BitCrusher::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& filterChainA = loan.filterChainA;

    // Quantising comes first, so the drive and filters shape the stepped signal.
    quantise (context.getOutputBlock());

    drive.setTargetValue (driveTarget.load());
    // getNextValue is called once per block, so the ramp moves one step per block and that single
    // value drives the whole block.
    processDriveStage (driveShaper, context, drive.getNextValue());

    const float position = cutoff.load();
    const bool highPass = highPassMode.load();
    // In high-pass mode the control moves the high-pass over 20..5000 Hz and the low-pass sits at
    // 18 kHz; otherwise it moves the low-pass over 100..18000 Hz and the high-pass sits at 20 Hz.
    const float highCut = highPass ? kautils::expRange (position, 20.0f, 5000.0f) : 20.0f;
    const float lowCut = highPass ? 18000.0f : kautils::expRange (position, 100.0f, 18000.0f);
    setFirstOrderHighPass (*filterChainA.get<0>().state, kaFxLib_ToneGlide::warp (highCut, sampleRate));
    setFirstOrderLowPass (*filterChainA.get<1>().state, kaFxLib_ToneGlide::warp (lowCut, sampleRate));
    filterChainA.process (context);

    mixWetDry (loan);
}
