/*
 * Applies a tremolo or auto-pan to at most two channels. Each block builds a per-sample LFO phase
 * and reads gains from one of seven 0..1 wave tables. With width above 0 on stereo, the second
 * channel reads the table at a phase lead. The gains are smoothed by a 5 Hz one-pole and
 * multiplied into the channels before output gain and wet/dry. `setParameter` stores the controls
 * atomically and `process` reads them at each block start. `prepare` sizes the scratch buffers to
 * the maximum block size, and a block is processed up to that size.
 */
#include "fx/kaFxLib_TremoloPanner.h"

#include "engine/kautils.h"

namespace
{
float bump (float x)
{
    // Rises smoothly from 0 at x = 0 to 1 at x = 0.5 (0.46 + 0.5 + 0.04) and back to 0 at x = 1.
    return 0.46f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * x) + 0.04f * std::cos (2.0f * juce::MathConstants<float>::twoPi * x);
}

// fmod (x, 1) for 0 <= x < 2, exactly, without the library call.
float wrap (float x) noexcept { return x >= 1.0f ? x - 1.0f : x; }
} // namespace

kaFxLib_TremoloPanner::kaFxLib_TremoloPanner()
{
    waveTables[0].initialise ([] (float x)
                              { return bump (x); },
                              0.0f,
                              1.0f,
                              64);
    waveTables[1].initialise ([] (float x)
                              { return x <= 0.5f ? 2.0f * x : 2.0f - 2.0f * x; },
                              0.0f,
                              1.0f,
                              64);
    waveTables[2].initialise ([] (float x)
                              { return x; },
                              0.0f,
                              1.0f,
                              64);
    waveTables[3].initialise ([] (float x)
                              { return 1.0f - x; },
                              0.0f,
                              1.0f,
                              64);
    waveTables[4].initialise ([] (float x)
                              { return std::pow (x, 2.3f); },
                              0.0f,
                              1.0f,
                              256);
    waveTables[5].initialise ([] (float x)
                              { return 1.0f - std::pow (x, 0.43f); },
                              0.0f,
                              1.0f,
                              64);
    // Square shape: full gain for the first half cycle, silence for the second.
    waveTables[6].initialise ([] (float x)
                              { return x <= 0.5f ? 1.0f : 0.0f; },
                              0.0f,
                              1.0f,
                              64);

    rateRamp.setCurrentAndTargetValue (rateTarget.load());
    widthRamp.setCurrentAndTargetValue (widthTarget.load());
    gainBuffer.clear();

    // Trapezoidal one-pole coefficient for 5 Hz. `prepare` recomputes it for the actual rate; at
    // 48 kHz t ≈ 0.000327.
    const float t = std::tan (juce::MathConstants<float>::pi * 5.0f * smootherRateInverse);
    smootherCoefficient = t / (1.0f + t);
}

kaFxLib_TremoloPanner::~kaFxLib_TremoloPanner() = default;

void kaFxLib_TremoloPanner::prepare (juce::dsp::ProcessSpec spec)
{
    processSpec = spec;
    const int size = (int) spec.maximumBlockSize;
    gainBuffer.setSize (juce::jlimit (1, 2, (int) spec.numChannels), size);

    // The width glides over 3 ms, for example 144 steps at 48 kHz.
    widthRamp.reset ((int) std::floor (0.003f * (float) juce::jmax (0.0, spec.sampleRate)));
    widthRamp.setCurrentAndTargetValue (widthTarget.load());

    // Flooring at 1000 Hz keeps the per-sample increment below 0.012 even at 12 Hz, so `wrap`
    // always gets x < 2.
    fsLfo = juce::jmax (1000.0f, (float) spec.sampleRate);
    fsLfoInverse = 1.0f / fsLfo;

    // Reallocates only when the block size changes.
    if (scratchSize != size)
    {
        phaseScratch.allocate ((size_t) juce::jmax (1, size), true);
        scratchSize = size;
    }
    phase = 0.0f;

    rateRamp.reset ((int) std::floor (0.005f * fsLfo));
    rateRamp.setCurrentAndTargetValue (rateTarget.load());

    smootherRate = fsLfo;
    smootherRateInverse = fsLfoInverse;
    const float t = std::tan (juce::MathConstants<float>::pi * 5.0f * smootherRateInverse);
    smootherCoefficient = t / (1.0f + t);

    reset();
}

