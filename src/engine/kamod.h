#pragma once

#include <functional>

/** The modulation sources' wave shapes and small table helpers. */
namespace kamod
{
/** Number of wave shapes that `getWavetableFunc` knows. */
constexpr int numWaveShapes = 13;

/** Wave shape 0..12 as a function of the phase 0..1 ("Sin", "SinRev", "Tri", "TriRev", "Up", "Down",
    "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias"); results stay within 0..1
    except for rounding in "SinRev". An index outside 0..12 gives the constant 0. Any thread; the
    sources tabulate the shapes once and never call this on the audio thread. */
[[nodiscard]] std::function<float (float)> getWavetableFunc (int waveIndex);

/** Copies `numSource` values and appends the first once more, so the destination holds
    numSource + 1 values whose last equals the first. No allocation. */
void copyWithWrapGuard (float* destination, const float* source, int numSource) noexcept;
} // namespace kamod
