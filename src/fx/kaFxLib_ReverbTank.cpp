/*
 * Runs the reverb's recirculating figure-eight on a stereo pair, block by block. `prepare` sizes
 * the eight lines from nominal 44.1 kHz lengths scaled to the rate, then registers their memory
 * with `lineClearing` through `takeLines`. `process` first reads the decay and damping targets and
 * writes coefficients into the slot's four shared channel filters. It then runs the cross-coupled
 * loop per sample and keeps each side's end value as feedback for the next block. `reset` zeroes
 * the lines and sets `filtersDue`, so the next block also rewrites the damping filters and clears
 * the filter states.
 */
#include "fx/kaFxLib_ReverbTank.h"
#include "fx/kaFx_FeedbackSaturation.h"

namespace
{
// n x (rate / 44100) / rate in single precision, as the tank has always sized its lines.
float tankSeconds (int nominal, float rate) noexcept
{
    // Example: delay 1 at 48 kHz gets 353 x (48000 / 44100) / 48000 ≈ 0.00800 s. The delay line
    // then truncates 384.2 samples to 384.
    return (float) nominal * (rate / 44100.0f) / rate;
}

// tan (pi f / fs), kept below Nyquist at unusually low rates, where tan would turn negative.
float warp (float frequency, float rate) noexcept
{
    return std::tan (juce::MathConstants<float>::pi * juce::jmin (frequency, 0.45f * rate) / rate);
}

void flush (float& value) noexcept
{
    // Zeroes anything within ±1e-8. A NaN fails both comparisons and is zeroed too.
    if (!(value < -1.0e-8f || value > 1.0e-8f))
        value = 0.0f;
}
} // namespace

kaFxLib_ReverbTank::kaFxLib_ReverbTank()
{
    decay.setCurrentAndTargetValue (0.5f);
    damping.setCurrentAndTargetValue (0.5f);
    takeLines();
}

void kaFxLib_ReverbTank::takeLines() noexcept
{
    // Must run again after any re-size, since the clearing holds the lines' memory pointers.
    lineClearing.setLines ({ modulatedA.getMemory(), modulatedB.getMemory(), allpassA.getMemory(), allpassB.getMemory(), delay1.getMemory(), delay2.getMemory(), delay3.getMemory(), delay4.getMemory() });
}

void kaFxLib_ReverbTank::prepare (const juce::dsp::ProcessSpec& spec)
{
    tankSpec = spec;
    tankRate = spec.sampleRate > 0.0 ? (float) spec.sampleRate : 44100.0f;
    const double rate = (double) tankRate;
    // The modulation phase advances 0.1 per second of audio. Rates below 1000 Hz are treated as
    // 1000 Hz.
    const float phaseIncrement = 0.1f / juce::jmax (tankRate, 1000.0f);

    auto prepareSide = [&] (KaFxLib_ModulatedAPF_For_Reverb& modulated, int modulatedLength, kaFxLib_ReverbAllpass& allpass, int allpassLength)
    {
        modulated.setNominalDelay (tankSeconds (modulatedLength, tankRate));
        modulated.setRate (rate);
        modulated.setPhaseIncrement (phaseIncrement);
        modulated.prepare();
        modulated.setCoefficient (0.7f);

        allpass.setLength (tankSeconds (allpassLength, tankRate));
        allpass.setCoefficient (0.51f);
        allpass.prepare (rate);
    };
    prepareSide (modulatedA, modulatedLengthA, allpassA, allpassALength);
    prepareSide (modulatedB, modulatedLengthB, allpassB, allpassBLength);

    auto prepareDelay = [&] (kaFxLib_ReverbDelayLine& line, int length)
    {
        line.setRate (rate);
        line.setLength (tankSeconds (length, tankRate));
        line.prepare();
    };
    prepareDelay (delay1, delay1Length);
    prepareDelay (delay3, delay3Length);
    prepareDelay (delay2, delay2Length);
    prepareDelay (delay4, delay4Length);

    takeLines();

    // Computed once per `prepare`, but written every block, because the slot's filters are shared
    // with other units.
    highPassN = warp (50.0f, tankRate);

    decay.setTargetValue (decayTarget.load());
    decay.reset ((int) std::floor (0.0005 * rate));

    // The damping ramp restarts from 0 towards its target, so after `prepare` the cut-off glides
    // up from 400 Hz.
    damping.reset ((int) std::floor (0.0004 * rate));
    damping.setCurrentAndTargetValue (0.0f);
    damping.setTargetValue (dampingTarget.load());

    reset();
}

