#pragma once

#include "platform/KaShellPort.h"

#include <memory>
#include <vector>

/** KaShellPort that runs xdg-open through juce::ChildProcess.

    The path or address goes to xdg-open as one argument, never through a shell: JUCE's own
    File::startAsProcess pastes it into a "/bin/sh -c" line in double quotes, so a folder named
    with "$(...)" or a quote would run commands. */
class KaJuceShellPort : public KaShellPort
{
public:
    KaJuceShellPort() = default;
    ~KaJuceShellPort() override;

    bool openFolder (const juce::File& folder) override;
    bool openWebAddress (const juce::URL& address) override;

private:
    bool launch (const juce::String& argument);
    void reapFinished();

    // Kept until they exit so that they are reaped rather than left as zombies.
    std::vector<std::unique_ptr<juce::ChildProcess>> launched;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaJuceShellPort)
};
