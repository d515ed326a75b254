#pragma once

#include <array>
#include <cstddef>

/** Swing map of a 16-step cycle: the first step of every pair lasts ratio / 2 of the pair, the
    second (2 - ratio) / 2. The map lives in a fixed 129-point table, so rebuilding it on the audio
    thread allocates nothing. */
struct KaMod_StepSwing
{
    static constexpr int numPoints = 128;

    /** Recomputes the table from `ratio` (1 gives the identity map). Audio thread, no allocation. */
    void rebuild() noexcept;

    /** The map at cycle phase 0..1, read with linear interpolation. */
    [[nodiscard]] float map (float phase) const noexcept
    {
        const float a = tableScale * phase;
        const int j = (int) a;
        return table[(std::size_t) j] + (a - (float) j) * (table[(std::size_t) j + 1] - table[(std::size_t) j]);
    }

    int numSteps = 16;
    float ratio = 1.0f;
    float lastRatio = 0.0f;
    float x0 = 0.0f;
    float y1 = 1.0f;
    float x2 = 2.0f;
    std::array<float, numPoints + 1> table{};
    float tableScale = 127.0f;
    std::array<float, numPoints> points{};
};
