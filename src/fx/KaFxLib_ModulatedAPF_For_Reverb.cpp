/*
 * Implements a ring-buffer all-pass whose read delay sweeps under a table-driven LFO. prepare
 * converts the nominal delay and rate into the ring length, the excursion in seconds and the
 * shortest delay. It then resets the write position, phase and refresh countdown. processSample
 * calls refreshRead every 16 samples to turn the LFO value into a whole-sample tap plus an
 * interpolator fraction.
 */
#include "fx/KaFxLib_ModulatedAPF_For_Reverb.h"

#include "fx/kaFxLib_DelayFxBase.h"

KaFxLib_ModulatedAPF_For_Reverb::KaFxLib_ModulatedAPF_For_Reverb()
{
    // 0.46 - 0.5 cos(2πx) + 0.04 cos(4πx) is 0 at x = 0 and 1 and is 1 at x = 0.5. The delay is
    // therefore nominal minus 16 samples at phase 0 and the full nominal delay at phase 0.5.
    modulationTable.initialise ([] (float x)
                                {
                                    const float w = juce::MathConstants<float>::twoPi * x;
                                    return 0.46f - 0.5f * std::cos (w) + 0.04f * std::cos (2.0f * w); },
                                0.0f,
                                1.0f,
                                128);
    prepare();
}

void KaFxLib_ModulatedAPF_For_Reverb::prepare()
{
    workingRate = juce::jmax ((float) rate, 1000.0f);
    // Example: 0.01 s at 48000 Hz gives 480 samples and a ring of 481, with an excursion of
    // 16/48000 s.
    nominalSamples = juce::jmax (0, (int) (nominalDelay * workingRate));
    excursion = excursionSamples / workingRate;
    baseDelay = nominalDelay - excursion;

    const int length = nominalSamples + 1;
    if (length != ringLength || memory == nullptr)
    {
        ringLength = length;
        memory.allocate ((size_t) ringLength, true);
    }

    writePosition = 0;
    countdown = 0;
    phase = 0.0f;
    clear();
}

void KaFxLib_ModulatedAPF_For_Reverb::clear() noexcept
{
    juce::FloatVectorOperations::clear (memory.get(), ringLength);
    readState = 0.0f;
}

void KaFxLib_ModulatedAPF_For_Reverb::refreshRead() noexcept
{
    const float m = modulationTable.processSample (juce::jlimit (0.0f, 1.0f, phase));
    const float delay = baseDelay + m * excursion;
    const double d = (double) delay * rate;
    const double whole = std::floor (d);

    // Reads outside 1 .. nominal samples only happen at rates where the line is shorter than the swing.
    if (whole < 1.0)
    {
        delaySamples = 1;
        fraction = 1.0f;
    }
    else if (whole > (double) nominalSamples)
    {
        delaySamples = juce::jmax (1, nominalSamples);
        fraction = 1.0f;
    }
    else
    {
        delaySamples = (int) whole;
        // Example: d = 470.3 gives tap 470 and fraction 0.7, so currentDelay is 470 + 1 - 0.7 =
        // 470.3, the delay asked for.
        fraction = (float) (whole - d + 1.0);
    }

    currentDelay = (float) delaySamples + 1.0f - fraction;
}

void KaFxLib_ModulatedAPF_For_Reverb::sanitiseState() noexcept
{
    if (!std::isfinite (readState))
        readState = 0.0f;
}
