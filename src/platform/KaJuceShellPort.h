#pragma once

#include "platform/KaShellPort.h"

#include <map>
#include <memory>

/** KaShellPort that runs xdg-open with posix_spawnp.

    The path or address goes to xdg-open as one argument, never through a shell: JUCE's own
    File::startAsProcess pastes it into a "/bin/sh -c" line in double quotes, so a folder named
    with "$(...)" or a quote would run commands. Every launcher's exit is collected as soon as it
    ends, by one thread for the whole process, also after the port that started it has gone. */
class KaJuceShellPort : public KaShellPort
{
public:
    KaJuceShellPort();
    ~KaJuceShellPort() override;

    bool openFolder (const juce::File& folder, std::function<void()> onFailed) override;
    bool openWebAddress (const juce::URL& address) override;

private:
    /** Starts xdg-open with `argument`. False when it cannot be started; otherwise `onFailed` (if
        any) runs later on the message thread should it end with a failure status. */
    bool launch (const juce::String& argument, std::function<void()> onFailed);

    // The failure callbacks of running launchers, by launch number. The reaper's messages hold
    // only a weak reference, so they find nothing once this port is deleted.
    using Callbacks = std::map<int, std::function<void()>>;
    std::shared_ptr<Callbacks> failureCallbacks;
    int launches = 0;

    /** A launcher has ended; on the message thread. */
    static void ended (const std::weak_ptr<Callbacks>& callbacks, int number, bool succeeded);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaJuceShellPort)
};
