#include "platform/KaJuceShellPort.h"

#include "platform/KaDisplay.h"

KaJuceShellPort::~KaJuceShellPort() { reapFinished(); }

bool KaJuceShellPort::openFolder (const juce::File& folder)
{
    if (folder == juce::File() || !folder.isDirectory())
        return false;

    return launch (folder.getFullPathName());
}

bool KaJuceShellPort::openWebAddress (const juce::URL& address)
{
    // Only web pages: xdg-open would run whatever a file or other scheme names.
    const auto scheme = address.getScheme();
    if ((scheme != "https" && scheme != "http") || address.getDomain().isEmpty())
        return false;

    return launch (address.toString (true));
}

bool KaJuceShellPort::launch (const juce::String& argument)
{
    reapFinished();

    if (!kadisplay::isAvailable())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();

    // No output streams: nobody reads them, and a full pipe would stall the child.
    if (!process->start (juce::StringArray{ "xdg-open", argument }, 0))
        return false;

    launched.push_back (std::move (process));
    return true;
}

void KaJuceShellPort::reapFinished()
{
    // isRunning collects the exit status of a child that has finished.
    launched.erase (std::remove_if (launched.begin(), launched.end(), [] (const auto& p)
                                    { return !p->isRunning(); }),
                    launched.end());
}
