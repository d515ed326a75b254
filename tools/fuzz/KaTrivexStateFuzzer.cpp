// libFuzzer target: any byte string handed to the host-state and clipboard readers must be applied
// or ignored without a crash, a leak or a sanitizer report.
#include "processor/KatrivexAudioProcessor.h"

#include <cstdint>

namespace
{
KatrivexAudioProcessor& processor()
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    static const juce::TemporaryFile settings ("ini");
    static KatrivexAudioProcessor instance ({ settings.getFile(), settings.getFile().getParentDirectory() });
    return instance;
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
