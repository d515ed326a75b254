// libFuzzer target: any byte string handed to the host-state and clipboard readers must be applied
// or ignored without a crash, a leak or a sanitizer report.
#include "processor/KatrivexAudioProcessor.h"

#include <cstdint>

namespace
{
// Built once and kept for the whole run: tearing JUCE down from the exit handlers, in whatever
// order they run, is not what is being tested.
KatrivexAudioProcessor& processor()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* settings = new juce::TemporaryFile ("ini");
    static auto* instance = new KatrivexAudioProcessor ({ settings->getFile(), settings->getFile().getParentDirectory() });
    juce::ignoreUnused (juce);
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    p.setStateInformation (data, (int) size);
    p.pasteStateFromClipboard (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));

    juce::MemoryBlock written;
    p.getStateInformation (written);
    return 0;
}
