#pragma once

#include "support/TempFolder.h"

namespace katest
{
/** Makes PATH a single fresh folder for as long as it lives, so that "xdg-open" is found only when
    a test puts a script of that name there; the old PATH comes back on destruction. */
class LauncherPath
{
public:
    LauncherPath();
    ~LauncherPath();

    /** Puts an executable "xdg-open" on PATH that runs `body` under /bin/sh (nothing else is on
        PATH: call other programs by their full path). */
    void installXdgOpen (const juce::String& body) const;

    [[nodiscard]] juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    TempFolder folder;
    juce::File bin = folder.getChildFile ("bin");
    juce::String oldPath;

    JUCE_DECLARE_NON_COPYABLE (LauncherPath)
};

/** The process IDs of this process's children: running, or ended and not yet collected. */
[[nodiscard]] juce::Array<int> childProcesses();

/** The children started since it was made. */
struct NewChildren
{
    juce::Array<int> before = childProcesses();

    /** Those running or not yet collected. */
    [[nodiscard]] juce::Array<int> now() const;

    /** Runs the message loop until every new child has ended and been collected; false when some
        are left after two seconds. */
    [[nodiscard]] bool collected() const;
};

/** Runs the message loop until every message posted so far has been delivered. */
[[nodiscard]] bool deliverPostedMessages();
} // namespace katest
