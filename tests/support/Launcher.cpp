#include "support/Launcher.h"

#include "support/PointerDriver.h"

#include <cstdlib>
#include <unistd.h>

namespace katest
{
LauncherPath::LauncherPath()
    : oldPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
{
    bin.createDirectory();
    setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
}

LauncherPath::~LauncherPath() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

void LauncherPath::installXdgOpen (const juce::String& body) const
{
    const auto script = bin.getChildFile ("xdg-open");
    // Written as "\n" only: a CR after the interpreter's name would hide it.
    script.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
    script.setExecutePermission (true);
}

juce::Array<int> childProcesses()
{
    juce::Array<int> pids;
    const auto self = (int) getpid();
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (comm) state ppid ...": comm may hold spaces and parentheses, so read after the last ')'.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() >= 2 && fields[1].getIntValue() == self)
            pids.add (entry.getFile().getFileName().getIntValue());
    }
    return pids;
}

juce::Array<int> NewChildren::now() const
{
    juce::Array<int> pids;
    for (auto pid : childProcesses())
        if (!before.contains (pid))
            pids.add (pid);
    return pids;
}

bool NewChildren::collected() const
{
    return PointerDriver::waitFor ([this]
                                   { return now().isEmpty(); },
                                   2000);
}

bool deliverPostedMessages()
{
    // Posted messages arrive in order: once this one has, so have all before it.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered]
                                     { *delivered = true; });
    return PointerDriver::waitFor ([delivered]
                                   { return *delivered; },
                                   5000);
}
} // namespace katest