void kaFxLib_ReverbTank::reset() noexcept
{
    feedbackL = feedbackR = 0.0f;
    lineClearing.clearAll();
    modulatedA.clearReadState();
    modulatedB.clearReadState();
    filtersDue = true;
}

int kaFxLib_ReverbTank::getDelayLength (int index) const noexcept
{
    // Index 0..3 maps to delays 1..4. Out-of-range indices are clamped to the nearest end.
    const kaFxLib_ReverbDelayLine* lines[] = { &delay1, &delay2, &delay3, &delay4 };
    return lines[juce::jlimit (0, 3, index)]->getDelaySamples();
}

void kaFxLib_ReverbTank::writeDampingFilters (kaFx_ChannelFilters& channelFilters, float value) noexcept
{
    // Example: damping 0.5 gives 400 + 2700 = 3100 Hz before warping.
    const float n = warp (dampingCutoff (value), tankRate);
    kaFx_FxUnitBase::setFirstOrderLowPass (*channelFilters[2]->coefficients, n);
    kaFx_FxUnitBase::setFirstOrderLowPass (*channelFilters[3]->coefficients, n);
}

bool kaFxLib_ReverbTank::process (float* left, float* right, int numSamples, kaFx_ChannelFilters& channelFilters) noexcept
{
    jassert (channelFilters.size() >= 4);

    decay.setTargetValue (decayTarget.load());
    damping.setTargetValue (dampingTarget.load());

    // One decay value per block. It is applied twice per side: before the second all-pass and
    // again at the feedback.
    const float g = decay.getNextValue();

    kaFx_FxUnitBase::setFirstOrderHighPass (*channelFilters[0]->coefficients, highPassN);
    kaFx_FxUnitBase::setFirstOrderHighPass (*channelFilters[1]->coefficients, highPassN);

    // Written while the ramp moves, and on the first block after a reset even when it stands still.
    if (damping.isSmoothing())
        writeDampingFilters (channelFilters, damping.getNextValue());
    else if (filtersDue)
        writeDampingFilters (channelFilters, damping.getCurrentValue());

    // The states are zeroed only after the coefficients were written above.
    if (filtersDue)
        for (int i = 0; i < 4; ++i)
            channelFilters[i]->reset();
    filtersDue = false;

    modulatedA.beginBlock();
    modulatedB.beginBlock();
    // Marks the lines as holding audio before the loop writes into them.
    lineClearing.written();

    float fbL = feedbackL, fbR = feedbackR;
    bool finite = true;

    { // the filters hand their states back when this scope ends
        kaFx_ChannelFilter::Run highPassL (*channelFilters[0]), highPassR (*channelFilters[1]);
        kaFx_ChannelFilter::Run lowPassL (*channelFilters[2]), lowPassR (*channelFilters[3]);

        for (int i = 0; i < numSamples; ++i)
        {
            // Each side takes its input plus the other side's end value from the previous sample.
            const float a = left[i] + fbR;
            const float b = right[i] + fbL;

            const float yA = modulatedA.processSample (a);
            const float yB = modulatedB.processSample (b);

            const float dA = delay1.processSample (yA);
            const float dB = delay2.processSample (yB);

            const float lA = lowPassL.processSample (dA);
            const float lB = lowPassR.processSample (dB);

            const float sA = allpassA.processSample (lA * g);
            const float sB = allpassB.processSample (lB * g);

            // The tiny offset keeps the last delays from settling into denormal values.
            const float eA = delay3.processSample (sA + 1.0e-25f);
            const float eB = delay4.processSample (sB + 1.0e-25f);

            // The soft clip bounds what each side feeds the other, whatever the decay.
            fbL = kaFx_saturatingTanh (eA * g);
            fbR = kaFx_saturatingTanh (eB * g);

            // The output taps the second all-pass, ahead of the final delay, through the 50 Hz
            // high-pass.
            float outL = highPassL.processSample (sA);
            float outR = highPassR.processSample (sB);
            if (!std::isfinite (outL))
            {
                outL = 0.0f;
                finite = false;
            }
            if (!std::isfinite (outR))
            {
                outR = 0.0f;
                finite = false;
            }
            left[i] = outL;
            right[i] = outR;
        }
    }

    // Flushing also turns a NaN feedback into 0, so it does not recirculate.
    flush (fbL);
    flush (fbR);
    feedbackL = fbL;
    feedbackR = fbR;
    modulatedA.sanitiseState();
    modulatedB.sanitiseState();

    for (auto* filter : channelFilters)
        filter->snapToZero();

    return finite;
}
