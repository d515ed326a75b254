#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Every benchmark file registers itself; this is the one entry point, with JUCE initialised.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
