#include "support/TempFolder.h"

namespace katest
{
TempFolder::TempFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("katrivex-test", {}, false))
{
    folder.createDirectory();
}

TempFolder::~TempFolder() { folder.deleteRecursively (false); }
} // namespace katest