void kaFxLib_TremoloPanner::reset() noexcept
{
    for (int ch = 0; ch < gainBuffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (gainBuffer.getWritePointer (ch), gainBuffer.getNumSamples());

    phase = 0.0f;
    rateRamp.reset ((int) std::floor (0.005f * fsLfo));
    rateRamp.setCurrentAndTargetValue (rateTarget.load());
    smootherState[0] = smootherState[1] = 0.0f;
}

void kaFxLib_TremoloPanner::setParameter (const juce::String& id, const float& value)
{
    const float v = value;

    switch (kaFx_UnitControlIndex (id))
    {
        case 0: // "param1"
            // Example: v = 0.5 gives shape 3, and v = 1 gives shape 6, the square.
            waveIndex.store (juce::jlimit (0, numShapes - 1, (int) (6.0f * v)));
            break;
        case 1: // "param2"
            rateTarget.store (kautils::expRange (v, 0.1f, 12.0f));
            break;
        case 2: // "param3"
            // Width is a phase lead of up to half a cycle; at v = 1 the channels run in antiphase.
            widthTarget.store (0.5f * v);
            break;
        case 3: // "param4"
            // Example: v = 0.5 gives 4 dB, about 1.585 linear.
            gainControl.store (juce::Decibels::decibelsToGain (16.0f * v * v));
            break;
        default:
            break;
    }
}

void kaFxLib_TremoloPanner::smooth (int ch, int numSamples) noexcept
{
    float* gains = gainBuffer.getWritePointer (ch);
    const float coefficient = smootherCoefficient;
    float s = smootherState[ch];

    for (int k = 0; k < numSamples; ++k)
    {
        // Trapezoidal integrator: y is the output and s carries the state to the next sample.
        const float v = (gains[k] - s) * coefficient;
        const float y = s + v;
        s = y + v;
        gains[k] = y;
    }

    smootherState[ch] = s;
}

void kaFxLib_TremoloPanner::process (const kaFx_SlotLoan& loan) noexcept
{
    auto& context = loan.context;
    auto& outputGain = loan.outputGain;

    auto& block = context.getOutputBlock();
    const int nc = (int) juce::jmin ((size_t) 2, block.getNumChannels());
    jassert ((int) block.getNumSamples() <= juce::jmin (scratchSize, gainBuffer.getNumSamples()));
    const int n = juce::jmin ((int) block.getNumSamples(), scratchSize, gainBuffer.getNumSamples());
    float* phases = phaseScratch.get();

    rateRamp.setTargetValue (rateTarget.load());
    widthRamp.setTargetValue (widthTarget.load());

    // With a steady rate the increment is constant, for example 6 / 48000 = 0.000125 at 48 kHz.
    if (!rateRamp.isSmoothing())
    {
        const float inc = rateRamp.getCurrentValue() * fsLfoInverse;
        float p = phase;
        for (int k = 0; k < n; ++k)
        {
            phases[k] = p;
            p = wrap (p + inc);
        }
        // The stored phase is advanced in one step by n increments and brought back to 0..1 with
        // `fmod`.
        phase = std::fmod (phase + (float) n * inc, 1.0f);
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            phases[k] = phase;
            // While gliding, the ramp advances once per sample.
            phase = wrap (phase + rateRamp.getNextValue() * fsLfoInverse);
        }
    }

    const auto& table = waveTables[(size_t) juce::jlimit (0, numShapes - 1, waveIndex.load())];
    // This first step of the width ramp decides the stereo path for the whole block.
    const float w = widthRamp.getNextValue();
    const int gainChannels = gainBuffer.getNumChannels();
    float* gain0 = gainBuffer.getWritePointer (0);

    if (nc == 2 && gainChannels == 2 && w > 0.0f)
    {
        float* gain1 = gainBuffer.getWritePointer (1);
        for (int k = 0; k < n; ++k)
        {
            const float lead = widthRamp.getNextValue();
            gain0[k] = table.processSample (phases[k]);
            // The phase plus a lead of at most 0.5 stays below 1.5, within `wrap`'s range.
            gain1[k] = table.processSample (wrap (phases[k] + lead));
        }
        smooth (0, n);
        smooth (1, n);
    }
    else
    {
        for (int k = 0; k < n; ++k)
            gain0[k] = table.processSample (phases[k]);

        for (int ch = 0; ch < gainChannels; ++ch)
            smooth (ch, n);

        // Gives the second channel the same smoothed gains as the first.
        if (nc == 2 && gainChannels == 2)
            juce::FloatVectorOperations::copy (gainBuffer.getWritePointer (1), gain0, n);
    }

    // Smoother states within 1e-8 of zero are zeroed, which also catches NaN.
    for (auto& state : smootherState)
        if (!(std::abs (state) > 1.0e-8f))
            state = 0.0f;

    for (int ch = 0; ch < nc; ++ch)
    {
        float* data = block.getChannelPointer ((size_t) ch);
        // With a single gain channel, every output channel uses it.
        juce::FloatVectorOperations::multiply (data, gainBuffer.getReadPointer (juce::jmin (ch, gainChannels - 1)), n);
        // A fixed make-up gain of 1.3 is applied on top of the tremolo gains.
        juce::FloatVectorOperations::multiply (data, 1.3f, (int) block.getNumSamples());
    }

    outputGain.setGainLinear (gainControl.load());
    finishWetDry (loan);
}
