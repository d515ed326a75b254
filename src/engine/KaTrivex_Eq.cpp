/*
 * Three-band equaliser run in double precision: parameter changes store gain and frequency targets
 * atomically and raise a flag. updateCoefficients takes the flag, retargets the ramps, and moves
 * each ramping band one step, recomputing its biquad. process converts chunks of up to
 * maxBlockSize samples to double, runs every band that is not at rest, and converts back. reset
 * clears filter state only; the coefficients stay.
 */
#include "engine/KaTrivex_Eq.h"

#include "engine/kautils.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
/** Positions in `paramIdList`: each band's gain, then its frequency, so that position / 2 is the band. */
enum Param
{
    // Even positions are gains and odd ones frequencies, so param % 2 picks the kind.
    lowGainParam = 0,
    lowFrequencyParam,
    midGainParam,
    midFrequencyParam,
    highGainParam,
    highFrequencyParam,
    numParams
};

// Order must match Param; idIndex numbers each ID by its position here.
constexpr const char* paramIdList[] = { "eq_low_g", "eq_low_f", "eq_mid_g", "eq_mid_f", "eq_hi_g", "eq_hi_f" };
static_assert (std::size (paramIdList) == numParams && highGainParam / 2 == KaTrivex_Eq::highBand);

// Q per band, in the order low, mid, high.
constexpr double bandQ[] = { 0.5, 0.73, 0.71 };

// Keeps every band clear of Nyquist, where the biquads lose their shape (the high shelf's 20 kHz
// below 40 kHz rates).
constexpr double highestFrequencyRatio = 0.49;

// Geometric mean: for 20 and 20000 this gives 20 * sqrt(1000), about 632 Hz.
float middleOf (float lowest, float highest)
{
    return lowest * std::sqrt (highest / lowest);
}
} // namespace

KaTrivex_Eq::KaTrivex_Eq()
    : idIndex (juce::StringArray (paramIdList, numParams))
{
    // The scratch holds one maximum-size chunk per channel, so process must cut longer blocks.
    scratch = juce::dsp::AudioBlock<double> (scratchMemory, (size_t) numChannels, (size_t) maxBlockSize);

    for (int b = 0; b < numBands; ++b)
    {
        const float middle = middleOf (freqRanges[(size_t) b].lowest, freqRanges[(size_t) b].highest);

        // Each band starts at unity gain and the middle of its range, with ramp and atomic target
        // agreeing so nothing ramps at first.
        gainRamps[(size_t) b].reset (rampSteps);
        gainRamps[(size_t) b].setCurrentAndTargetValue (1.0f);
        freqRamps[(size_t) b].reset (rampSteps);
        freqRamps[(size_t) b].setCurrentAndTargetValue (middle);

        gainTargets[(size_t) b].store (1.0f);
        freqTargets[(size_t) b].store (middle);

        computeBand (b, middle, 1.0f);
    }

    reset();
}

// Identity coefficients (b0 = 1, a0 = 1, the rest 0), so a band passes audio unchanged before its
// first computeBand.
KaTrivex_Eq::BandFilter::BandFilter()
    : coefficients (new juce::dsp::IIR::Coefficients<double> (1.0, 0.0, 0.0, 1.0, 0.0, 0.0))
{
}

bool KaTrivex_Eq::BandFilter::passesUnchanged (size_t channel) const noexcept
{
    const auto* c = coefficients->getRawCoefficients();
    const auto& s = state[channel];
    // The numerator equals the denominator (as for a peak filter at gain exactly 1) and the state
    // is zero, so filtering would return the input exactly.
    return c[0] == 1.0 && c[1] == c[3] && c[2] == c[4] && s[0] == 0.0 && s[1] == 0.0;
}

void KaTrivex_Eq::BandFilter::process (double* samples, size_t numSamples, size_t channel) noexcept
{
    const auto* c = coefficients->getRawCoefficients();
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    // State is kept in locals through the loop and stored back once per call.
    double lv1 = state[channel][0], lv2 = state[channel][1];

    for (size_t i = 0; i < numSamples; ++i)
    {
        const double input = samples[i];
        const double output = (input * b0) + lv1;
        samples[i] = output;
        lv1 = (input * b1) - (output * a1) + lv2;
        lv2 = (input * b2) - (output * a2);
    }

    // snapToZero flushes tiny state values so a decaying tail does not linger as denormals.
    juce::dsp::util::snapToZero (lv1);
    juce::dsp::util::snapToZero (lv2);
    state[channel] = { lv1, lv2 };
}

void KaTrivex_Eq::BandFilter::reset() noexcept
{
    for (auto& s : state)
        s = { 0.0, 0.0 };
}

KaTrivex_Eq::BandFilter& KaTrivex_Eq::getBand (int band) noexcept
{
    // An out-of-range band is clamped to the nearest band.
    return bands[(size_t) juce::jlimit (0, numBands - 1, band)];
}

const juce::dsp::IIR::Coefficients<double>& KaTrivex_Eq::getBandCoefficients (int band) const noexcept
{
    return *bands[(size_t) juce::jlimit (0, numBands - 1, band)].coefficients;
}

