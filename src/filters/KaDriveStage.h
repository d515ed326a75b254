#pragma once

#include <juce_dsp/juce_dsp.h>

#include <limits>

/** A memoryless shaper for the drive stage (every caller uses the fast Pade sine). */
using KaDriveShaper = float (*) (float);

/** The fast sine of `juce::dsp::FastMathApproximations` with its argument first brought into -pi..pi,
    where the Pade form is a sine (outside it the form grows without bound instead of folding back).
    Bit-identical to the plain form inside that range; bounded for any finite input. */
[[nodiscard]] float kaFastSineShaper (float x) noexcept;

/** Saturates every channel of the context's block in place: y = 2 shaper (x s / 2) / shaper (xc),
    with x = amount * pi / 10 and xc = x limited to 0.01 .. pi / 2. Close to unity for small amounts;
    folds back beyond the sine's peak as the amount grows. Stateless, allocation-free, any thread. */
void processDriveStage (const KaDriveShaper& shaper, const juce::dsp::ProcessContextReplacing<float>& context, float amount) noexcept;

/** The stage's normalisation for the amount it was last worked out for, so a caller whose amount
    rests does not work it out again every block. */
struct KaDriveNorm
{
    float amount = std::numeric_limits<float>::quiet_NaN();
    float norm = 1.0f;
};

/** `processDriveStage` keeping its normalisation in `cache` (one per caller and shaper). */
void processDriveStage (const KaDriveShaper& shaper, const juce::dsp::ProcessContextReplacing<float>& context, float amount, KaDriveNorm& cache) noexcept;
