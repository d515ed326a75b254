/*
 * Produces a unipolar LFO. render first writes a phase ramp (shifted by the offset only while
 * synced), then maps it through one of seven shape tables or replaces it with a held random value,
 * and copies channel 0 into the others. The rate glides linearly toward a target that is re-read
 * at each block and each position sync.
 */
#include "filters/KaReso_LFO.h"

#include "engine/KaModEngine_UnitBase.h"
#include "engine/kamod.h"

#include <cmath>

namespace
{
/** The modulation sources' shapes that the seven tables take, in wave order. */
constexpr int tableShapes[KaReso_LFO::sampleAndHold] = { 0, 2, 4, 5, 6, 7, 11 };

float frac (float x) noexcept
{
    // The result lies in 0..1 for finite x: frac (-0.25) is 0.75.
    return x - std::floor (x);
}
} // namespace

KaReso_LFO::KaReso_LFO()
{
    for (size_t w = 0; w < tables.size(); ++w)
        tables[w].initialise (kamod::getWavetableFunc (tableShapes[w]), 0.0f, 1.0f, 64);
}

void KaReso_LFO::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    sampleRate = juce::jmax ((float) spec.sampleRate, 1000.0f);
    inverse = 1.0f / sampleRate;
    phase = 0.0f;
    updateRateTarget();
    // The target is updated first so that the jump lands on the current target. The ramp lasts one
    // millisecond, for example 48 samples at 48 kHz.
    rate.reset ((int) std::floor (sampleRate * 0.001f));
}

void KaReso_LFO::reset() noexcept
{
    phase = 0.0f;
    updateRateTarget();
    rate.reset ((int) std::floor (sampleRate * 0.001f));
}

void KaReso_LFO::setTempo (float bpm) noexcept
{
    tempo.store (bpm, std::memory_order_relaxed);
}

float KaReso_LFO::getDivisionRate (int index, float bpm) noexcept
{
    if (!juce::isPositiveAndBelow (index, numDivisions))
        return 0.0f;

    // The modulation sources keep the same 27 divisions, slowest first, behind a normalised value;
    // the half step keeps the truncation there on the right row.
    return KaModEngine_UnitBase::syncRateHz (((float) (numDivisions - 1 - index) + 0.5f) / (float) (numDivisions - 1), bpm);
}

float KaReso_LFO::getRateTarget() const noexcept
{
    if (synced.load (std::memory_order_relaxed))
        return getDivisionRate (division.load (std::memory_order_relaxed), tempo.load (std::memory_order_relaxed));

    return freeRate.load (std::memory_order_relaxed);
}

void KaReso_LFO::updateRateTarget() noexcept
{
    const float target = getRateTarget();
    // A non-finite target, such as one from a NaN free rate, leaves the previous target in place.
    if (std::isfinite (target))
        rate.setTargetValue (target);
}

void KaReso_LFO::syncToPosition (float ppq) noexcept
{
    updateRateTarget();
    const double samplesPerBeat = 60.0 * (double) sampleRate / (double) tempo.load (std::memory_order_relaxed);
    // The sample rate cancels, leaving rate * 60 / bpm * ppq cycles. For 2 Hz at 120 BPM and ppq
    // 3.25 that is 3.25 cycles, so the phase is 0.25.
    const double cycles = (double) rate.getTargetValue() * (double) inverse * samplesPerBeat * (double) ppq;
    const auto wrapped = (float) (cycles - std::floor (cycles));
    // The float cast can round a remainder just below 1 up to 1.0, and a zero tempo gives a
    // non-finite value; both cases start from 0.
    phase = std::isfinite (wrapped) && wrapped < 1.0f ? wrapped : 0.0f;
}

void KaReso_LFO::render (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, (int) block.getNumSamples());
    if (numSamples <= 0 || block.getNumChannels() == 0)
        return;

    updateRateTarget();

    float* out = block.getChannelPointer (0);
    const float offset = phaseOffset.load (std::memory_order_relaxed);
    const bool shifted = synced.load (std::memory_order_relaxed) && offset > 0.0f;
    const float start = phase;

    if (rate.isSmoothing())
    {
        float p = start;
        for (int i = 0; i < numSamples; ++i)
        {
            out[i] = shifted ? frac (offset + p) : p;
            p = std::fmod (p + rate.getNextValue() * inverse, 1.0f);
        }
        phase = p;
    }
    else
    {
        const float increment = rate.getTargetValue() * inverse;
        float p = start;
        for (int i = 0; i < numSamples; ++i)
        {
            out[i] = shifted ? frac (offset + p) : p;
            p += increment;
            if (p >= 1.0f)
                p -= std::floor (p);
        }
        // The stored end phase comes from start and the sample count in one step, not from the
        // running sum p.
        phase = std::fmod (start + (float) numSamples * increment, 1.0f);
    }

    // A negative rate drives fmod below 0, and the phase is then reset to 0.
    if (!std::isfinite (phase) || phase < 0.0f)
        phase = 0.0f;

    const int wave = waveform.load (std::memory_order_relaxed);
    if (wave == sampleAndHold)
    {
        // A wrap since the last block draws one new value, however many cycles the block held.
        if (phase < lastEndPhase)
            heldValue = random.nextFloat();
        // lastEndPhase starts at -1, so no value is drawn until the first wrap; until then the
        // output is 0.
        lastEndPhase = phase;
        juce::FloatVectorOperations::fill (out, heldValue, numSamples);
    }
    else
    {
        const auto& table = tables[(size_t) wave];
        for (int i = 0; i < numSamples; ++i)
            out[i] = table.processSample (out[i]);
    }

    for (size_t ch = 1; ch < block.getNumChannels(); ++ch)
        juce::FloatVectorOperations::copy (block.getChannelPointer (ch), out, numSamples);
}
