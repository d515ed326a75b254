#include "support/TempFolder.h"

namespace katest
{
TempFolder::TempFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("katrivex-test-" + juce::Uuid().toString())) // unique across parallel test processes
{
    folder.createDirectory();
}

TempFolder::~TempFolder() { folder.deleteRecursively (false); }
} // namespace katest
