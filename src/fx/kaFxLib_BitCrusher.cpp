#include "fx/kaFxLib_BitCrusher.h"

#include "engine/kautils.h"
#include "fx/kaFxLib_ToneGlide.h"
#include "platform/KaVectorOps.h"

namespace
{
float signOf (float v) noexcept
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// std::round and std::floor without the library call (the build targets plain SSE2), equal to them
// for every float, signed zeros included: from 2^23 up every float is whole already.
float roundHalfAway (float x) noexcept
{
    if (!(std::abs (x) < 8388608.0f))
        return x;
    const float t = (float) (int) x;
    return std::copysign (std::abs (x - t) >= 0.5f ? t + std::copysign (1.0f, x) : t, x);
}

float floorOf (float x) noexcept
{
    if (!(std::abs (x) < 8388608.0f))
        return x;
    const float t = (float) (int) x;
    return std::copysign (t > x ? t - 1.0f : t, x);
}

void flushTiny (float& value) noexcept
{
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

    rateFactor = juce::jmax (1, (int) ((double) sampleRate / 44100.0));

    drive.setTargetValue (driveTarget.load());
    drive.reset (blockGlideSteps (sampleRate));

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
            mode.store (juce::jlimit (0, 3, (int) (value * 3.99f)));
            modeChanged.store (true);
            break;

        case 1: // "param2"
        {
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
    auto seed = (juce::uint64) random.getSeed();
    constexpr float range = (float) std::numeric_limits<juce::uint32>::max() + 1.0f;
    for (int k = 0; k < numSamples; ++k)
    {
        seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        const float value = (float) (juce::uint32) (int) ((juce::int64) seed >> 16) / range;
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
        const float t = (s > -0.01f && s < 0.01f) ? 0.0f : s;
        samples[k] = roundHalfAway (std::abs (t) * scaledLevels) * scale * signOf (t);
    }
}

void kaFxLib_BitCrusher::errorFeedback (int channel, float* samples, int numSamples, float scaledLevels, float scale, bool halfUp) noexcept
{
    const float* noise = noiseBuffer.getReadPointer (0);
    float accum = errorAccum[channel];
    float last = lastOut[channel];
    float held = heldSample;
    const int factor = rateFactor;

    // The rounding mode and whether samples are held are chosen once per block, not per sample.
    const auto run = [&] (auto roundHalfUp, auto holding)
    {
        for (int k = 0; k < numSamples; ++k)
        {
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
                e = s == 0.0f ? 0.0f : s - last + accum;
                accum = scaledLevels * std::abs (e) < 0.0001f ? 0.95f * e : e;
                y = floorOf (noise[k] + scaledLevels * std::abs (e) + 0.5f) * scale * signOf (e);
            }
            else
            {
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
    for (int k = 0; k < numSamples; ++k)
        samples[k] = floorOf (samples[k] + 0.5f);
    kavec::multiplyByScalar (samples, scale, samples, numSamples);
    kavec::multiply (samples, sign, samples, numSamples);
}

void kaFxLib_BitCrusher::quantise (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (modeChanged.exchange (false))
        clearFeedback();

    const auto capacity = (size_t) noiseBuffer.getNumSamples();
    if (capacity == 0)
        return;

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

    if (m != 0)
        fillNoise (numSamples, (m == 2 ? 2.0f : 1.0f) * noiseScale.load());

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

    quantise (context.getOutputBlock());

    drive.setTargetValue (driveTarget.load());
    processDriveStage (driveShaper, context, drive.getNextValue());

    const float position = cutoff.load();
    const bool highPass = highPassMode.load();
    const float highCut = highPass ? kautils::expRange (position, 20.0f, 5000.0f) : 20.0f;
    const float lowCut = highPass ? 18000.0f : kautils::expRange (position, 100.0f, 18000.0f);
    setFirstOrderHighPass (*filterChainA.get<0>().state, kaFxLib_ToneGlide::warp (highCut, sampleRate));
    setFirstOrderLowPass (*filterChainA.get<1>().state, kaFxLib_ToneGlide::warp (lowCut, sampleRate));
    filterChainA.process (context);

    mixWetDry (loan);
}
