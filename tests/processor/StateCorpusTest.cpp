#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Inputs the state fuzzer found interesting (tools/fuzz, scripts/fuzz-state.sh), replayed in every
// run: each is applied or ignored without a crash, and the plug-in still plays afterwards.
TEST (StateCorpus, EveryInputIsAppliedOrIgnoredSafely)
{
    const juce::File folder (juce::String (KATRIVEX_TEST_DATA_DIR) + "/processor/data/state_corpus");
    const auto files = folder.findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (files.isEmpty());

    katest::TestProcessor fixture;
    auto& processor = fixture.processor;
    processor.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;
    auto buffer = katest::Signals::make (2, 256);

    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        processor.setStateInformation (data.getData(), (int) data.getSize());
        processor.pasteStateFromClipboard (data.toString());

        katest::Signals::noise (buffer, 0.5f);
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << file.getFileName();
    }
}
} // namespace
