#pragma once

#include <juce_core/juce_core.h>

namespace katest
{
/** A fresh folder under the system's temporary directory, deleted with everything in it. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    [[nodiscard]] const juce::File& getFile() const { return folder; }
    [[nodiscard]] juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};
} // namespace katest
