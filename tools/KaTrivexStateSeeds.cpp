// Writes a few real host states (defaults, a randomised sound, each filter mode) into a folder, as
// seeds for the state fuzzer and fixtures for tests.
#include "processor/KatrivexAudioProcessor.h"

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: KaTrivexStateSeeds <folder>\n";
        return 1;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    const juce::TemporaryFile settings ("ini");

    KatrivexAudioProcessor processor ({ settings.getFile(), settings.getFile().getParentDirectory() });
    juce::Random random (2024);

    // Each call saves the processor as it stands at that moment, so the order of the writes below
    // decides what each file holds.
    const auto write = [&] (const juce::String& name)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        folder.getChildFile (name).replaceWithData (state.getData(), state.getSize());
    };

    write ("default.state");

    for (int mode = 0; mode < 5; ++mode)
    {
        // Five modes map onto normalised steps of a quarter: mode 0 gives 0.0, mode 2 gives 0.5,
        // mode 4 gives 1.0.
        processor.parameterState->getParameter ("filt_mode")->setValueNotifyingHost ((float) mode / 4.0f);
        write ("mode" + juce::String (mode) + ".state");
    }

    // Every listed parameter gets a random normalised value, overwriting the filter mode left at
    // 1.0 above. The fixed seed gives the same values on every run.
    for (const auto& id : processor.paramIds)
        processor.parameterState->getParameter (id)->setValueNotifyingHost (random.nextFloat());
    processor.presetName = "Random";
    // Unit 0 gets one point property before the last write, so random.state also carries
    // modulation-unit data.
    juce::ValueTree points ("parent");
    points.setProperty ("p0", "0.25 0.75", nullptr);
    processor.setModUnitState (0, points);
    write ("random.state");
    return 0;
}
