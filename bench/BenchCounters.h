#pragma once

#include <benchmark/benchmark.h>

/** The two figures every benchmark reports: nanoseconds per sample frame ("ns_per_frame", printed
    with the library's seconds suffix) and how many times faster than real time it runs. */
inline void reportPerFrame (benchmark::State& state, int framesPerIteration, double sampleRate)
{
    const double frames = (double) state.iterations() * framesPerIteration;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}
