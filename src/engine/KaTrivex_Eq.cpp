#include "engine/KaTrivex_Eq.h"

#include "engine/kautils.h"

#include <cmath>
#include <iterator>

namespace
{
/** Positions in `paramIdList`: each band's gain, then its frequency, so that position / 2 is the band. */
enum Param
{
    lowGainParam = 0,
    lowFrequencyParam,
    midGainParam,
    midFrequencyParam,
    highGainParam,
    highFrequencyParam,
    numParams
};

constexpr const char* paramIdList[] = { "eq_low_g", "eq_low_f", "eq_mid_g", "eq_mid_f", "eq_hi_g", "eq_hi_f" };
static_assert (std::size (paramIdList) == numParams && highGainParam / 2 == KaTrivex_Eq::highBand);

constexpr double bandQ[] = { 0.5, 0.73, 0.71 };

// Keeps every band clear of Nyquist, where the biquads lose their shape (the high shelf's 20 kHz
// below 40 kHz rates).
constexpr double highestFrequencyRatio = 0.49;

float middleOf (float lowest, float highest)
{
    return lowest * std::sqrt (highest / lowest);
}
} // namespace

KaTrivex_Eq::KaTrivex_Eq()
    : idIndex (juce::StringArray (paramIdList, numParams))
{
    scratch = juce::dsp::AudioBlock<double> (scratchMemory, (size_t) numChannels, (size_t) maxBlockSize);

    for (int b = 0; b < numBands; ++b)
    {
        const float middle = middleOf (freqRanges[(size_t) b].lowest, freqRanges[(size_t) b].highest);

        gainRamps[(size_t) b].reset (rampSteps);
        gainRamps[(size_t) b].setCurrentAndTargetValue (1.0f);
        freqRamps[(size_t) b].reset (rampSteps);
        freqRamps[(size_t) b].setCurrentAndTargetValue (middle);

        gainTargets[(size_t) b].store (1.0f);
        freqTargets[(size_t) b].store (middle);

        computeBand (b, middle, 1.0f);
    }

    bands.prepare (spec);
}

KaTrivex_Eq::BandFilter& KaTrivex_Eq::getBand (int band) noexcept
{
    switch (band)
    {
        case lowBand:
            return bands.get<lowBand>();
        case midBand:
            return bands.get<midBand>();
        default:
            return bands.get<highBand>();
    }
}

const juce::dsp::IIR::Coefficients<double>& KaTrivex_Eq::getBandCoefficients (int band) const noexcept
{
    return *const_cast<KaTrivex_Eq*> (this)->getBand (band).state;
}

void KaTrivex_Eq::parameterChanged (const juce::String& paramId, float value)
{
    if (!std::isfinite (value))
        return;

    const int param = idIndex.find (paramId);
    if (param < 0)
        return;

    const float v = juce::jlimit (0.0f, 1.0f, value);
    const auto b = (size_t) (param / 2);

    if (param % 2 == 0)
    {
        gainTargets[b].store (juce::Decibels::decibelsToGain (24.0f * v - 12.0f), std::memory_order_relaxed);
    }
    else
    {
        const auto& range = freqRanges[b];
        freqTargets[b].store (kautils::expRange (v, range.lowest, range.highest), std::memory_order_relaxed);
    }

    targetsChanged.store (true, std::memory_order_release);
}

void KaTrivex_Eq::prepare (double sampleRate)
{
    if (!(sampleRate > 0.0))
        return;

    spec.sampleRate = sampleRate;
    bands.prepare (spec);

    for (int b = 0; b < numBands; ++b)
        computeBand (b, freqRamps[(size_t) b].getCurrentValue(), gainRamps[(size_t) b].getCurrentValue());
}

void KaTrivex_Eq::takeNewTargets() noexcept
{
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

    const double f = juce::jlimit (2.0, highestFrequencyRatio * spec.sampleRate, (double) frequencyHz);
    const double g = juce::jmax (1.0e-3, (double) gain);
    const double q = bandQ[band];

    // Assigning an array of the same order into the existing set allocates nothing.
    auto& coefficients = *getBand (band).state;
    if (band == highBand)
        coefficients = Array::makeHighShelf (spec.sampleRate, f, q, g);
    else
        coefficients = Array::makePeakFilter (spec.sampleRate, f, q, g);
}

void KaTrivex_Eq::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    jassert (block.getNumChannels() <= (size_t) numChannels);

    const auto channels = juce::jmin (block.getNumChannels(), (size_t) numChannels);
    const auto numSamples = block.getNumSamples();

    for (size_t start = 0; start < numSamples; start += (size_t) maxBlockSize)
    {
        const auto n = juce::jmin ((size_t) maxBlockSize, numSamples - start);
        auto work = scratch.getSubsetChannelBlock (0, channels).getSubBlock (0, n);

        for (size_t ch = 0; ch < channels; ++ch)
        {
            const float* in = block.getChannelPointer (ch) + start;
            double* out = work.getChannelPointer (ch);
            for (size_t i = 0; i < n; ++i)
                out[i] = (double) in[i];
        }

        bands.process (juce::dsp::ProcessContextReplacing<double> (work));

        bool finite = true;
        for (size_t ch = 0; ch < channels; ++ch)
        {
            const double* in = work.getChannelPointer (ch);
            float* out = block.getChannelPointer (ch) + start;
            for (size_t i = 0; i < n; ++i)
                out[i] = (float) in[i];

            finite = finite && std::isfinite (in[n - 1]);
        }

        // A non-finite input would stay in the filter states for good.
        if (!finite)
            reset();
    }
}

void KaTrivex_Eq::reset() noexcept
{
    bands.reset();
}