void KaTrivex_Eq::parameterChanged (const juce::String& paramId, float value)
{
    // NaN or infinite values are ignored and leave the targets unchanged.
    if (!std::isfinite (value))
        return;

    const int param = idIndex.find (paramId);
    if (param < 0)
        return;

    const float v = juce::jlimit (0.0f, 1.0f, value);
    const auto b = (size_t) (param / 2);

    if (param % 2 == 0)
    {
        // v 0..1 spans -12..+12 dB; v 0.75 gives 6 dB, a gain of about 1.995.
        gainTargets[b].store (juce::Decibels::decibelsToGain (24.0f * v - 12.0f), std::memory_order_relaxed);
    }
    else
    {
        const auto& range = freqRanges[b];
        freqTargets[b].store (kautils::expRange (v, range.lowest, range.highest), std::memory_order_relaxed);
    }

    // The release store makes the targets stored above visible to the acquire in takeNewTargets.
    targetsChanged.store (true, std::memory_order_release);
}

void KaTrivex_Eq::prepare (double sampleRate)
{
    // A zero, negative or NaN rate leaves the previous rate and coefficients.
    if (!(sampleRate > 0.0))
        return;

    spec.sampleRate = sampleRate;
    reset();

    // The bands keep their current ramp values but are redesigned for the new rate.
    for (int b = 0; b < numBands; ++b)
        computeBand (b, freqRamps[(size_t) b].getCurrentValue(), gainRamps[(size_t) b].getCurrentValue());
}

void KaTrivex_Eq::takeNewTargets() noexcept
{
    // The exchange clears the flag, so unchanged targets cost one atomic operation per call.
    if (!targetsChanged.exchange (false, std::memory_order_acquire))
        return;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        gainRamps[b].setTargetValue (gainTargets[b].load (std::memory_order_relaxed));
        freqRamps[b].setTargetValue (freqTargets[b].load (std::memory_order_relaxed));
    }
}

void KaTrivex_Eq::updateCoefficients() noexcept
{
    takeNewTargets();

    for (int b = 0; b < numBands; ++b)
    {
        auto& freq = freqRamps[(size_t) b];
        auto& gain = gainRamps[(size_t) b];

        // Only bands whose ramps are moving are recomputed, one ramp step per call.
        if (freq.isSmoothing() || gain.isSmoothing())
        {
            const float f = freq.getNextValue();
            const float g = gain.getNextValue();
            computeBand (b, f, g);
        }
    }
}

void KaTrivex_Eq::computeBand (int band, float frequencyHz, float gain) noexcept
{
    using Array = juce::dsp::IIR::ArrayCoefficients<double>;

    // Frequency is clamped to 2 Hz .. 0.49 of the rate; gain is floored at 1e-3 (-60 dB).
    const double f = juce::jlimit (2.0, highestFrequencyRatio * spec.sampleRate, (double) frequencyHz);
    const double g = juce::jmax (1.0e-3, (double) gain);
    const double q = bandQ[band];

    // Assigning an array of the same order into the existing set allocates nothing.
    auto& coefficients = *getBand (band).coefficients;
    // The high band is a shelf; the low and mid bands are peak filters.
    if (band == highBand)
        coefficients = Array::makeHighShelf (spec.sampleRate, f, q, g);
    else
        coefficients = Array::makePeakFilter (spec.sampleRate, f, q, g);
}

void KaTrivex_Eq::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    jassert (block.getNumChannels() <= (size_t) numChannels);

    // Channels beyond numChannels are left untouched.
    const auto channels = juce::jmin (block.getNumChannels(), (size_t) numChannels);
    const auto numSamples = block.getNumSamples();

    for (size_t start = 0; start < numSamples; start += (size_t) maxBlockSize)
    {
        const auto n = juce::jmin ((size_t) maxBlockSize, numSamples - start);
        bool finite = true;
        for (size_t ch = 0; ch < channels; ++ch)
        {
            // Every band flat and at rest: the round trip through double would return the input as it is.
            if (std::all_of (bands.begin(), bands.end(), [ch] (const BandFilter& b) { return b.passesUnchanged (ch); }))
                continue;

            // Converted to double for the bands and back to float after them.
            float* samples = block.getChannelPointer (ch) + start;
            double* work = scratch.getChannelPointer (ch);
            for (size_t i = 0; i < n; ++i)
                work[i] = (double) samples[i];

            for (auto& band : bands)
                if (!band.passesUnchanged (ch))
                    band.process (work, n, ch);

            for (size_t i = 0; i < n; ++i)
                samples[i] = (float) work[i];

            // A non-finite input carries on into every later output, so a non-finite last sample
            // of the chunk triggers the reset.
            finite = finite && std::isfinite (work[n - 1]);
        }

        // A non-finite input would stay in the filter states for good.
        if (!finite)
            reset();
    }
}

// Only the states are cleared; the coefficients and ramps stay.
void KaTrivex_Eq::reset() noexcept
{
    for (auto& band : bands)
        band.reset();
}
